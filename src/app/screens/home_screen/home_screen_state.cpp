/*
 * Turns timer ticks, user actions and the ticket watch's requests into loads and selection changes
 * for the inbox. Screen events go through startLoad(); the load reports its answer to
 * noteAnswer(), which sets the polling pace. The loading flag, the failure flag and the filtered
 * row count are folded into one list area, announced when it changes. A change of tab empties the
 * rows and the applied validators before its load starts. Moves are sent to the server and
 * followed by a silent load; the rows are not reordered here.
 */
#include "home_screen_state.h"

#include "auth_state.h"
#include "detached_task.h"
#include "dialogs.h"
#include "failure_text.h"
#include "server_freshness.h"
#include "ticket_status.h"
#include "ticket_watch.h"

#include <QLoggingCategory>
#include <QPointer>

Q_DECLARE_LOGGING_CATEGORY(lcInbox)

HomeScreenState::HomeScreenState(QObject* parent)
    : HomeScreenState(*AuthState::instance(), *Dialogs::instance(), parent) {
    // Without a watch m_watch stays null: unreadByTab() is then an empty map and
    // showWatchedTicket() does nothing.
    if (TicketWatch* watch = TicketWatch::instance()) follow(*watch);
}

// m_shown is built on m_model, so m_model has to stay declared before it in the class.
HomeScreenState::HomeScreenState(AuthState& auth, Dialogs& dialogs, QObject* parent)
    : QObject(parent), m_auth(auth), m_dialogs(dialogs),
      m_freshness(ServerFreshness::instance()), m_shown(m_model) {
    m_pollTimer.setInterval(kPollMs);
    m_ageTimer.setInterval(kAgeRefreshMs);
    // Each tick starts a silent load whether or not another one is running.
    connect(&m_pollTimer, &QTimer::timeout, this, [this] { startLoad(true); });
    connect(&m_ageTimer, &QTimer::timeout, &m_model, &TicketListModel::refreshAges);
    // A new query can empty or fill the list without a load, so the filter's count must also
    // re-evaluate the list area.
    connect(&m_shown, &TicketFilterModel::countChanged, this, &HomeScreenState::noteListArea);
    // The server is back (for this list or another): the list catches up now, at its rhythm.
    if (m_freshness)
        connect(m_freshness, &ServerFreshness::returned, this, [this] {
            // This list's own answer brought the connection back: it is being applied now.
            if (m_answering || !m_pollTimer.isActive()) return;
            // The back-off is reset before the timer restarts, so the next tick comes one usual
            // period after the load started here.
            m_backoff.answered();
            m_pollTimer.start(m_usualPollMs);
            startLoad(true);
        });
}

HomeScreenState::~HomeScreenState() = default;

void HomeScreenState::componentComplete() {
    start();
}

void HomeScreenState::startLoad(bool silent) {
    startDetached(load(silent), lcInbox(), silent ? "silent inbox load" : "inbox load");
}

// m_loading is already true at construction, so the area is ProgressArea from the start and this
// first load emits no loadingChanged.
void HomeScreenState::start() {
    startLoad(false);
    m_pollTimer.start();
    m_ageTimer.start();
}

void HomeScreenState::setIntervals(int pollMs, int ageRefreshMs) {
    // Kept apart from the timer's interval, which may be a lengthened one: noteAnswer() works out
    // later periods from this value.
    m_usualPollMs = pollMs;
    m_pollTimer.setInterval(m_backoff.intervalMs(pollMs));
    m_ageTimer.setInterval(ageRefreshMs);
}

void HomeScreenState::noteAnswer(bool good) {
    if (good)
        m_backoff.answered();
    else
        m_backoff.failed();
    // Changing the period restarts the timer: only when it changes.
    if (const int interval = m_backoff.intervalMs(m_usualPollMs); interval != m_pollTimer.interval())
        m_pollTimer.setInterval(interval);
    if (!m_freshness) return;
    // The calls below can emit returned() straight back into the constructor's handler, which
    // would start a second load while this answer is still to be applied. The flag makes the
    // handler ignore it.
    m_answering = true;
    if (good)
        m_freshness->answered();
    else
        m_freshness->failed();
    m_answering = false;
}

void HomeScreenState::setQuery(const QString& query) {
    if (query == m_query) return;
    // Stored before the filter changes: the filter may emit countChanged and so listAreaChanged,
    // and a handler reading emptyText() then needs the new query.
    m_query = query;
    m_shown.setQuery(query);
    Q_EMIT queryChanged();
    noteListArea();
}

// With 12 rows shown, a visible load still gives ProgressArea. A silent one leaves m_loading
// alone, so the rows stay in view.
HomeScreenState::ListArea HomeScreenState::listArea() const {
    if (m_loading) return ProgressArea;
    if (m_loadFailed) return ErrorArea;
    if (m_shown.count() > 0) return TicketsArea;
    return EmptyArea;
}

void HomeScreenState::noteListArea() {
    const ListArea area = listArea();
    // A failed visible load sets m_loadFailed while m_loading is still true: the area remains
    // ProgressArea, and ErrorArea is announced when loading ends.
    if (area == m_lastArea) return;
    m_lastArea = area;
    Q_EMIT listAreaChanged();
}

QString HomeScreenState::emptyText() const {
    // The query as typed: a query of blanks finds every ticket, and an empty tab then says so.
    return m_query.isEmpty() ? tr("Nenhum ticket nesta aba")
                             : tr("Nenhum atendimento corresponde à busca");
}

int HomeScreenState::count(const QString& status) const {
    return m_stats ? int(countOf(*m_stats, status)) : 0;
}

bool HomeScreenState::inQueue() const {
    const TicketStatus* status = ticketStatusOf(m_status);
    return status && status->inQueue;
}

// Each known status gets a key, with 0 before the first counters, so apply() can compare the whole
// map before and after.
QVariantMap HomeScreenState::counts() const {
    QVariantMap map;
    for (const TicketStatus& status : ticketStatuses()) map.insert(status.code, count(status.code));
    return map;
}

QVariantList HomeScreenState::tabs() {
    QVariantList tabs;
    for (const TicketStatus& status : ticketStatuses())
        tabs.append(QVariantMap{{QStringLiteral("code"), status.code},
                                {QStringLiteral("label"), status.tabLabel},
                                {QStringLiteral("icon"), status.icon}});
    return tabs;
}

QVariant HomeScreenState::selectedTicket() const {
    return m_selected ? QVariant::fromValue(*m_selected) : QVariant();
}

void HomeScreenState::setAvailableWidth(qreal width) {
    if (width == m_width) return;
    const bool wasTwoPane = twoPane();
    m_width = width;
    // Going from 880 to 920 crosses kTwoPaneWidth and emits; going from 920 to 1000 only stores
    // the width.
    if (twoPane() != wasTwoPane) Q_EMIT twoPaneChanged();
}

void HomeScreenState::setSelected(std::optional<Ticket> ticket) {
    // Two empty selections count as the same ticket. The ids are compared only when both sides
    // hold a record.
    const bool sameTicket = ticket.has_value() == m_selected.has_value() &&
                            (!ticket || ticket->id == m_selected->id);
    if (sameTicket && (!ticket || *ticket == *m_selected)) return;
    m_selected = std::move(ticket);
    // A fresh record with the same id emits only selectedTicketChanged, so hasSelection and
    // selectedId are not announced again.
    if (!sameTicket) Q_EMIT selectionChanged();
    Q_EMIT selectedTicketChanged();
}

void HomeScreenState::setLoading(bool loading) {
    if (loading == m_loading) return;
    m_loading = loading;
    Q_EMIT loadingChanged();
    noteListArea();
}

void HomeScreenState::setLoadFailed(bool failed) {
    if (failed == m_loadFailed) return;
    m_loadFailed = failed;
    Q_EMIT loadFailedChanged();
    noteListArea();
}

void HomeScreenState::changeStatus(const QString& status) {
    if (status == m_status) return;
    // Set first: a load still in flight compares its own tab with m_status and drops its result
    // once they differ.
    m_status = status;
    setSelected(std::nullopt);
    // The left tab's rows never show under the new one, not even while its load runs.
    m_model.clear();
    // The rows these described are gone. Going from "open" to "queue" and back before the queue is
    // applied would otherwise send the old tag, and a 304 would leave the list empty.
    m_appliedStatus.clear();
    m_appliedTag.clear();
    m_appliedDigest.clear();
    Q_EMIT statusChanged();
    startLoad(false);
}

void HomeScreenState::reload() {
    startLoad(false);
}

void HomeScreenState::openTicket(qint64 ticketId) {
    std::optional<Ticket> ticket = m_model.ticket(ticketId);
    if (!ticket) return;
    m_lastOpened = ticketId;
    if (twoPane())
        setSelected(std::move(ticket));
    else
        Q_EMIT conversationRequested(QVariant::fromValue(*ticket));
}

void HomeScreenState::openAdjacent(int step) {
    const int count = m_shown.count();
    if (count == 0 || step == 0) return;
    // Beside the list, the ticket shown there; as pages, the last one opened.
    const qint64 reference = twoPane() && m_selected ? m_selected->id : m_lastOpened;
    const int sourceRow = reference ? m_model.rowOf(reference) : -1;
    const int row = sourceRow < 0 ? -1 : m_shown.rowOfSource(sourceRow);
    // With five rows shown and the reference at row 2, a step of 1 gives 3. When the reference is
    // filtered out, row is -1: a positive step starts at 0, a negative one at 4.
    const int target = row < 0 ? (step > 0 ? 0 : count - 1) : row + step;
    if (target < 0 || target >= count) return;
    openTicket(m_model.ticketAt(m_shown.sourceRow(target)).id);
}

void HomeScreenState::follow(TicketWatch& watch) {
    m_watch = &watch;
    // Marks made before the connection bring no signal, so the present ones are copied first.
    for (const qint64 id : watch.unreadTickets()) m_model.setUnread(id, true);
    connect(&watch, &TicketWatch::unreadChanged, &m_model, &TicketListModel::setUnread);
    connect(&watch, &TicketWatch::openRequested, this, &HomeScreenState::showWatchedTicket);
    connect(&watch, &TicketWatch::unreadByTabChanged, this, &HomeScreenState::unreadByTabChanged);
}

QVariantMap HomeScreenState::unreadByTab() const {
    return m_watch ? m_watch->unreadByTab() : QVariantMap();
}

void HomeScreenState::showWatchedTicket(qint64 ticketId) {
    if (!m_watch) return;
    std::optional<Ticket> ticket = m_model.ticket(ticketId);
    if (!ticket) ticket = m_watch->watchedTicket(ticketId);
    if (!ticket) return;
    if (!twoPane()) {
        Q_EMIT conversationRequested(QVariant::fromValue(*ticket));
        return;
    }
    // Under its own tab, so that the list beside it shows where it is.
    if (const QString tab = m_watch->tabOf(ticketId); m_model.rowOf(ticketId) < 0 && !tab.isEmpty())
        changeStatus(tab);
    // Comes after changeStatus(), which clears the selection. The load started there later
    // refreshes this record, or drops it if the tab does not list it.
    setSelected(std::move(ticket));
}

void HomeScreenState::conversationPageClosed() {
    startLoad(true);
}

// The record is passed by value, because its row may be gone from the model while the request
// runs.
void HomeScreenState::startMoveUp(qint64 ticketId) {
    if (std::optional<Ticket> ticket = m_model.ticket(ticketId))
        startDetached(moveUp(std::move(*ticket)), lcInbox(), "move up");
}

void HomeScreenState::startMoveDown(qint64 ticketId) {
    if (std::optional<Ticket> ticket = m_model.ticket(ticketId))
        startDetached(moveDown(std::move(*ticket)), lcInbox(), "move down");
}

QCoro::Task<> HomeScreenState::moveUp(Ticket ticket) {
    co_await move(Move::Up, std::move(ticket));
}

QCoro::Task<> HomeScreenState::moveDown(Ticket ticket) {
    co_await move(Move::Down, std::move(ticket));
}

QCoro::Task<> HomeScreenState::move(Move direction, Ticket ticket) {
    QPointer<HomeScreenState> self(this);
    // The server decides: the first ticket may be asked to go up, the last to go down.
    auto moving = direction == Move::Up ? m_auth.api().moveUp(ticket.id)
                                        : m_auth.api().moveDown(ticket.id);
    std::optional<QString> failure = co_await failureOf(std::move(moving));
    if (!self) co_return;
    if (!failure) {
        // The server holds the order, so the new positions come with this load.
        co_await load(true);
        co_return;
    }
    // Nothing of this object is used after the dialog, so self is not checked again.
    co_await m_dialogs.showAppErrorDialog(std::move(*failure));
}
