#pragma once
// What a D-Bus session bus offers for keeping secrets, asked of the bus itself (which names have
// an owner, which can be activated), never inferred from a keychain's error text: a bus where no
// keyring daemon runs and none can be started answers "no".

#include <QCoroTask>
#include <QDBusConnection>

struct BusKeychains {
    bool secretService = false;  // org.freedesktop.secrets (GNOME Keyring, KeePassXC, ...)
    bool kwallet = false;        // org.kde.kwalletd5 or org.kde.kwalletd6
};

// A disconnected bus offers nothing. A bus that does not answer its own queries in a few
// seconds is taken to offer nothing either.
QCoro::Task<BusKeychains> keychainsOnBus(QDBusConnection bus);

// How many items of the Secret Service on `bus` match `attributes` and are locked. A bus without
// a running Secret Service (it is not started for this question) has none.
QCoro::Task<int> lockedSecretItems(QDBusConnection bus, QMap<QString, QString> attributes);
