/*
 * A timer drives poll(), which fetches the two lists, merges them into a new table keyed by ticket
 * id, reads the newest message where a decision needs it, sends notifications and then swaps the
 * table into m_tickets. Unread marks are worked out from that table together with the seen moments
 * in m_seen. Reports from the views and the window state meet in markSeenIfShown(), which can
 * clear a mark between polls. Since the coroutines suspend, stop() changes m_session, and a
 * coroutine that resumes under another number leaves without touching the state of the new
 * session.
 */
#include "ticket_watch.h"

#include "api_service.h"
#include "attendant_store.h"
#include "auth_state.h"
#include "desktop_notifier.h"
#include "detached_task.h"
#include "failure_text.h"
#include "message_list_reader.h"
#include "preferences.h"
#include "seen_tickets.h"
#include "screens/home_screen/ticket_list_model.h"
#include "ticket_reading.h"
#include "worker_task.h"

#include <QGuiApplication>
#include <QLoggingCategory>
#include <QPointer>

#include <algorithm>

// Warnings and above by default, so the qCDebug lines about failed polls appear only when the
// category is enabled.
Q_LOGGING_CATEGORY(lcWatch, "kovalinth.watch", QtWarningMsg)

namespace {

// Oldest first; the newest message that is not a note of the system decides.
std::optional<NewestMessage> newestMessageIn(const HttpResponse& answer) {
    const QList<Message> messages = readMessageList(answer);
    for (auto it = messages.crbegin(); it != messages.crend(); ++it) {
        if (it->isSystem()) continue;
        return NewestMessage{it->id, it->type == QLatin1String("received"),
                             it->body.value_or(QString())};
    }
    // An empty conversation, or one made only of system notes, gives nothing, and poll() treats
    // that like a read that failed.
    return std::nullopt;
}

}  // namespace

TicketWatch::TicketWatch(ApiService& api, Preferences& preferences, DesktopNotifier& notifier,
                         QString storeRoot, QObject* parent)
    : QObject(parent),
      m_api(api),
      m_preferences(preferences),
      m_notifier(notifier),
      m_storeRoot(std::move(storeRoot)) {
    // Only the interval is set here; the timer runs between start() and stop().
    m_timer.setInterval(kPollMs);
    connect(&m_timer, &QTimer::timeout, this,
            [this] { startDetached(poll(), lcWatch(), "ticket watch poll"); });
    connect(&m_notifier, &DesktopNotifier::activated, this, &TicketWatch::openRequested);
    // The cast gives null under a plain QCoreApplication; the window then counts as inactive until
    // setWindowActive() is called.
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        // The signal reports changes only, so the present state has to be taken by hand.
        m_windowActive = app->applicationState() == Qt::ApplicationActive;
        connect(app, &QGuiApplication::applicationStateChanged, this,
                [this](Qt::ApplicationState state) {
                    setWindowActive(state == Qt::ApplicationActive);
                });
    }
}

// Defined here because the unique_ptr members need the complete AttendantStore and SeenTickets,
// which the header only declares.
TicketWatch::~TicketWatch() = default;

void TicketWatch::follow(AuthState& auth) {
    // A change that leaves the same user id signed in does not restart the watch, which would drop
    // its marks and count as a first load again.
    connect(&auth, &AuthState::changed, this, [this, &auth] {
        const std::optional<AppUser>& user = auth.isLoggedIn() ? auth.user() : std::nullopt;
        if (!user) {
            if (running()) stop();
        } else if (!m_user || m_user->id != user->id) {
            start(*user);
        }
    });
}

void TicketWatch::start(const AppUser& user) {
    // Clears the previous attendant's state and changes m_session, so a poll still suspended for
    // that attendant cannot write into this one's.
    stop();
    m_user = user;
    m_store = std::make_unique<AttendantStore>(m_storeRoot, m_api.origin().text(), user.id);
    // Built on *m_store, so the store must exist first; stop() destroys the two in the opposite
    // order.
    m_seen = std::make_unique<SeenTickets>(*m_store);
    // The first poll goes out now instead of after one timer interval.
    startDetached(poll(), lcWatch(), "ticket watch poll");
    m_timer.start();
}

void TicketWatch::stop() {
    ++m_session;
    m_timer.stop();
    // The ids are needed before m_tickets is cleared below, as notifications are withdrawn by
    // ticket id.
    const QList<qint64> shown = m_tickets.keys();
    for (const qint64 id : shown) m_notifier.withdraw(id);
    m_user.reset();
    m_seen.reset();
    m_store.reset();
    // A poll dropped by the session change never resets this flag itself; left true, it would make
    // every poll of the next session return at once.
    m_polling = false;
    m_firstPollDone = false;
    m_queue = {};
    m_open = {};
    m_tickets.clear();
    const bool hadUnread = !m_unread.isEmpty();
    // The set is emptied before any signal goes out, so a slot that asks isUnread() or
    // unreadCount() already sees the final state.
    const QSet<qint64> unread = std::exchange(m_unread, {});
    for (const qint64 id : unread) Q_EMIT unreadChanged(id, false);
    if (hadUnread) Q_EMIT unreadCountChanged();
    noteUnreadByTab();
}

QString TicketWatch::windowTitle() const {
    return m_unread.isEmpty() ? QStringLiteral("Kovalinth")
                              : tr("(%1) Kovalinth").arg(m_unread.size());
}

void TicketWatch::noteUnreadByTab() {
    qint64 queue = 0;
    qint64 open = 0;
    for (const qint64 id : std::as_const(m_unread)) {
        const auto found = m_tickets.constFind(id);
        if (found == m_tickets.cend()) continue;
        // The conditional picks which counter to increment: with tickets 4 and 7 unread in the
        // queue and 9 in the open list, the result is queue 2, open 1.
        ++(found->inQueue ? queue : open);
    }
    QVariantMap byTab;
    // A tab with nothing unread has no key at all, so readers must take a missing key as zero.
    if (queue) byTab.insert(QStringLiteral("queue"), queue);
    if (open) byTab.insert(QStringLiteral("open"), open);
    if (byTab == m_unreadByTab) return;
    m_unreadByTab = std::move(byTab);
    Q_EMIT unreadByTabChanged();
}

QVariant TicketWatch::ticket(qint64 ticketId) const {
    const std::optional<Ticket> found = watchedTicket(ticketId);
    return found ? QVariant::fromValue(*found) : QVariant();
}

std::optional<Ticket> TicketWatch::watchedTicket(qint64 ticketId) const {
    const auto found = m_tickets.constFind(ticketId);
    if (found == m_tickets.cend()) return std::nullopt;
    return found->ticket;
}

QString TicketWatch::tabOf(qint64 ticketId) const {
    const auto found = m_tickets.constFind(ticketId);
    if (found == m_tickets.cend()) return {};
    return found->inQueue ? QStringLiteral("queue") : QStringLiteral("open");
}

void TicketWatch::noteConversation(qint64 ticketId, bool inActiveWindow, bool atEnd) {
    if (inActiveWindow) {
        m_shownTicket = ticketId;
        m_shownAtEnd = atEnd;
    } else if (m_shownTicket == ticketId) {
        m_shownTicket = 0;
        m_shownAtEnd = false;
    }
    markSeenIfShown();
}

void TicketWatch::setWindowActive(bool active) {
    // Coming back to the window can be the last condition missing for the shown conversation to
    // count as seen, so the check runs again.
    m_windowActive = active;
    markSeenIfShown();
}

bool TicketWatch::ownOpen(const Ticket& ticket) const {
    return m_user && ticket.status == QLatin1String("open") && ticket.user_id == m_user->id;
}

void TicketWatch::markSeenIfShown() {
    // All the conditions must hold together: signed in, window active, a conversation shown (0
    // means none) and scrolled to its end.
    if (!m_seen || !m_windowActive || !m_shownTicket || !m_shownAtEnd) return;
    const auto found = m_tickets.constFind(m_shownTicket);
    if (found == m_tickets.cend() || !found->ticket.last_message_at) return;
    if (m_seen->markSeen(m_shownTicket, *found->ticket.last_message_at))
        m_notifier.withdraw(m_shownTicket);
    // Runs whatever markSeen() returned, so the mark always follows the stored moment.
    refreshUnread(m_shownTicket);
}

void TicketWatch::refreshUnread(qint64 ticketId) {
    // The newest message is handed over only when it was read for the present last_message_at.
    // After a new moment arrives and before its message is read, the old message must not decide,
    // so nothing is passed. A ticket no longer in the table comes out as read.
    const auto found = m_tickets.constFind(ticketId);
    // A colleague's open ticket (a supervisor sees them listed) is theirs to read.
    const bool unread =
        found != m_tickets.cend() && m_seen && (found->inQueue || ownOpen(found->ticket)) &&
        ::isUnread(m_seen->lastSeen(ticketId), found->ticket.last_message_at,
                   found->readFor == found->ticket.last_message_at ? found->newest
                                                                   : std::nullopt);
    setUnread(ticketId, unread);
}

void TicketWatch::setUnread(qint64 ticketId, bool unread) {
    // Signals go out only on a real change, which lets poll() refresh every ticket without waking
    // the views.
    if (unread == m_unread.contains(ticketId)) return;
    if (unread)
        m_unread.insert(ticketId);
    else
        m_unread.remove(ticketId);
    Q_EMIT unreadChanged(ticketId, unread);
    Q_EMIT unreadCountChanged();
    noteUnreadByTab();
}

QCoro::Task<TicketWatch::ListFetch> TicketWatch::fetchList(QString status, ListState& list) {
    // `list` is a member: only touched while this object lives and the session is the same.
    QPointer<TicketWatch> self(this);
    // Taken before the first suspension, to be compared after each one.
    const quint64 session = m_session;
    QByteArray validator = list.tag;
    HttpResponse answer;
    QCoro::Task<HttpResponse> request = m_api.ticketsAnswer(std::move(status), std::move(validator));
    std::optional<QString> failure = co_await failureOf(std::move(request), answer);
    // The pointer is tested first: once the object is destroyed, m_session can no longer be read.
    if (!self || m_session != session) co_return ListFetch::Failed;
    if (failure) {
        qCDebug(lcWatch) << "list poll failed:" << *failure;
        co_return ListFetch::Failed;
    }
    if (answer.notModified()) co_return ListFetch::Unchanged;
    TicketsRead read;
    QByteArray known = list.digest;
    QCoro::Task<TicketsRead> reading = readTicketsIfChanged(answer, std::move(known));
    failure = co_await failureOf(std::move(reading), read);
    if (!self || m_session != session) co_return ListFetch::Failed;
    if (failure) {
        qCDebug(lcWatch) << "list answer unreadable:" << *failure;
        co_return ListFetch::Failed;
    }
    // Stored only after the answer was read successfully. If an unreadable answer left its tag
    // here, the next request could get a 304 for content never taken in.
    list.tag = answer.etag;
    list.digest = std::move(read.digest);
    // A full answer can still carry nothing new against the known digest; the new tag is kept all
    // the same.
    if (!read.tickets) co_return ListFetch::Unchanged;
    list.tickets = std::move(*read.tickets);
    co_return ListFetch::Changed;
}

bool TicketWatch::awaitsRead(const Watched& watched) const {
    const std::optional<QDateTime>& at = watched.ticket.last_message_at;
    // Call this only while signed in, since m_seen is used without a check. A failed read leaves
    // readFor behind the moment, so the ticket keeps qualifying and is tried again.
    return at && watched.readFor != at && m_seen->lastSeen(watched.ticket.id) != at &&
           (watched.inQueue || ownOpen(watched.ticket));
}

QCoro::Task<std::optional<NewestMessage>> TicketWatch::readNewest(qint64 ticketId) {
    // Conditional like the conversation's own reads: when the conversation has just read this
    // ticket, its answer is shared instead of downloaded again (see ApiService).
    HttpResponse answer;
    QCoro::Task<HttpResponse> request = m_api.messagesAnswer(ticketId, QByteArray());
    std::optional<QString> failure = co_await failureOf(std::move(request), answer);
    std::optional<NewestMessage> newest;
    if (!failure) {
        // A long conversation is megabytes of JSON: read away from the interface.
        auto work = [answer = std::move(answer)] { return newestMessageIn(answer); };
        QCoro::Task<std::optional<NewestMessage>> reading = onWorker(std::move(work));
        failure = co_await failureOf(std::move(reading), newest);
    }
    if (failure) qCDebug(lcWatch) << "messages of a watched ticket not read:" << *failure;
    co_return newest;
}

QCoro::Task<> TicketWatch::poll() {
    // With a tick every 5 seconds, a poll that takes 12 would meet two more ticks; they are
    // dropped here rather than run beside it.
    if (!m_user || m_polling) co_return;
    QPointer<TicketWatch> self(this);
    const quint64 session = m_session;
    const auto gone = [&] { return !self || m_session != session; };
    m_polling = true;

    // Both lists leave at once.
    QCoro::Task<ListFetch> queueFetch = fetchList(QStringLiteral("queue"), m_queue);
    QCoro::Task<ListFetch> openFetch = fetchList(QStringLiteral("open"), m_open);
    const ListFetch queueRead = co_await std::move(queueFetch);
    const ListFetch openRead = co_await std::move(openFetch);
    if (gone()) co_return;
    // The next tick asks again after a failure; nothing is decided from half the picture.
    bool decided = queueRead == ListFetch::Failed || openRead == ListFetch::Failed;
    // Both lists as they were, and no moment left to read: every mark and notification would
    // come out as the last poll left them. Most polls end here, at the price of two 304s.
    if (!decided && m_firstPollDone && queueRead == ListFetch::Unchanged &&
        openRead == ListFetch::Unchanged)
        decided = std::none_of(m_tickets.cbegin(), m_tickets.cend(),
                               [this](const Watched& watched) { return awaitsRead(watched); });
    if (decided) {
        m_polling = false;
        Q_EMIT pollEnded();
        co_return;
    }

    // Built aside because reading messages suspends: meanwhile the views still get the complete
    // table of the previous poll from m_tickets.
    QHash<qint64, Watched> next;
    QHash<qint64, bool> wasInQueue;
    QSet<qint64> changed;
    const auto take = [&](const Ticket& ticket, bool inQueue) {
        // The queue is taken first, so a ticket that appears in both lists, as when it moves
        // between the two requests, counts as in the queue.
        if (next.contains(ticket.id)) return;
        const auto before = m_tickets.constFind(ticket.id);
        // Starting from the old entry carries over readFor, newest and notifiedMessageId; without
        // them, messages would be read again and the last notified id lost.
        Watched watched = before == m_tickets.cend() ? Watched{} : *before;
        wasInQueue.insert(ticket.id, before != m_tickets.cend() && before->inQueue);
        // New since the previous poll, or new then and not read (its messages failed to come):
        // a message is told of in the first poll that could read it.
        if (before == m_tickets.cend() || before->ticket.last_message_at != ticket.last_message_at ||
            before->readFor != before->ticket.last_message_at)
            changed.insert(ticket.id);
        watched.ticket = ticket;
        watched.inQueue = inQueue;
        next.insert(ticket.id, std::move(watched));
    };
    for (const Ticket& ticket : std::as_const(m_queue.tickets)) take(ticket, true);
    for (const Ticket& ticket : std::as_const(m_open.tickets)) take(ticket, false);

    // Messages are read only for a moment not read yet that the attendant has not seen: the
    // only tickets whose mark or notification can depend on them. One at a time, gently.
    for (auto it = next.begin(); it != next.end(); ++it) {
        if (!awaitsRead(*it)) continue;
        // Copied before the wait, so readFor records the moment that prompted the read.
        const std::optional<QDateTime> at = it->ticket.last_message_at;
        const qint64 id = it.key();
        std::optional<NewestMessage> newest = co_await readNewest(id);
        // next belongs to this coroutine and survives the wait, but the members used below may
        // not.
        if (gone()) co_return;
        Watched& watched = next[id];
        if (!newest) continue;  // asked again at the next poll
        watched.newest = std::move(newest);
        watched.readFor = at;
    }

    AttentionContext context;
    // The shown ticket and window state are also read here, after the last wait, so the decision
    // uses what is on screen now.
    context.firstLoad = !m_firstPollDone;
    context.notificationsOn = m_preferences.showNotifications();
    context.showMessageText = m_preferences.showMessageText();
    context.windowActive = m_windowActive;
    context.shownTicketId = m_shownTicket;
    // Only a ticket that came into the queue, or whose new moment has its newest message read,
    // can be told of: the others (most of a long list) are not dressed up as changes to be
    // refused one by one.
    const bool mayNotify = !context.firstLoad && context.notificationsOn;
    for (auto it = next.begin(); mayNotify && it != next.end(); ++it) {
        Watched& watched = *it;
        const bool cameIntoQueue = watched.inQueue && !wasInQueue.value(it.key());
        const bool newMessageRead =
            changed.contains(it.key()) && watched.readFor == watched.ticket.last_message_at;
        if (!cameIntoQueue && !newMessageRead) continue;
        TicketChange change;
        change.ticketId = it.key();
        change.inQueue = watched.inQueue;
        change.wasInQueue = wasInQueue.value(it.key());
        change.ownOpen = ownOpen(watched.ticket);
        change.newMessage = changed.contains(it.key());
        change.contactName = TicketListModel::displayNameOf(watched.ticket);
        change.listPreview = watched.ticket.last_message.value_or(QString());
        // Absent when a ticket came into the queue but its messages could not be read; the change
        // then has only the list preview to offer.
        if (watched.readFor == watched.ticket.last_message_at) change.newest = watched.newest;
        // The context is shared by the whole loop, so this field must be set again for each
        // ticket.
        context.lastNotifiedMessageId = watched.notifiedMessageId;
        const std::optional<Notification> notification = notificationFor(change, context);
        if (!notification) continue;
        // A notification without a message id leaves the earlier id in place.
        if (notification->messageId) watched.notifiedMessageId = notification->messageId;
        m_notifier.show(notification->ticketId, notification->title, notification->body);
        Q_EMIT notificationShown(notification->ticketId);
    }

    const QList<qint64> before = m_tickets.keys();
    // The swap comes before the marks, because refreshUnread() and noteUnreadByTab() look tickets
    // up in m_tickets.
    m_tickets = std::move(next);
    m_firstPollDone = true;
    // Tickets that left both lists are not reached by the loop below, so their marks are cleared
    // here.
    for (const qint64 id : before)
        if (!m_tickets.contains(id)) setUnread(id, false);
    for (auto it = m_tickets.cbegin(); it != m_tickets.cend(); ++it) refreshUnread(it.key());
    // A message that arrived in the conversation being watched is marked as seen without waiting
    // for the view to report again.
    markSeenIfShown();
    noteUnreadByTab();  // a ticket may have moved from the queue to the open list
    // Cleared before the signal, so a slot on pollEnded can start another poll.
    m_polling = false;
    Q_EMIT pollEnded();
}
