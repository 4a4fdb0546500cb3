/*
 * Keeps the screen's state in step with the ticket it holds. setTicket() tells a fresh copy of the
 * same ticket from another one or none; a switch runs putTicketAway() for the old ticket and
 * openTicket() for the new, which starts the first load and the refresh timer. Moving the scope on
 * is what makes answers still under way for the old ticket drop themselves. Changes in loading,
 * scroll position and visibility all pass through reportSight(), which tells the TicketWatch
 * whether the conversation has been read to its end.
 */
#include "screens/chat_screen/chat_screen_state.h"

#include "auth_state.h"
#include "detached_task.h"
#include "dialogs.h"
#include "quick_replies/quick_reply_book.h"
#include "screens/chat_screen/draft_store.h"
#include "text_helpers.h"
#include "ticket_status.h"
#include "ticket_watch.h"

// The three instances are dereferenced here, so they must exist before QML creates this object.
ChatScreenState::ChatScreenState(QObject* parent)
    : ChatScreenState(*AuthState::instance(), *Dialogs::instance(), *DraftStore::instance(),
                      parent) {}

// Members are initialised in the order the header declares them, so m_drafts is set before m_notes
// receives it. The quick replies get a function instead of a context, so the variables come from
// the ticket held when the function is called.
ChatScreenState::ChatScreenState(AuthState& auth, Dialogs& dialogs, DraftStore& drafts,
                                 QObject* parent)
    : QObject(parent), m_auth(auth), m_dialogs(dialogs), m_drafts(&drafts),
      m_messages(auth.api().origin().text()), m_notes(*this, auth, dialogs, m_drafts),
      m_workflow(*this, auth, dialogs),
      m_quickReplies(QuickReplyBook::instance(), [this] { return replyContext(); }) {
    // Only the period is set; the timer starts when a ticket opens.
    m_timer.setInterval(kRefreshMs);
    connect(&m_timer, &QTimer::timeout, this,
            [this] { startDetached(loadMessages(true), lcChat(), "refreshing the messages"); });
    // The server is back (for this list or another): the conversation catches up now.
    m_freshness = ServerFreshness::instance();
    if (m_freshness)
        connect(m_freshness, &ServerFreshness::returned, this, [this] {
            m_backoff.answered();
            // A stopped timer means no ticket is on screen, so there is nothing to catch up with.
            if (!m_timer.isActive()) return;
            // Starting with the usual period undoes a longer one left by failures and counts a
            // full period from now, as a load leaves on the next line.
            m_timer.start(kRefreshMs);
            startDetached(loadMessages(true), lcChat(), "catching up with the messages");
        });
}

ReplyContext ChatScreenState::replyContext() const {
    ReplyContext context;
    if (m_ticket.contact)
        context.contactName = m_ticket.contact->name;
    // Ticket 42 without a protocol is given as "42".
    context.protocol = m_ticket.protocol.value_or(QString::number(m_ticket.id));
    if (m_auth.user()) context.attendant = m_auth.user()->name;
    return context;
}

ChatScreenState::~ChatScreenState() {
    // The draft is handed back while the composer still exists; then the scope moves on, so
    // coroutines still waiting find it false.
    putTicketAway();
    m_scope.next();
}

QVariant ChatScreenState::ticketVariant() const {
    return m_hasTicket ? QVariant::fromValue(m_ticket) : QVariant();
}

void ChatScreenState::setTicket(const QVariant& ticket) {
    if (ticket.canConvert<Ticket>()) {
        setTicket(ticket.value<Ticket>());
        return;
    }
    if (!m_hasTicket) return;
    // Must come before the ticket is cleared: the draft is stored under the old ticket's id.
    putTicketAway();
    m_hasTicket = false;
    m_ticket = Ticket();
    m_scope.next();
    m_messages.clear();
    m_reader = std::make_shared<MessageListReader>();
    // The load in flight finds its scope false and returns without clearing this flag or waking
    // the waiting reloads, so both are done here.
    m_fetching = false;
    m_loadsEnded.wakeAll();
    setLoading(true);
    Q_EMIT ticketChanged();
    m_notes.ticketUpdated();
}

void ChatScreenState::setTicket(const Ticket& ticket) {
    // Decided before m_ticket is overwritten. Holding 7, another copy of 7 only refreshes the
    // header and notes, while 9 puts 7 away and opens afresh.
    const bool another = !m_hasTicket || ticket.id != m_ticket.id;
    if (another && m_hasTicket) putTicketAway();
    m_ticket = ticket;
    m_hasTicket = true;
    if (another) openTicket();
    Q_EMIT ticketChanged();
    m_notes.ticketUpdated();
}

// Starts over for the ticket now held: nothing of the previous one stays, and its answers
// still under way find their TicketScope false.
void ChatScreenState::openTicket() {
    // First, so that the reloads woken below already find their scope false.
    m_scope.next();
    m_messages.clear();
    m_reader = std::make_shared<MessageListReader>();
    m_fetching = false;
    m_reloadWanted = false;
    m_loadsEnded.wakeAll();
    m_distanceFromEnd = -1;
    setLoading(true);
    m_composer.setSending(false);
    m_composer.setDraft(m_drafts ? m_drafts->open(m_ticket.id, &m_composer) : ComposerDraft());
    m_notes.open();
    startDetached(loadMessages(false), lcChat(), "loading the messages");
    // Started without a period, so one lengthened while the server was failing stays in force
    // until an answer changes it.
    m_timer.start();
}

void ChatScreenState::putTicketAway() {
    m_timer.stop();
    m_voice.stop();
    // With no ticket held, stopping the timer and the player is all there is to do, so a second
    // call does no harm.
    if (!m_hasTicket) return;
    reportSight(false);
    // The store lets go of this composer first: emptying it must not reach the other views
    // of the ticket.
    if (m_drafts) m_drafts->close(m_ticket.id, &m_composer, m_composer.draft());
    m_composer.takeDraft();
    m_notes.putAway();
}

QString ChatScreenState::shownName() const {
    if (!m_ticket.contact) return tr("Contato");
    if (!m_ticket.contact->name.isEmpty()) return m_ticket.contact->name;
    return m_ticket.contact->phone;
}

QString ChatScreenState::initials() const { return initialsOf(shownName()); }

QString ChatScreenState::statusText() const { return statusLabel(m_ticket.status); }

bool ChatScreenState::viewOnly() const { return isViewOnlyStatus(m_ticket.status); }

bool ChatScreenState::open() const { return takesMessages(m_ticket.status); }

std::optional<qint64> ChatScreenState::me() const {
    if (m_auth.api().isLoggedIn() && m_auth.user()) return m_auth.user()->id;
    return std::nullopt;
}

void ChatScreenState::setLoading(bool loading) {
    if (loading == m_loading) return;
    m_loading = loading;
    Q_EMIT loadingChanged();
    // Being at the end counts only once loading is over, so the watch is told again when that
    // changes.
    reportSight(m_onScreen);
}

void ChatScreenState::setEmbedded(bool embedded) {
    if (embedded == m_embedded) return;
    m_embedded = embedded;
    Q_EMIT embeddedChanged();
}

void ChatScreenState::setDistanceFromEnd(qreal distance) {
    if (qFuzzyCompare(distance, m_distanceFromEnd)) return;
    m_distanceFromEnd = distance;
    Q_EMIT distanceFromEndChanged();
    reportSight(m_onScreen);
}

void ChatScreenState::setOnScreen(bool onScreen) {
    if (onScreen == m_onScreen) return;
    m_onScreen = onScreen;
    Q_EMIT onScreenChanged();
    reportSight(m_onScreen);
}

void ChatScreenState::reportSight(bool shown) {
    TicketWatch* watch = TicketWatch::instance();
    if (!watch || !m_hasTicket) return;
    // A pixel or two of rounding is still the end; a list with no position has no rows.
    constexpr qreal kAtEnd = 2;
    // Once loaded, a distance of 1.5 is the end and 40 is not. With no position yet (-1), an empty
    // list counts as read and a list with rows does not.
    const bool atEnd = !m_loading && (m_distanceFromEnd < 0 ? m_messages.rowCount() == 0
                                                            : m_distanceFromEnd <= kAtEnd);
    watch->noteConversation(m_ticket.id, shown, atEnd);
}

void ChatScreenState::followEnd(bool hadMessages) {
    // The first rows always ask for the jump. After that, a view 60 pixels from the end follows
    // and one 250 away stays where the attendant is reading; a list with no position yet (-1)
    // follows too.
    if (!hadMessages || m_distanceFromEnd < kNearEnd) Q_EMIT scrollToEndRequested(!hadMessages);
}

QCoro::Task<> ChatScreenState::showError(QString message) {
    co_await m_dialogs.showAppErrorDialog(std::move(message));
}

QCoro::Task<bool> ChatScreenState::confirmedEnding(QString title, QString text,
                                                   QString confirmText) {
    const TicketScope scope = m_scope.current();
    const bool yes = co_await m_dialogs.confirmEnding(std::move(title), std::move(text),
                                                      std::move(confirmText));
    // The scope is a local, so it can be asked even when the state went away during the question.
    co_return yes && scope;
}
