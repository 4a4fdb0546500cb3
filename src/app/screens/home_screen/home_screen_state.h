#pragma once
// HomeScreenState: what the inbox decides. It holds the current tab's tickets (a list model
// updated in place, seen through the search filter), the counters of the four tabs, the ticket
// open beside the list, and it loads them: when the screen opens, every 5 seconds (silently),
// and whenever the attendant or the conversation asks. Only the shown tab is fetched; the other
// tabs wait until chosen (the queue and the open tickets are kept an eye on apart, by the
// program's TicketWatch, whose unread marks the tiles show). The view (HomeScreen.qml) draws;
// this object dies with it, which is its "is the screen still shown".
//
// Loads overlap. Each remembers the tab it was started for and a sequence number; its result
// is applied only while that tab is still current and no newer load has been applied, so a late
// answer never replaces newer data, and an answer for a tab that was left is never shown under
// another. Only the latest visible load ends the progress indicator, on every path.
//
// Why the inbox lets loads overlap while the conversation runs one at a time: every inbox answer
// is the whole list of one tab, complete in itself, so the newest answer simply wins and a load
// for a tab just chosen never waits behind a slow one for the tab that was left. The
// conversation reads each answer against the previous one (its reader parses only what
// differs, and its sends and edits change the list locally), so its loads are kept in order:
// one in flight, and one more queued when something changed meanwhile.

#include "records.h"
#include "server_freshness.h"
#include "ticket_filter_model.h"
#include "ticket_list_model.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QTimer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

class AuthState;
class Dialogs;
class TicketWatch;
struct HttpResponse;

class HomeScreenState : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(QString status READ status NOTIFY statusChanged)
    Q_PROPERTY(bool inQueue READ inQueue NOTIFY statusChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(bool loadFailed READ loadFailed NOTIFY loadFailedChanged)
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    Q_PROPERTY(QAbstractItemModel* tickets READ tickets CONSTANT)
    Q_PROPERTY(ListArea listArea READ listArea NOTIFY listAreaChanged)
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY queryChanged)
    Q_PROPERTY(QVariantMap counts READ counts NOTIFY countsChanged)
    // The unread tickets of each tab that has any ({"queue": 1}), from the watch.
    Q_PROPERTY(QVariantMap unreadByTab READ unreadByTab NOTIFY unreadByTabChanged)
    // The tabs in order: {"code", "label", "icon"} of each ticket status.
    Q_PROPERTY(QVariantList tabs READ tabs CONSTANT)
    Q_PROPERTY(bool hasSelection READ hasSelection NOTIFY selectionChanged)
    Q_PROPERTY(qint64 selectedId READ selectedId NOTIFY selectionChanged)
    Q_PROPERTY(QVariant selectedTicket READ selectedTicket NOTIFY selectedTicketChanged)
    Q_PROPERTY(qreal availableWidth READ availableWidth WRITE setAvailableWidth NOTIFY
                   twoPaneChanged)
    Q_PROPERTY(bool twoPane READ twoPane NOTIFY twoPaneChanged)
    // The program's freshness line (none in tests that do not give one).
    Q_PROPERTY(ServerFreshness* freshness READ freshness CONSTANT)
public:
    // What the list area shows, tested in this order.
    enum ListArea { ProgressArea, ErrorArea, TicketsArea, EmptyArea };
    Q_ENUM(ListArea)

    static constexpr qreal kTwoPaneWidth = 900;
    static constexpr int kPollMs = 5000;
    static constexpr int kAgeRefreshMs = 10000;

    // QML: the program's AuthState and Dialogs; the loads and the timers start once the view
    // has set its properties.
    explicit HomeScreenState(QObject* parent = nullptr);
    // Tests: nothing starts until start() or a load is called.
    HomeScreenState(AuthState& auth, Dialogs& dialogs, QObject* parent = nullptr);
    ~HomeScreenState() override;

    // The screen opens: a visible load (not waited for), then the refresh timer.
    void start();
    // Tests: other periods for the refresh timer and the ages.
    void setIntervals(int pollMs, int ageRefreshMs);
    [[nodiscard]] bool polling() const { return m_pollTimer.isActive(); }
    // The refresh period now: the usual one, or longer while the server does not answer.
    [[nodiscard]] int pollInterval() const { return m_pollTimer.interval(); }
    [[nodiscard]] ServerFreshness* freshness() const { return m_freshness; }

    [[nodiscard]] const QString& status() const { return m_status; }
    [[nodiscard]] bool inQueue() const;
    [[nodiscard]] bool loading() const { return m_loading; }
    [[nodiscard]] bool loadFailed() const { return m_loadFailed; }
    [[nodiscard]] const QString& query() const { return m_query; }
    void setQuery(const QString& query);
    [[nodiscard]] QAbstractItemModel* tickets() { return &m_shown; }
    [[nodiscard]] TicketListModel& allTickets() { return m_model; }
    [[nodiscard]] TicketFilterModel& shownTickets() { return m_shown; }
    [[nodiscard]] ListArea listArea() const;
    [[nodiscard]] QString emptyText() const;
    [[nodiscard]] QVariantMap counts() const;
    [[nodiscard]] QVariantMap unreadByTab() const;
    [[nodiscard]] static QVariantList tabs();
    [[nodiscard]] const std::optional<TicketStats>& stats() const { return m_stats; }
    [[nodiscard]] bool hasSelection() const { return m_selected.has_value(); }
    [[nodiscard]] qint64 selectedId() const { return m_selected ? m_selected->id : 0; }
    [[nodiscard]] const std::optional<Ticket>& selected() const { return m_selected; }
    [[nodiscard]] QVariant selectedTicket() const;
    [[nodiscard]] qreal availableWidth() const { return m_width; }
    void setAvailableWidth(qreal width);
    [[nodiscard]] bool twoPane() const { return m_width >= kTwoPaneWidth; }

    // The counter of a tab: 0 before the first load and for an unknown code.
    Q_INVOKABLE int count(const QString& status) const;
    // Another tab: clears the selection and the rows, then a visible load. The current tab
    // does nothing.
    Q_INVOKABLE void changeStatus(const QString& status);
    // A visible load ("Atualizar", F5, pull-to-refresh, "Tentar novamente", the conversation's
    // changed()).
    Q_INVOKABLE void reload();
    // Opens a listed ticket: selected beside the list in the two-pane layout, otherwise
    // conversationRequested() for a pushed page.
    Q_INVOKABLE void openTicket(qint64 ticketId);
    // Opens the ticket `step` rows below (above, when negative) the one shown or last opened,
    // among the rows the list shows; with none of them listed, the first row (down) or the
    // last (up). Past either end nothing happens.
    Q_INVOKABLE void openAdjacent(int step);
    // The tiles show the watch's unread marks, and a notification activated opens its ticket
    // (see showWatchedTicket). QML: the program's watch, when there is one.
    void follow(TicketWatch& watch);
    // Opens a ticket the watch knows, wherever it is listed: beside the list under its tab in
    // the two-pane layout, otherwise as a page.
    void showWatchedTicket(qint64 ticketId);
    // A conversation page pushed by this screen has been closed: a silent load.
    Q_INVOKABLE void conversationPageClosed();
    Q_INVOKABLE void startMoveUp(qint64 ticketId);
    Q_INVOKABLE void startMoveDown(qint64 ticketId);

    // The load of the current tab's tickets and the counters. Never throws.
    QCoro::Task<> load(bool silent = false);
    // Asks the server to move the ticket, then a silent load; a refusal is shown in the error
    // dialog with its default title, and nothing is reloaded. Never throws.
    QCoro::Task<> moveUp(Ticket ticket);
    QCoro::Task<> moveDown(Ticket ticket);

    void classBegin() override {}
    void componentComplete() override;

Q_SIGNALS:
    void statusChanged();
    void loadingChanged();
    void loadFailedChanged();
    void queryChanged();
    void listAreaChanged();
    void countsChanged();
    void unreadByTabChanged();
    void selectionChanged();
    void selectedTicketChanged();
    void twoPaneChanged();
    // The view pushes a conversation page for `ticket` (a Ticket record).
    void conversationRequested(const QVariant& ticket);
    // A load's answers have arrived (nothing applied yet), and the load has ended. For
    // measurements and tests.
    void loadAnswered(quint64 sequence);
    void loadEnded(quint64 sequence);

private:
    enum class Move { Up, Down };
    QCoro::Task<> move(Move direction, Ticket ticket);
    void startLoad(bool silent);
    // Applies one load's results; each is empty when the one applied still holds.
    void apply(std::optional<QList<Ticket>> fresh, std::optional<TicketStats> stats,
               QList<quint64> fingerprints = {});
    void setSelected(std::optional<Ticket> ticket);
    void setLoading(bool loading);
    void setLoadFailed(bool failed);
    void noteListArea();
    // Every load's answer, good or failed, sets the refresh's pace and feeds the freshness line.
    void noteAnswer(bool good);

    AuthState& m_auth;
    Dialogs& m_dialogs;
    QPointer<TicketWatch> m_watch;
    QPointer<ServerFreshness> m_freshness;
    PollBackoff m_backoff;
    int m_usualPollMs = kPollMs;
    bool m_answering = false;  // telling m_freshness of this list's own answer

    QString m_status = QStringLiteral("open");
    TicketListModel m_model;
    TicketFilterModel m_shown;
    std::optional<TicketStats> m_stats;
    std::optional<Ticket> m_selected;
    qint64 m_lastOpened = 0;  // the last ticket openTicket() showed, in either layout
    bool m_loading = true;
    bool m_loadFailed = false;
    QString m_query;
    qreal m_width = 0;
    ListArea m_lastArea = ProgressArea;

    quint64 m_issued = 0;          // sequence number of the latest load started
    quint64 m_applied = 0;         // of the latest load applied
    quint64 m_latestVisible = 0;   // of the latest visible load started
    // The tickets answer the rows were last brought to, with its tab: an equal answer needs no
    // reading.
    // The list applied last: its tab, its ETag (sent back as a validator) and its digest (an
    // answer without ETag is compared by it instead of by its bytes).
    QString m_appliedStatus;
    QByteArray m_appliedTag;
    QByteArray m_appliedDigest;
    QByteArray m_statsTag;  // of the counters applied last

    QTimer m_pollTimer;
    QTimer m_ageTimer;
};
