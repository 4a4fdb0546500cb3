/*
 * Keeps the session token in the system keychain through QtKeychain. KeychainTokenStore turns
 * token and API base into bytes and back, and hands them to a KeychainAccess. QtKeychainAccess is
 * the one that reaches the keychain: it first makes sure that one is present, then starts a job
 * and awaits it through run(), with fail() turning error codes into exceptions. AbsentKeychain
 * refuses each request. KeychainUnavailable means there is no keychain to talk to, while Failure
 * means that it is there but did not do what was asked.
 */
#include "keychain_token_store.h"

#include "keychain_presence.h"
#include "signal_or_gone.h"
#include "stored_token.h"
#include "threaded_keychain.h"

#include <QCoreApplication>
#include <QPointer>

#include <qt6keychain/keychain.h>

namespace {

QString text(const char* source) { return QCoreApplication::translate("TokenStore", source); }

// Starts the job and waits for its answer, however long the keychain takes (a prompt to unlock
// it may be on screen); the job deletes itself once it has answered. A job deleted unanswered
// (its keychain went away) ends the wait with KeychainUnavailable.
QCoro::Task<QKeychain::Error> run(QKeychain::Job* job) {
    job->setAutoDelete(true);
    // Without a keychain the job must fail instead of storing the token as plain text. The failure
    // then surfaces as KeychainUnavailable.
    job->setInsecureFallback(false);
    SignalOrGone finished(job, &QKeychain::Job::finished);
    job->start();
    const bool answered = co_await finished;
    // The job no longer exists in this case, so `job` must not be touched before leaving.
    if (!answered) throw keychainClosed();
    co_return job->error();
}

// `what` names the operation that failed, as a sentence ending in "%1".
[[noreturn]] void fail(QKeychain::Error error, const QString& what) {
    // These two codes mean that there is no keychain at all, so they get the exception type that
    // requirePresent() uses, and `what` is dropped.
    if (error == QKeychain::NoBackendAvailable || error == QKeychain::NotImplemented)
        throw KeychainUnavailable(text("Não há cofre de senhas do sistema neste computador."));
    const QString reason =
        error == QKeychain::AccessDenied || error == QKeychain::AccessDeniedByUser
            ? text("o cofre de senhas do sistema negou o acesso (ele pode estar bloqueado).")
            : text("o cofre de senhas do sistema recusou o pedido.");
    throw Failure(what.arg(reason));
}

}  // namespace

KeychainUnavailable keychainClosed() {
    return KeychainUnavailable(text("O cofre de senhas do sistema foi fechado."));
}

QtKeychainAccess::QtKeychainAccess(QString service) : m_service(std::move(service)) {}

// Asks once per object and keeps the answer, a negative one too: a keychain that appears later
// goes unnoticed by this object. If the question itself throws, nothing is kept and the next call
// asks again.
QCoro::Task<> QtKeychainAccess::requirePresent() {
    if (!m_present) m_present = co_await systemKeychainPresent();
    if (!*m_present)
        throw KeychainUnavailable(text("Não há cofre de senhas do sistema neste computador."));
}

// The key is taken by value because the coroutine goes on after its caller's expression has ended,
// when a reference could dangle.
QCoro::Task<std::optional<QByteArray>> QtKeychainAccess::read(QString key) {
    co_await requirePresent();
    // As a child of m_jobs, an unanswered job is deleted together with it, which is what ends the
    // wait in run().
    auto* job = new QKeychain::ReadPasswordJob(m_service, &m_jobs);
    job->setKey(key);
    // The job deletes itself after answering, so it may be gone by the time its data is wanted.
    // The guard then reads as null where the raw pointer would dangle.
    QPointer<QKeychain::ReadPasswordJob> guard(job);
    const QKeychain::Error error = co_await run(job);
    if (error == QKeychain::EntryNotFound) co_return std::nullopt;
    if (error != QKeychain::NoError)
        fail(error, text("Não foi possível ler a sessão guardada neste computador: %1"));
    if (!guard) co_return std::nullopt;
    co_return guard->binaryData();
}

QCoro::Task<> QtKeychainAccess::write(QString key, QByteArray value) {
    co_await requirePresent();
    auto* job = new QKeychain::WritePasswordJob(m_service, &m_jobs);
    job->setKey(key);
    job->setBinaryData(value);
    const QKeychain::Error error = co_await run(job);
    if (error != QKeychain::NoError)
        fail(error, text("Não foi possível guardar a sessão neste computador: %1"));
}

QCoro::Task<> QtKeychainAccess::remove(QString key) {
    co_await requirePresent();
    auto* job = new QKeychain::DeletePasswordJob(m_service, &m_jobs);
    job->setKey(key);
    const QKeychain::Error error = co_await run(job);
    // An entry that was not there counts as removed, so removing twice is no error.
    if (error != QKeychain::NoError && error != QKeychain::EntryNotFound)
        fail(error, text("Não foi possível apagar a sessão guardada neste computador: %1"));
    // A locked keyring reports success without touching its locked entry.
    const bool locked = co_await keychainEntryLocked(m_service, key);
    // Asked after the deletion, when an entry that is still there and locked shows that the
    // reported success removed nothing.
    if (locked) {
        throw Failure(text("Não foi possível apagar a sessão guardada neste computador: o cofre "
                           "de senhas do sistema está bloqueado."));
    }
}

QCoro::Task<std::optional<QByteArray>> AbsentKeychain::read(QString) {
    throw KeychainUnavailable(text("Não há cofre de senhas do sistema neste computador."));
    // Never reached, but it makes the function a coroutine: the exception is then held in the task
    // and thrown where the caller awaits it, not at the call. write() and remove() below end in
    // co_return for the same reason.
    co_return std::nullopt;
}

QCoro::Task<> AbsentKeychain::write(QString, QByteArray) {
    throw KeychainUnavailable(text("Não há cofre de senhas do sistema neste computador."));
    co_return;
}

QCoro::Task<> AbsentKeychain::remove(QString) {
    throw KeychainUnavailable(text("Não há cofre de senhas do sistema neste computador."));
    co_return;
}

// Takes ownership. The pointer must not be null, as the methods use it unchecked.
KeychainTokenStore::KeychainTokenStore(std::unique_ptr<KeychainAccess> keychain)
    : m_keychain(std::move(keychain)) {}

std::unique_ptr<QtKeychainAccess> QtKeychainAccess::createSystem() {
    // The entry name serves as the service here and as the key in KeychainTokenStore. Changing it
    // would leave tokens already stored out of reach.
    return std::make_unique<QtKeychainAccess>(QString::fromLatin1(KeychainTokenStore::entryName));
}

std::unique_ptr<KeychainTokenStore> KeychainTokenStore::createSystem() {
    return std::make_unique<KeychainTokenStore>(systemKeychainOnThread());
}

QCoro::Task<std::optional<QString>> KeychainTokenStore::read(QString apiBase) {
    const QString key = QString::fromLatin1(entryName);
    const std::optional<QByteArray> stored = co_await m_keychain->read(key);
    if (!stored) co_return std::nullopt;
    // The entry's key does not depend on apiBase, so the base has to be checked against the stored
    // value itself.
    co_return decodeStoredToken(*stored, apiBase);
}

// There is a single entry for all API bases, so a token written for one base replaces that of
// another, and remove() needs no base.
QCoro::Task<> KeychainTokenStore::write(QString apiBase, QString token) {
    const QString key = QString::fromLatin1(entryName);
    QByteArray value = encodeStoredToken(apiBase, token);
    co_await m_keychain->write(key, std::move(value));
}

QCoro::Task<> KeychainTokenStore::remove() {
    const QString key = QString::fromLatin1(entryName);
    co_await m_keychain->remove(key);
}
