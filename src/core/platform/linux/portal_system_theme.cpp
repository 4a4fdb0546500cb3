#include "portal_appearance.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>

namespace {

// Each call waits at most this long: a missing portal must not hold up start-up.
constexpr int kPortalTimeoutMs = 400;

QVariant unwrap(QVariant value) {
    // Settings.Read answers a variant inside a variant; ReadOne answers one variant.
    while (value.userType() == qMetaTypeId<QDBusVariant>())
        value = qvariant_cast<QDBusVariant>(value).variant();
    return value;
}

// The setting's number, or nullopt with `errorName` set to the D-Bus error (empty when the
// answer came but was not a number).
std::optional<unsigned> call(QDBusConnection& bus, const QString& method, const QString& key,
                             QString& errorName) {
    QDBusMessage message =
        QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.portal.Desktop"),
                                       QStringLiteral("/org/freedesktop/portal/desktop"),
                                       QStringLiteral("org.freedesktop.portal.Settings"), method);
    message << QStringLiteral("org.freedesktop.appearance") << key;
    const QDBusMessage reply = bus.call(message, QDBus::Block, kPortalTimeoutMs);
    errorName.clear();
    if (reply.type() != QDBusMessage::ReplyMessage) {
        errorName = reply.errorName();
        if (errorName.isEmpty()) errorName = QStringLiteral("org.freedesktop.DBus.Error.NoReply");
        return std::nullopt;
    }
    if (reply.arguments().isEmpty()) return std::nullopt;
    const QVariant value = unwrap(reply.arguments().constFirst());
    if (value.userType() != QMetaType::UInt && value.userType() != QMetaType::Int)
        return std::nullopt;
    bool ok = false;
    const unsigned number = value.toUInt(&ok);
    if (!ok) return std::nullopt;
    return number;
}

// ReadOne where the portal has it (version 2 and later), else the older Read. Once the portal
// has not answered at all, `reachable` turns false and no further call waits for it.
std::optional<unsigned> readSetting(QDBusConnection& bus, const QString& key, bool& reachable) {
    if (!reachable) return std::nullopt;
    QString errorName;
    if (auto value = call(bus, QStringLiteral("ReadOne"), key, errorName)) return value;
    if (errorName == QLatin1String("org.freedesktop.DBus.Error.UnknownMethod")) {
        if (auto value = call(bus, QStringLiteral("Read"), key, errorName)) return value;
    }
    if (errorName == QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown") ||
        errorName == QLatin1String("org.freedesktop.DBus.Error.NoReply") ||
        errorName == QLatin1String("org.freedesktop.DBus.Error.Timeout") ||
        errorName == QLatin1String("org.freedesktop.DBus.Error.Disconnected"))
        reachable = false;
    return std::nullopt;
}

}  // namespace

std::optional<SystemAppearance> appearanceFromPortal(std::optional<unsigned> colorScheme,
                                                     std::optional<unsigned> contrast) {
    const bool highContrast = contrast == 1u;
    const bool hasColorPreference = colorScheme == 1u || colorScheme == 2u;
    if (!highContrast && !hasColorPreference) return std::nullopt;
    return SystemAppearance{.highContrast = highContrast, .dark = colorScheme == 1u};
}

std::optional<SystemAppearance> readSystemAppearance() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return std::nullopt;
    bool reachable = true;
    const auto colorScheme = readSetting(bus, QStringLiteral("color-scheme"), reachable);
    const auto contrast = readSetting(bus, QStringLiteral("contrast"), reachable);
    return appearanceFromPortal(colorScheme, contrast);
}
