// Linux: a keychain is there when the session bus offers one that QtKeychain can reach. QtKeychain
// reaches the Secret Service through libsecret, which it loads at run time: without that library
// a Secret Service on the bus is out of its reach, and every job would fail with "Unknown error".

#include "keychain_presence.h"
#include "platform/linux/keychain_bus.h"

#include <QCoroSignal>
#include <QDBusMetaType>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QLibrary>
#include <QStringList>

namespace {

constexpr int kBusTimeoutMs = 3000;

QDBusPendingCall askBus(const QDBusConnection& bus, const QString& method,
                        const QVariantList& arguments = {}) {
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), method);
    call.setArguments(arguments);
    return bus.asyncCall(call, kBusTimeoutMs);
}

QDBusPendingCall hasOwner(const QDBusConnection& bus, const QString& name) {
    return askBus(bus, QStringLiteral("NameHasOwner"), {name});
}

// The reply's value; an error answer (or none in time) reads as an empty value.
template <typename T>
QCoro::Task<T> answerOf(QDBusPendingCall call) {
    if (!call.isFinished()) {
        QDBusPendingCallWatcher watcher(call);
        co_await qCoro(&watcher, &QDBusPendingCallWatcher::finished);
    }
    const QDBusPendingReply<T> reply(call);
    co_return reply.isError() ? T{} : reply.value();
}

bool libsecretLoads() {
    QLibrary libsecret(QStringLiteral("secret-1"), 0);
    return libsecret.load();
}

}  // namespace

QCoro::Task<BusKeychains> keychainsOnBus(QDBusConnection bus) {
    if (!bus.isConnected()) co_return BusKeychains{};
    const QString secrets = QStringLiteral("org.freedesktop.secrets");
    const QString kwallet5 = QStringLiteral("org.kde.kwalletd5");
    const QString kwallet6 = QStringLiteral("org.kde.kwalletd6");
    // All four questions are on the wire before the first answer is awaited.
    const QDBusPendingCall activatableCall = askBus(bus, QStringLiteral("ListActivatableNames"));
    const QDBusPendingCall secretsCall = hasOwner(bus, secrets);
    const QDBusPendingCall kwallet5Call = hasOwner(bus, kwallet5);
    const QDBusPendingCall kwallet6Call = hasOwner(bus, kwallet6);

    const QStringList activatable = co_await answerOf<QStringList>(activatableCall);
    const bool secretsOwned = co_await answerOf<bool>(secretsCall);
    const bool kwallet5Owned = co_await answerOf<bool>(kwallet5Call);
    const bool kwallet6Owned = co_await answerOf<bool>(kwallet6Call);

    BusKeychains found;
    found.secretService = secretsOwned || activatable.contains(secrets);
    found.kwallet = kwallet5Owned || kwallet6Owned || activatable.contains(kwallet5) ||
                    activatable.contains(kwallet6);
    co_return found;
}

QCoro::Task<bool> systemKeychainPresent() {
    const BusKeychains found = co_await keychainsOnBus(QDBusConnection::sessionBus());
    co_return found.kwallet || (found.secretService && libsecretLoads());
}

QCoro::Task<int> lockedSecretItems(QDBusConnection bus, QMap<QString, QString> attributes) {
    if (!bus.isConnected()) co_return 0;
    qDBusRegisterMetaType<QMap<QString, QString>>();
    QDBusMessage search = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.secrets"), QStringLiteral("/org/freedesktop/secrets"),
        QStringLiteral("org.freedesktop.Secret.Service"), QStringLiteral("SearchItems"));
    search.setArguments({QVariant::fromValue(attributes)});
    search.setAutoStartService(false);
    const QDBusPendingCall call = bus.asyncCall(search, kBusTimeoutMs);
    if (!call.isFinished()) {
        QDBusPendingCallWatcher watcher(call);
        co_await qCoro(&watcher, &QDBusPendingCallWatcher::finished);
    }
    const QDBusPendingReply<QList<QDBusObjectPath>, QList<QDBusObjectPath>> reply(call);
    if (reply.isError()) co_return 0;
    co_return static_cast<int>(reply.argumentAt<1>().size());
}

QCoro::Task<bool> keychainEntryLocked(QString service, QString key) {
    // The attributes QtKeychain gives its Secret Service items.
    const QMap<QString, QString> attributes{{QStringLiteral("user"), key},
                                            {QStringLiteral("server"), service}};
    const int locked = co_await lockedSecretItems(QDBusConnection::sessionBus(), attributes);
    co_return locked > 0;
}
