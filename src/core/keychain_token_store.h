#pragma once
// The token in the system keychain (Windows Credential Manager, Secret Service or KWallet on
// Linux), under the service and key "zelvorn_token".
//
// The keychain itself sits behind KeychainAccess so that tests put a double in its place and
// never touch the keychain of the machine they run on. Three outcomes are kept apart, because the
// fallback store treats them differently:
// - KeychainUnavailable: no keychain is there (no backend, nothing on the session bus provides
//   one, no session bus at all). The private file takes its place.
// - KeychainTimeout: a keychain is there but did not answer in time. The file takes its place
//   for this run, and what the late answer did is undone.
// - any other Failure: the keychain is there and refused (locked and the user declined, access
//   denied). That is an error for the caller, never a reason to write the token to a file.

#include "errors.h"
#include "token_store.h"

#include <QByteArray>
#include <QCoroTask>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

class KeychainUnavailable : public Failure {
public:
    using Failure::Failure;
};

class KeychainTimeout : public KeychainUnavailable {
public:
    using KeychainUnavailable::KeychainUnavailable;
};

// The failure of an operation whose keychain went away before it answered.
[[nodiscard]] KeychainUnavailable keychainClosed();

// One named secret in a keychain. read: nullopt when no entry exists. Operations may take any
// time to answer (a keychain asking the user to unlock it); callers bound the wait themselves.
class KeychainAccess {
public:
    virtual ~KeychainAccess() = default;
    virtual QCoro::Task<std::optional<QByteArray>> read(QString key) = 0;
    virtual QCoro::Task<> write(QString key, QByteArray value) = 0;
    virtual QCoro::Task<> remove(QString key) = 0;
};

// The system keychain through QtKeychain. Before its first operation it asks once whether a
// keychain is there at all (see keychain_presence.h); when none is, every operation throws
// KeychainUnavailable without waking QtKeychain. Never uses QtKeychain's "insecure fallback" (a
// plain settings file): the file store does that job, with private permissions.
class QtKeychainAccess : public KeychainAccess {
public:
    explicit QtKeychainAccess(QString service);
    // The system keychain under the program's service name, "zelvorn_token", asked from the
    // thread that makes it.
    static std::unique_ptr<QtKeychainAccess> createSystem();
    QCoro::Task<std::optional<QByteArray>> read(QString key) override;
    QCoro::Task<> write(QString key, QByteArray value) override;
    QCoro::Task<> remove(QString key) override;

private:
    // Throws KeychainUnavailable when no keychain is there; asks the system the first time only.
    QCoro::Task<> requirePresent();

    QString m_service;
    std::optional<bool> m_present;
    // The jobs still waiting on the keychain: deleted with this object, which ends their waits.
    QObject m_jobs;
};

// No keychain at all: every operation throws KeychainUnavailable. For runs that keep the
// session in a folder of their choosing only (development servers, screenshots, tests).
class AbsentKeychain : public KeychainAccess {
public:
    QCoro::Task<std::optional<QByteArray>> read(QString key) override;
    QCoro::Task<> write(QString key, QByteArray value) override;
    QCoro::Task<> remove(QString key) override;
};

// The stored-token format (API base and token) on top of a keychain entry.
class KeychainTokenStore : public TokenStore {
public:
    static constexpr auto entryName = "zelvorn_token";

    explicit KeychainTokenStore(std::unique_ptr<KeychainAccess> keychain);
    // The store on the system keychain, asked from a thread of its own (threaded_keychain.h).
    static std::unique_ptr<KeychainTokenStore> createSystem();

    QCoro::Task<std::optional<QString>> read(QString apiBase) override;
    QCoro::Task<> write(QString apiBase, QString token) override;
    QCoro::Task<> remove() override;

private:
    std::unique_ptr<KeychainAccess> m_keychain;
};
