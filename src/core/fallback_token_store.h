#pragma once
// Keychain first, the private file when no keychain is there.
//
// - read: first the removals still owed from an earlier sign-out (see PendingTokenRemoval); then
//   the keychain's token; when the keychain holds none, or is not there, the file's (a token
//   stored while no keychain answered stays usable once one does). A place whose owed removal
//   still fails is not read: a signed-out session is never restored.
// - write: into the keychain, then the file copy is removed; into the file when no keychain is
//   there or it does not answer within `patience`. A keychain write that answers after that is
//   undone, so the token is left in one place only. A keychain that refuses is an error.
// - remove: from both, whichever holds the token, the file first; both are noted as owing the
//   removal until each has succeeded, and the first failure is thrown.
//
// A keychain found absent is not asked again during this run; one that did not answer in time
// is not asked to read or store again either (it costs its waiting time once), but sign-out still
// asks it to remove, since an earlier run may have stored the token there.

#include "file_token_store.h"
#include "pending_token_removal.h"
#include "token_store.h"

#include <chrono>
#include <memory>

class FallbackTokenStore : public TokenStore {
public:
    static constexpr std::chrono::milliseconds defaultPatience = std::chrono::seconds(20);

    FallbackTokenStore(std::unique_ptr<TokenStore> keychain, std::unique_ptr<FileTokenStore> file,
                       std::chrono::milliseconds patience = defaultPatience);

    QCoro::Task<std::optional<QString>> read(QString apiBase) override;
    QCoro::Task<> write(QString apiBase, QString token) override;
    QCoro::Task<> remove() override;

    // The note of owed removals, beside the token file.
    [[nodiscard]] const PendingTokenRemoval& pendingRemoval() const { return m_owed; }

private:
    enum class Answer { Done, Absent, Late, Refused };

    // Removals owed since an earlier run.
    QCoro::Task<> retryOwedRemovals();
    // Removes from the keychain within the patience; `problem` receives a refusal's text.
    QCoro::Task<Answer> removeFromKeychain(QString* problem);
    [[nodiscard]] bool keychainAnswers() const { return !m_keychainAbsent && !m_keychainLate; }
    // What undoes a keychain write that answers after the time-out.
    [[nodiscard]] std::function<void(bool)> undoLateWrite() const;

    std::shared_ptr<TokenStore> m_keychain;
    std::unique_ptr<FileTokenStore> m_file;
    PendingTokenRemoval m_owed;
    std::chrono::milliseconds m_patience;
    bool m_keychainAbsent = false;
    bool m_keychainLate = false;
};
