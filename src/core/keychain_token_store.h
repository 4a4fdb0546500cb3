#pragma once
// The token in the system keychain (QtKeychain: Windows Credential Manager, Secret Service on
// Linux), under the service and key "zelvorn_token".
//
// The keychain itself sits behind KeychainAccess so that tests put a fake in its place and
// never touch the keychain of the machine they run on. A keychain that has no backend, or does
// not answer in time, is reported as KeychainUnavailable so the fallback store can use its file.

#include "errors.h"
#include "token_store.h"

#include <QCoroTask>
#include <QString>

#include <chrono>
#include <memory>

// No keychain is there to use (no backend, not implemented, no answer).
class KeychainUnavailable : public Failure {
public:
    using Failure::Failure;
};

// One named secret in a keychain. read: nullopt when no entry exists. Every operation throws
// KeychainUnavailable when there is no keychain to ask and Failure when the keychain refuses.
class KeychainAccess {
public:
    virtual ~KeychainAccess() = default;
    virtual QCoro::Task<std::optional<QByteArray>> read(QString key) = 0;
    virtual QCoro::Task<> write(QString key, QByteArray value) = 0;
    virtual QCoro::Task<> remove(QString key) = 0;
};

// The real keychain through QtKeychain. Never uses QtKeychain's "insecure fallback" (a plain
// settings file): the file store does that job, with private permissions.
class QtKeychainAccess : public KeychainAccess {
public:
    // A keychain that has not answered after `patience` (for instance a Secret Service that
    // hangs on D-Bus) counts as unavailable.
    explicit QtKeychainAccess(QString service,
                              std::chrono::milliseconds patience = std::chrono::seconds(20));
    QCoro::Task<std::optional<QByteArray>> read(QString key) override;
    QCoro::Task<> write(QString key, QByteArray value) override;
    QCoro::Task<> remove(QString key) override;

private:
    QString m_service;
    std::chrono::milliseconds m_patience;
};

class KeychainTokenStore : public TokenStore {
public:
    static constexpr auto entryName = "zelvorn_token";

    explicit KeychainTokenStore(std::unique_ptr<KeychainAccess> keychain);
    // The store on the system keychain.
    static std::unique_ptr<KeychainTokenStore> createSystem();

    QCoro::Task<std::optional<QString>> read(QString apiBase) override;
    QCoro::Task<> write(QString apiBase, QString token) override;
    QCoro::Task<> remove() override;

private:
    std::unique_ptr<KeychainAccess> m_keychain;
};
