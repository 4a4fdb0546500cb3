/*
 * Coordinates two token stores through two flags and a note of owed removals. A time-out or an
 * absent keychain sets its flag for the rest of the object's life, and keychainAnswers() then
 * steers read() and write() to the file. The note outlives the object: remove() fills it before
 * deleting anything, and read() works it off before looking for a token. write() settles it too,
 * since a place that has just received a new token must no longer be owed a removal.
 */
#include "fallback_token_store.h"

#include "keychain_patience.h"
#include "keychain_token_store.h"

#include <QCoreApplication>

namespace {

using Place = PendingTokenRemoval::Place;

QString text(const char* source) { return QCoreApplication::translate("TokenStore", source); }

// Removes what a timed-out write put into the keychain after all. Runs on its own, after the
// store may be gone: it holds the keychain and the note's path, nothing else.
QCoro::Task<> removeLateWrite(std::shared_ptr<TokenStore> keychain, PendingTokenRemoval owed) {
    // Parameters are taken by value, so they live in the coroutine's own frame while the removal
    // is awaited. Whatever the removal throws ends here, as no caller awaits this task.
    bool removed = false;
    try {
        co_await keychain->remove();
        removed = true;
    } catch (...) {
    }
    if (!removed) owed.add(Place::Keychain);
}

}  // namespace

// m_owed is built from m_file, which works because the class declares m_file first. For a token
// file "zelvorn_token" the note is "zelvorn_token.pending-removal" in the same folder.
FallbackTokenStore::FallbackTokenStore(std::unique_ptr<TokenStore> keychain,
                                       std::unique_ptr<FileTokenStore> file,
                                       std::chrono::milliseconds patience)
    : m_keychain(std::move(keychain)), m_file(std::move(file)),
      m_owed(m_file->filePath() + QStringLiteral(".pending-removal")), m_patience(patience) {}

std::function<void(bool)> FallbackTokenStore::undoLateWrite() const {
    // Captures copies and not `this`, as the late answer may come after the store is destroyed. It
    // cannot delete a newer token of this store: the time-out sets m_keychainLate, which keeps
    // later writes out of the keychain.
    return [keychain = m_keychain, owed = m_owed](bool written) {
        if (written) removeLateWrite(keychain, owed);
    };
}

QCoro::Task<FallbackTokenStore::Answer> FallbackTokenStore::removeFromKeychain(QString* problem) {
    Answer answer = Answer::Done;
    try {
        QCoro::Task<> removal = m_keychain->remove();
        co_await withinPatience(std::move(removal), m_keychain, m_patience);
    } catch (const KeychainTimeout&) {
        m_keychainLate = true;
        answer = Answer::Late;
    } catch (const KeychainUnavailable&) {
        m_keychainAbsent = true;
        answer = Answer::Absent;
    } catch (const Failure& failure) {
        // What is neither a time-out nor absence counts as a refusal. It sets no flag, so the
        // keychain is asked again next time.
        answer = Answer::Refused;
        if (problem) *problem = failure.textForm();
    }
    co_return answer;
}

QCoro::Task<> FallbackTokenStore::retryOwedRemovals() {
    if (m_owed.owes(Place::Keychain) && keychainAnswers()) {
        const Answer answer = co_await removeFromKeychain(nullptr);
        // Late, Absent and Refused leave the note standing, and read() then passes over the
        // keychain.
        if (answer == Answer::Done) m_owed.clear(Place::Keychain);
    }
    if (m_owed.owes(Place::File)) {
        bool removed = false;
        try {
            co_await m_file->remove();
            removed = true;
        } catch (const Failure&) {
        }
        if (removed) m_owed.clear(Place::File);
    }
}

QCoro::Task<std::optional<QString>> FallbackTokenStore::read(QString apiBase) {
    co_await retryOwedRemovals();
    // The note is checked again because the retry above may have failed. Example: an old keychain
    // token is still owed its removal and a new sign-in went to the file; the keychain is skipped
    // and the file's token returned.
    if (keychainAnswers() && !m_owed.owes(Place::Keychain)) {
        std::optional<QString> token;
        try {
            QCoro::Task<std::optional<QString>> reading = m_keychain->read(apiBase);
            token = co_await withinPatience(std::move(reading), m_keychain, m_patience);
        } catch (const KeychainTimeout&) {
            m_keychainLate = true;
        } catch (const KeychainUnavailable&) {
            m_keychainAbsent = true;
        }
        if (token) co_return token;
    }
    if (m_owed.owes(Place::File)) co_return std::nullopt;
    co_return co_await m_file->read(apiBase);
}

QCoro::Task<> FallbackTokenStore::write(QString apiBase, QString token) {
    if (keychainAnswers()) {
        bool stored = false;
        try {
            QCoro::Task<> writing = m_keychain->write(apiBase, token);
            std::function<void(bool)> undo = undoLateWrite();
            co_await withinPatience(std::move(writing), m_keychain, m_patience, std::move(undo));
            stored = true;
        } catch (const KeychainTimeout&) {
            m_keychainLate = true;
        } catch (const KeychainUnavailable&) {
            m_keychainAbsent = true;
        }
        // Both notes must match where the token now lies. If Place::Keychain stayed owed, the next
        // read() would begin by deleting the token just stored.
        if (stored) {
            // The keychain's old value is replaced; an older file copy would only outlive it.
            m_owed.clear(Place::Keychain);
            bool fileCleared = false;
            try {
                co_await m_file->remove();
                fileCleared = true;
            } catch (const Failure&) {
            }
            if (fileCleared)
                m_owed.clear(Place::File);
            else
                m_owed.add(Place::File);
            co_return;
        }
    }
    // Reached when the keychain is absent or late, now or from before. If this write throws, the
    // file's note stays as it was; after success it has to go, or the next read() would delete the
    // new token.
    co_await m_file->write(apiBase, token);
    m_owed.clear(Place::File);
}

QCoro::Task<> FallbackTokenStore::remove() {
    // Both removals are noted as owed before either starts, so a program closed while the
    // keychain still thinks it over leaves the note behind for the next start.
    const bool keychainOwedBefore = m_owed.owes(Place::Keychain);
    if (!m_keychainAbsent) m_owed.add(Place::Keychain);
    m_owed.add(Place::File);

    // The file first: it answers at once, the keychain may take its whole patience.
    QString failure;
    bool fileRemoved = false;
    try {
        co_await m_file->remove();
        fileRemoved = true;
    } catch (const Failure& error) {
        failure = error.textForm();
    }
    if (fileRemoved) m_owed.clear(Place::File);

    if (!m_keychainAbsent) {
        QString refusal;
        const Answer answer = co_await removeFromKeychain(&refusal);
        // An absent keychain settles the note only if nothing was owed before this call. An older
        // debt stays, for a run in which the keychain is there again.
        if (answer == Answer::Done || (answer == Answer::Absent && !keychainOwedBefore)) {
            m_owed.clear(Place::Keychain);
        } else if (failure.isEmpty() && answer != Answer::Absent) {
            failure = answer == Answer::Refused
                          ? refusal
                          : text("Não foi possível apagar a sessão guardada neste computador: o "
                                 "cofre de senhas do sistema não respondeu a tempo.");
        }
    }
    if (!failure.isEmpty()) throw Failure(failure);
}
