#pragma once
// The token in a private file, for machines where no keychain answers (Linux without a Secret
// Service). The folder is made 0700 and the file 0600 before a byte of the token is written;
// writes go through QSaveFile, so a crash never leaves half a token behind.

#include "token_store.h"

class FileTokenStore : public TokenStore {
public:
    // The file "zelvorn_token" in `folder`; the default folder is the per-user data folder
    // (QStandardPaths::AppDataLocation).
    explicit FileTokenStore(QString folder = defaultFolder());

    QCoro::Task<std::optional<QString>> read(QString apiBase) override;
    QCoro::Task<> write(QString apiBase, QString token) override;
    QCoro::Task<> remove() override;

    [[nodiscard]] QString filePath() const;
    [[nodiscard]] static QString defaultFolder();

private:
    QString m_folder;
};
