/*
 * Shows, replaces and closes a ticket's desktop notification over D-Bus. show() sends the request
 * and returns; the answer, arriving later, records the service's id in two hashes that mirror each
 * other, ticket to id and id to ticket. Signals from the service carry only the id and are led
 * back to the ticket through the second hash. An entry has to leave both hashes together, or a
 * later signal would be matched to the wrong notification.
 */
#include "freedesktop_notifier.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QLoggingCategory>
#include <QPointer>
#include <QVariantMap>

// The warning threshold keeps the debug line in show() silent unless the category is enabled.
Q_LOGGING_CATEGORY(lcNotify, "kovalinth.notify", QtWarningMsg)

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");

}  // namespace

std::unique_ptr<DesktopNotifier> DesktopNotifier::createDefault() {
    return std::make_unique<FreedesktopNotifier>(QDBusConnection::sessionBus());
}

FreedesktopNotifier::FreedesktopNotifier(QDBusConnection bus, QObject* parent)
    : DesktopNotifier(parent), m_bus(std::move(bus)) {
    if (!m_bus.isConnected()) return;
    // The SLOT signatures are matched as text at run time, so a renamed slot or changed parameter
    // type still compiles but no longer receives the signal.
    m_bus.connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                  SLOT(onActionInvoked(uint, QString)));
    m_bus.connect(kService, kPath, kInterface, QStringLiteral("NotificationClosed"), this,
                  SLOT(onClosed(uint, uint)));
}

FreedesktopNotifier::~FreedesktopNotifier() = default;

void FreedesktopNotifier::show(qint64 ticketId, const QString& title, const QString& body) {
    if (!m_bus.isConnected()) return;
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface,
                                                       QStringLiteral("Notify"));
    const QVariantMap hints{
        {QStringLiteral("desktop-entry"), QStringLiteral(KOVALINTH_DESKTOP_ID)},
        {QStringLiteral("category"), QStringLiteral("x-kovalinth")},
    };
    // The label of "default" is not shown by most services; it names the action for the others.
    const QStringList actions{QStringLiteral("default"), tr("Abrir")};
    // The arguments are positional and their D-Bus types count, hence 0u and qint32. Id 0 asks for
    // a new notification, a known id for its replacement, and -1 leaves the display time to the
    // service.
    call << QStringLiteral("Kovalinth") << m_idOfTicket.value(ticketId, 0u)
         << QStringLiteral(KOVALINTH_DESKTOP_ID) << title << body << actions << hints
         << qint32(-1);
    // Both the watcher and the handler are tied to this object, so an answer arriving after its
    // destruction touches nothing.
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, ticketId](QDBusPendingCallWatcher* finished) {
                finished->deleteLater();
                const QDBusPendingReply<uint> reply = *finished;
                if (reply.isError()) {
                    qCDebug(lcNotify) << "no notification shown:" << reply.error().name();
                    return;
                }
                // If ticket 7 had id 12 and the answer is 15, the entry for 12 goes, so a late
                // close signal for 12 cannot remove the record of 15.
                const uint id = reply.value();
                // The service may give a new id even when asked to replace.
                if (const uint old = m_idOfTicket.value(ticketId, 0u); old && old != id)
                    m_ticketOfId.remove(old);
                m_idOfTicket.insert(ticketId, id);
                m_ticketOfId.insert(id, ticketId);
            });
}

void FreedesktopNotifier::withdraw(qint64 ticketId) {
    // take() forgets the id before the close request is sent, so the service's close signal that
    // follows finds no entry.
    const uint id = m_idOfTicket.take(ticketId);
    if (!id || !m_bus.isConnected()) return;
    m_ticketOfId.remove(id);
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface,
                                                       QStringLiteral("CloseNotification"));
    call << id;
    m_bus.asyncCall(call);
}

void FreedesktopNotifier::onActionInvoked(uint id, const QString& actionKey) {
    const auto ticket = m_ticketOfId.constFind(id);
    if (ticket == m_ticketOfId.cend()) return;  // another program's, or one withdrawn
    if (actionKey == QLatin1String("default")) Q_EMIT activated(*ticket);
}

void FreedesktopNotifier::onClosed(uint id, uint) {
    const auto ticket = m_ticketOfId.constFind(id);
    if (ticket == m_ticketOfId.cend()) return;
    // The ticket is read through the iterator before erase() invalidates it. With both entries
    // gone, the next show() asks for a new notification.
    m_idOfTicket.remove(*ticket);
    m_ticketOfId.erase(ticket);
}
