#include "threaded_keychain.h"

#include <QCoroFuture>
#include <QPromise>

#include <exception>
#include <utility>

// The keychain and its operations, on the keychain thread only.
struct ThreadedKeychain::Home : QObject {
    std::unique_ptr<KeychainAccess> keychain;
};

namespace {

template <typename T>
using Operation = std::function<QCoro::Task<T>(KeychainAccess&)>;

// Runs on the keychain thread: the operation to its end, its outcome into the promise. Its
// arguments are copies, held by its frame until it ends.
template <typename T>
QCoro::Task<> settle(KeychainAccess* keychain, Operation<T> operation,
                     std::shared_ptr<QPromise<ThreadedKeychain::Outcome<T>>> promise) {
    ThreadedKeychain::Outcome<T> outcome;
    try {
        if (!keychain) throw keychainClosed();
        QCoro::Task<T> task = operation(*keychain);
        outcome.value.emplace(co_await std::move(task));
    } catch (...) {
        outcome.error = std::current_exception();
    }
    promise->addResult(std::move(outcome));
    promise->finish();
}

// Back on the caller's thread.
template <typename T>
QCoro::Task<T> answerOf(QFuture<ThreadedKeychain::Outcome<T>> future) {
    co_await future;
    if (future.resultCount() == 0) throw keychainClosed();
    ThreadedKeychain::Outcome<T> outcome = future.takeResult();
    if (outcome.error) std::rethrow_exception(outcome.error);
    co_return std::move(*outcome.value);
}

Operation<std::optional<QByteArray>> reading(QString key) {
    return [key](KeychainAccess& keychain) { return keychain.read(key); };
}

// A write and a removal answer nothing; their tasks carry `true` so that one Outcome serves all.
QCoro::Task<bool> answered(QCoro::Task<> task) {
    co_await std::move(task);
    co_return true;
}

}  // namespace

ThreadedKeychain::ThreadedKeychain(Factory make) : m_home(new Home) {
    m_thread.setObjectName(QStringLiteral("keychain"));
    m_home->moveToThread(&m_thread);
    m_thread.start();
    // Queued calls run in the order they are made: this one before any operation.
    QMetaObject::invokeMethod(
        m_home, [home = m_home, make = std::move(make)] { home->keychain = make(); },
        Qt::QueuedConnection);
}

ThreadedKeychain::~ThreadedKeychain() {
    // Deleting the keychain on its thread deletes its jobs still waiting, which ends their
    // operations; the thread stops before another event reaches a job's late answer.
    QMetaObject::invokeMethod(
        m_home,
        [home = m_home, thread = &m_thread] {
            delete home;
            thread->quit();
        },
        Qt::QueuedConnection);
    m_thread.wait();
}

template <typename T>
QFuture<ThreadedKeychain::Outcome<T>> ThreadedKeychain::post(Operation<T> operation) {
    auto promise = std::make_shared<QPromise<Outcome<T>>>();
    QFuture<Outcome<T>> future = promise->future();
    promise->start();
    QMetaObject::invokeMethod(
        m_home,
        [home = m_home, operation = std::move(operation), promise]() mutable {
            settle<T>(home->keychain.get(), std::move(operation), std::move(promise));
        },
        Qt::QueuedConnection);
    return future;
}

void ThreadedKeychain::prefetch(const QString& key) {
    m_prefetchKey = key;
    m_prefetched = post(reading(key));
}

QCoro::Task<std::optional<QByteArray>> ThreadedKeychain::read(QString key) {
    QFuture<Outcome<std::optional<QByteArray>>> future =
        m_prefetched && key == m_prefetchKey ? *std::exchange(m_prefetched, std::nullopt)
                                             : post(reading(key));
    QCoro::Task<std::optional<QByteArray>> answer = answerOf(std::move(future));
    co_return co_await std::move(answer);
}

QCoro::Task<> ThreadedKeychain::write(QString key, QByteArray value) {
    return change([key, value](KeychainAccess& keychain) { return keychain.write(key, value); });
}

QCoro::Task<> ThreadedKeychain::remove(QString key) {
    return change([key](KeychainAccess& keychain) { return keychain.remove(key); });
}

QCoro::Task<> ThreadedKeychain::change(std::function<QCoro::Task<>(KeychainAccess&)> operation) {
    m_prefetched.reset();
    QFuture<Outcome<bool>> future = post<bool>(
        [operation = std::move(operation)](KeychainAccess& keychain) {
            return answered(operation(keychain));
        });
    QCoro::Task<bool> answer = answerOf(std::move(future));
    co_await std::move(answer);
}

std::unique_ptr<ThreadedKeychain> systemKeychainOnThread() {
    auto keychain = std::make_unique<ThreadedKeychain>([] { return QtKeychainAccess::createSystem(); });
    keychain->prefetch(QString::fromLatin1(KeychainTokenStore::entryName));
    return keychain;
}
