#include "keychain_token_store.h"

#include "stored_token.h"

#include <QCoroSignal>
#include <QPointer>

#include <qt6keychain/keychain.h>

namespace {

// Starts the job and waits for it; a job that does not finish in time is left to finish and
// delete itself on its own.
QCoro::Task<QKeychain::Error> run(QKeychain::Job* job, std::chrono::milliseconds patience,
                                  QString* errorText) {
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    auto finished = qCoro(job, &QKeychain::Job::finished, patience);
    job->start();
    const auto result = co_await std::move(finished);
    if (!result) throw KeychainUnavailable(QStringLiteral("The system keychain does not answer"));
    if (errorText) *errorText = job->errorString();
    co_return job->error();
}

[[noreturn]] void fail(QKeychain::Error error, const QString& text) {
    if (error == QKeychain::NoBackendAvailable || error == QKeychain::NotImplemented)
        throw KeychainUnavailable(QStringLiteral("No system keychain: %1").arg(text));
    throw Failure(QStringLiteral("The system keychain refused: %1").arg(text));
}

}  // namespace

QtKeychainAccess::QtKeychainAccess(QString service, std::chrono::milliseconds patience)
    : m_service(std::move(service)), m_patience(patience) {}

QCoro::Task<std::optional<QByteArray>> QtKeychainAccess::read(QString key) {
    auto* job = new QKeychain::ReadPasswordJob(m_service);
    job->setKey(key);
    QPointer<QKeychain::ReadPasswordJob> guard(job);
    QString errorText;
    const QKeychain::Error error = co_await run(job, m_patience, &errorText);
    if (error == QKeychain::EntryNotFound) co_return std::nullopt;
    if (error != QKeychain::NoError) fail(error, errorText);
    if (!guard) co_return std::nullopt;
    co_return guard->binaryData();
}

QCoro::Task<> QtKeychainAccess::write(QString key, QByteArray value) {
    auto* job = new QKeychain::WritePasswordJob(m_service);
    job->setKey(key);
    job->setBinaryData(value);
    QString errorText;
    const QKeychain::Error error = co_await run(job, m_patience, &errorText);
    if (error != QKeychain::NoError) fail(error, errorText);
}

QCoro::Task<> QtKeychainAccess::remove(QString key) {
    auto* job = new QKeychain::DeletePasswordJob(m_service);
    job->setKey(key);
    QString errorText;
    const QKeychain::Error error = co_await run(job, m_patience, &errorText);
    if (error != QKeychain::NoError && error != QKeychain::EntryNotFound) fail(error, errorText);
}

KeychainTokenStore::KeychainTokenStore(std::unique_ptr<KeychainAccess> keychain)
    : m_keychain(std::move(keychain)) {}

std::unique_ptr<KeychainTokenStore> KeychainTokenStore::createSystem() {
    const QString name = QString::fromLatin1(entryName);
    return std::make_unique<KeychainTokenStore>(std::make_unique<QtKeychainAccess>(name));
}

QCoro::Task<std::optional<QString>> KeychainTokenStore::read(QString apiBase) {
    const std::optional<QByteArray> stored =
        co_await m_keychain->read(QString::fromLatin1(entryName));
    if (!stored) co_return std::nullopt;
    co_return decodeStoredToken(*stored, apiBase);
}

QCoro::Task<> KeychainTokenStore::write(QString apiBase, QString token) {
    co_await m_keychain->write(QString::fromLatin1(entryName), encodeStoredToken(apiBase, token));
}

QCoro::Task<> KeychainTokenStore::remove() {
    co_await m_keychain->remove(QString::fromLatin1(entryName));
}
