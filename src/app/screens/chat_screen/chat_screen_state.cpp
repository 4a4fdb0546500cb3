#include "screens/chat_screen/chat_screen_state.h"

#include "auth_state.h"
#include "dialogs.h"
#include "screens/chat_screen/draft_store.h"
#include "text_helpers.h"
#include "ticket_status.h"

ChatScreenState::ChatScreenState(QObject* parent)
    : ChatScreenState(*AuthState::instance(), *Dialogs::instance(), *DraftStore::instance(),
                      parent) {}

ChatScreenState::ChatScreenState(AuthState& auth, Dialogs& dialogs, DraftStore& drafts,
                                 QObject* parent)
    : QObject(parent), m_auth(auth), m_dialogs(dialogs), m_drafts(&drafts),
      m_messages(auth.api().origin().text()) {
    m_timer.setInterval(kRefreshMs);
    connect(&m_timer, &QTimer::timeout, this, [this] { loadMessages(true); });
}

ChatScreenState::~ChatScreenState() { putTicketAway(); }

QVariant ChatScreenState::ticketVariant() const {
    return m_hasTicket ? QVariant::fromValue(m_ticket) : QVariant();
}

void ChatScreenState::setTicket(const QVariant& ticket) {
    if (ticket.canConvert<Ticket>()) {
        setTicket(ticket.value<Ticket>());
        return;
    }
    if (!m_hasTicket) return;
    putTicketAway();
    m_hasTicket = false;
    m_ticket = Ticket();
    ++m_session;
    m_messages.clear();
    m_reader.reset();
    m_fetching = false;
    setLoading(true);
    Q_EMIT ticketChanged();
}

void ChatScreenState::setTicket(const Ticket& ticket) {
    const bool another = !m_hasTicket || ticket.id != m_ticket.id;
    if (another && m_hasTicket) putTicketAway();
    m_ticket = ticket;
    m_hasTicket = true;
    if (another) openTicket();
    Q_EMIT ticketChanged();
}

// Starts over for the ticket now held: nothing of the previous one stays, and its answers
// still under way no longer match m_session.
void ChatScreenState::openTicket() {
    ++m_session;
    m_messages.clear();
    m_reader.reset();
    m_fetching = false;
    m_distanceFromEnd = -1;
    setLoading(true);
    m_composer.setSending(false);
    m_composer.setDraft(m_drafts ? m_drafts->open(m_ticket.id, &m_composer) : ComposerDraft());
    m_reloadWanted = false;
    const QString record = m_ticket.observations.value_or(QString());
    m_savedObservations = m_drafts ? m_drafts->observationsOnServer(m_ticket.id, record) : record;
    const std::optional<QString> kept =
        m_drafts ? m_drafts->observations(m_ticket.id) : std::nullopt;
    setObservations(kept.value_or(m_savedObservations));
    setSavingObservations(false);
    loadMessages(false);
    m_timer.start();
}

void ChatScreenState::putTicketAway() {
    m_timer.stop();
    if (!m_hasTicket) return;
    ComposerDraft draft = m_composer.takeDraft();
    if (!m_drafts) return;
    m_drafts->close(m_ticket.id, &m_composer, std::move(draft));
    if (m_observations != m_savedObservations)
        m_drafts->keepObservations(m_ticket.id, m_observations);
    else
        m_drafts->forgetObservations(m_ticket.id);
}

QString ChatScreenState::shownName() const {
    if (!m_ticket.contact) return tr("Contato");
    if (!m_ticket.contact->name.isEmpty()) return m_ticket.contact->name;
    return m_ticket.contact->phone;
}

QString ChatScreenState::initials() const { return initialsOf(shownName()); }

QString ChatScreenState::statusText() const { return statusLabel(m_ticket.status); }

bool ChatScreenState::viewOnly() const { return isViewOnlyStatus(m_ticket.status); }

bool ChatScreenState::open() const { return m_ticket.status == QLatin1String("open"); }

std::optional<qint64> ChatScreenState::me() const {
    if (m_auth.api().isLoggedIn() && m_auth.user()) return m_auth.user()->id;
    return std::nullopt;
}

void ChatScreenState::setLoading(bool loading) {
    if (loading == m_loading) return;
    m_loading = loading;
    Q_EMIT loadingChanged();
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
}

void ChatScreenState::followEnd(bool hadMessages) {
    if (!hadMessages || m_distanceFromEnd < kNearEnd) Q_EMIT scrollToEndRequested();
}

QCoro::Task<> ChatScreenState::snack(QString message) {
    co_await m_dialogs.showAppErrorDialog(std::move(message));
}
