#pragma once
// Keychain first, the private file when no keychain is there.
//
// - read: the keychain's token; when the keychain holds none, or is unavailable, the file's
//   (a token stored while no keychain answered stays usable once one does).
// - write: into the keychain, then the file copy is removed; into the file when the keychain is
//   unavailable.
// - remove: from both.
// Once the keychain has been found unavailable it is not asked again during this run, so a
// keychain that does not answer costs its waiting time once, not on every sign-in.

#include "token_store.h"

#include <memory>

class FallbackTokenStore : public TokenStore {
public:
    FallbackTokenStore(std::unique_ptr<TokenStore> keychain, std::unique_ptr<TokenStore> file);

    QCoro::Task<std::optional<QString>> read(QString apiBase) override;
    QCoro::Task<> write(QString apiBase, QString token) override;
    QCoro::Task<> remove() override;

private:
    std::unique_ptr<TokenStore> m_keychain;
    std::unique_ptr<TokenStore> m_file;
    bool m_keychainUnavailable = false;
};
