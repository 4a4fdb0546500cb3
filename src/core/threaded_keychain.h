#pragma once
// ThreadedKeychain: a keychain asked from a thread of its own.
//
// The Secret Service's first answer costs milliseconds of processor time (libsecret's session key
// exchange in libgcrypt) and several bus round trips, just when the window wants to draw its
// first screens. Here the keychain named by the factory is made, asked and deleted on this
// object's thread (QtKeychain's back ends keep their bus objects on the thread that made a job);
// outcomes, errors included, come back to the caller's thread.
//
// prefetch(key) starts the read of `key` before anybody asks for it: the next read(key) takes its
// answer, answered or still on its way. A write or a removal that comes before that read drops
// it, since its answer may predate the change; the read then asks again.
//
// Destroying this object ends what is still waiting on the keychain (a prompt to unlock it may be
// open) and stops the thread; a caller still waiting gets KeychainUnavailable.

#include "keychain_token_store.h"

#include <QFuture>
#include <QThread>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

class ThreadedKeychain : public KeychainAccess {
public:
    using Factory = std::function<std::unique_ptr<KeychainAccess>()>;

    // `make` runs on the new thread.
    explicit ThreadedKeychain(Factory make);
    ~ThreadedKeychain() override;
    ThreadedKeychain(const ThreadedKeychain&) = delete;
    ThreadedKeychain& operator=(const ThreadedKeychain&) = delete;

    void prefetch(const QString& key);

    QCoro::Task<std::optional<QByteArray>> read(QString key) override;
    QCoro::Task<> write(QString key, QByteArray value) override;
    QCoro::Task<> remove(QString key) override;

    // An operation's answer or error, on its way back.
    template <typename T>
    struct Outcome {
        std::optional<T> value;
        std::exception_ptr error;
    };

private:
    struct Home;

    template <typename T>
    QFuture<Outcome<T>> post(std::function<QCoro::Task<T>(KeychainAccess&)> operation);
    // A write or a removal: it drops the prefetched read, whose answer may predate it.
    QCoro::Task<> change(std::function<QCoro::Task<>(KeychainAccess&)> operation);

    QThread m_thread;
    Home* m_home;  // lives on m_thread
    QString m_prefetchKey;
    std::optional<QFuture<Outcome<std::optional<QByteArray>>>> m_prefetched;
};

// The system keychain (QtKeychainAccess::createSystem()) on a thread of its own, the read of the
// token's entry already started.
std::unique_ptr<ThreadedKeychain> systemKeychainOnThread();
