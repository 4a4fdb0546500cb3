// The soak: the whole program, offscreen, signed in against the demo server with its faults on
// (slow answers, 500s, bodies cut short, HTML in place of JSON, connections dropped) and a busy
// clientele, worked like an attendant works it for some minutes: texts sent through the
// conversation's composer every few seconds, tickets switched, waiting tickets accepted, messages
// reacted to and edited. Then it reports:
//
// - every text it sent: on the server exactly once, or given back to its ticket's composer.
//   A text given back that the server stored anyway (the fault broke the answer after the message
//   was kept) is counted apart, and never sent again. Lost (neither) and doubled (twice on the
//   server) texts are faults.
// - GUI-thread stalls over 50 ms (count and worst), from a 10 ms timer's lateness;
// - resident memory each minute and its slope after the first two minutes;
// - open file descriptors and sockets at the start and at the end.
//
//   kovalinth-soak [--minutes N] [--short]
//
// --short is the test suite's run: it checks crashes (the process's end), lost and doubled texts
// and freezes (a stall over 1 s), and prints no slope. Exits 1 on a fault.

#include "app_fixture.h"
#include "ticket_watch.h"
#include "process_measures.h"
#include "screens/chat_screen/chat_screen_state.h"
#include "screens/chat_screen/draft_store.h"
#include "screens/home_screen/home_screen_state.h"
#include "screens/home_screen/ticket_list_model.h"
#include "tst_devserver_harness.h"
#include "wait_for.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QQuickStyle>
#include <QRandomGenerator>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <map>

Q_IMPORT_QML_PLUGIN(KovalinthPlugin)

namespace {

struct Options {
    int minutes = 30;
    bool shortRun = false;
};

struct SentText {
    qint64 ticketId = 0;
    bool givenBack = false;
};

// Late ticks of a 10 ms timer: the GUI thread was busy elsewhere for that long.
class StallWatch : public QObject {
public:
    StallWatch() {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(10);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            const qint64 gap = m_clock.restart();
            const qint64 stall = gap - 10;
            if (stall > 50) {
                ++count;
                worst = std::max(worst, stall);
            }
        });
        m_clock.start();
        m_timer.start();
    }
    int count = 0;
    qint64 worst = 0;

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
};

struct Descriptors {
    int files = 0;
    int sockets = 0;
};

Descriptors openDescriptors() {
    Descriptors d;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString& name : fds.entryList(QDir::System | QDir::Files | QDir::NoDotAndDotDot)) {
        ++d.files;
        // A socket's link reads "socket:[inode]"; readlink, not QFileInfo, which would resolve
        // it against the folder.
        char target[64] = {};
        const QByteArray path = fds.filePath(name).toLocal8Bit();
        if (::readlink(path.constData(), target, sizeof target - 1) > 0 &&
            qstrncmp(target, "socket:", 7) == 0)
            ++d.sockets;
    }
    return d;
}

// Least-squares slope of y over x.
double slope(const QList<std::pair<double, double>>& points) {
    if (points.size() < 2) return 0;
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (const auto& [x, y] : points) {
        sx += x;
        sy += y;
        sxx += x * x;
        sxy += x * y;
    }
    const double n = double(points.size());
    const double d = n * sxx - sx * sx;
    return d == 0 ? 0 : (n * sxy - sx * sy) / d;
}

class Soak {
public:
    Soak(AppFixture& app, QQuickWindow& window, HomeScreenState& home)
        : m_app(app), m_window(window), m_home(home) {}

    void step() {
        const quint32 roll = m_random.bounded(20);
        if (roll < 11) {
            send();
        } else if (roll < 15) {
            switchTicket();
        } else if (roll < 16) {
            acceptFromQueue();
        } else if (roll < 18) {
            react();
        } else {
            edit();
        }
    }

    std::map<QString, SentText> sent;
    int switches = 0, accepts = 0, reactions = 0, edits = 0, hungSends = 0;

private:
    ChatScreenState* chat() { return m_window.findChild<ChatScreenState*>(); }

    bool settled(ChatScreenState* state, int ms = 30000) {
        return QTest::qWaitFor([state] { return !state->loading(); }, ms);
    }

    QString nextText(const char* kind) {
        return QStringLiteral("soak %1 %2 %3")
            .arg(QString::fromLatin1(kind))
            .arg(++m_counter, 5, 10, QLatin1Char('0'))
            .arg(m_random.generate() % 100000);
    }

    // The composer's text for `ticketId` once the send has ended: on screen, or in its draft.
    QString composerText(ChatScreenState* state, qint64 ticketId) {
        if (state && state->ticket().id == ticketId) return state->composer()->text();
        return m_app.context().drafts().stored(ticketId).text;
    }

    void submit(ChatScreenState* state, const QString& text) {
        const qint64 ticketId = state->ticket().id;
        state->composer()->setText(text);
        state->startSend();
        // Every request ends within the 30 s inactivity time-out; a send still going after 90 s
        // hangs.
        if (!QTest::qWaitFor([state] { return !state->composer()->sending(); }, 90000)) ++hungSends;
        const bool givenBack = composerText(state, ticketId).trimmed() == text;
        sent[text] = {ticketId, givenBack};
        if (qEnvironmentVariableIsSet("SOAK_VERBOSE"))
            std::printf("    sent \"%s\" to %lld (shown %lld): %s\n", qPrintable(text),
                        static_cast<long long>(ticketId), static_cast<long long>(state->ticket().id),
                        givenBack ? "given back" : "accepted");
        // Given back: the soak gives up on it as an attendant would, leaving the reply or edit
        // it was for (or the next text would go as that edit) and clearing the field.
        if (givenBack) {
            state->composer()->closeContext();
            state->composer()->setText(QString());
        }
    }

    ChatScreenState* openConversation() {
        ChatScreenState* state = chat();
        if (!state || !state->open() || state->loading()) return nullptr;
        return state;
    }

    void send() {
        if (ChatScreenState* state = openConversation()) submit(state, nextText("text"));
    }

    void edit() {
        ChatScreenState* state = openConversation();
        if (!state) return;
        const QList<Message>& messages = state->messages()->messages();
        for (qsizetype i = messages.size() - 1; i >= 0 && i >= messages.size() - 10; --i) {
            const Message& message = messages[i];
            if (!message.isSent() || !state->mayChange(message) || !message.body) continue;
            if (!sent.count(*message.body)) continue;  // only the soak's own texts
            const QString old = *message.body;
            const QString replacement = nextText("edit");
            state->startEdit(message);
            submit(state, replacement);
            // Once the edit is stored the old text is gone from the server: the new one counts.
            editedInto.insert(old, replacement);
            ++edits;
            return;
        }
    }

    void react() {
        ChatScreenState* state = openConversation();
        if (!state || state->messages()->messages().isEmpty()) return;
        const Message last = state->messages()->messages().constLast();
        if (last.isSystem()) return;
        QString emoji = QStringLiteral("👍");
        waitOrThrowQuietly(state->react(last, emoji));
        ++reactions;
    }

    void switchTicket() {
        QList<qint64> open;
        const TicketListModel& tickets = m_home.allTickets();
        for (int row = 0; row < tickets.rowCount(); ++row) {
            const Ticket& ticket = tickets.ticketAt(row);
            if (ticket.status == QLatin1String("open") && ticket.user_id == m_userId)
                open << ticket.id;
        }
        if (open.isEmpty()) return;
        m_home.openTicket(open[int(m_random.bounded(quint32(open.size())))]);
        QTest::qWait(300);
        if (ChatScreenState* state = chat()) settled(state);
        ++switches;
    }

    void acceptFromQueue() {
        m_home.changeStatus(QStringLiteral("queue"));
        (void)QTest::qWaitFor([this] { return !m_home.loading(); }, 30000);
        const TicketListModel& tickets = m_home.allTickets();
        qint64 waiting = 0;
        for (int row = 0; row < tickets.rowCount() && !waiting; ++row)
            if (tickets.ticketAt(row).status == QLatin1String("queue")) waiting = tickets.ticketAt(row).id;
        if (waiting) {
            m_home.openTicket(waiting);
            QTest::qWait(300);
            if (ChatScreenState* state = chat(); state && settled(state) &&
                                                 state->ticket().id == waiting) {
                waitOrThrowQuietly(state->workflow()->accept());
                ++accepts;
            }
        }
        m_home.changeStatus(QStringLiteral("open"));
        (void)QTest::qWaitFor([this] { return !m_home.loading(); }, 30000);
    }

    template <typename T>
    static void waitOrThrowQuietly(QCoro::Task<T> task) {
        try {
            waitOrThrow(std::move(task));
        } catch (...) {
        }
    }

public:
    qint64 m_userId = 0;
    // Texts the soak edited, and what into (an edit can be edited again).
    QHash<QString, QString> editedInto;

private:
    AppFixture& m_app;
    QQuickWindow& m_window;
    HomeScreenState& m_home;
    QRandomGenerator m_random{20261214};
    int m_counter = 0;
};

// The soak's texts on the server, read with retries past the faults.
std::optional<QJsonArray> serverMessages(Http& http, qint64 ticketId) {
    for (int attempt = 0; attempt < 50; ++attempt) {
        const Reply reply = http.get(QStringLiteral("/api/tickets/%1/messages").arg(ticketId));
        if (reply.status == 200 && reply.jsonOk && reply.json.isArray()) return reply.array();
        QTest::qWait(100);
    }
    return std::nullopt;
}

// Whether `text` was edited (maybe through further edits) into a text the server holds.
bool replacedOnServer(const QHash<QString, QString>& editedInto,
                      const QHash<QString, int>& onServer, QString text) {
    for (int depth = 0; depth < 1000 && editedInto.contains(text); ++depth) {
        text = editedInto.value(text);
        if (onServer.value(text) > 0) return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QSG_RENDER_LOOP", "basic");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QQuickStyle::setStyle(QStringLiteral("Material"));
    Options options;
    const QStringList arguments = QCoreApplication::arguments();
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        if (arguments[i] == QLatin1String("--minutes") && i + 1 < arguments.size())
            options.minutes = std::max(1, arguments[++i].toInt());
        else if (arguments[i] == QLatin1String("--short"))
            options.shortRun = true;
    }

    DevServer server;
    if (!server.start({QStringLiteral("--life"), QStringLiteral("--delay-ms"), QStringLiteral("40"),
                       QStringLiteral("--fail-rate"), QStringLiteral("0.04"),
                       QStringLiteral("--truncate-rate"), QStringLiteral("0.03"),
                       QStringLiteral("--garbage-rate"), QStringLiteral("0.03"),
                       QStringLiteral("--drop-rate"), QStringLiteral("0.03")})) {
        std::fprintf(stderr, "soak: %s\n", qPrintable(server.error));
        return 1;
    }
    AppFixture app(server.origin);
    app.dialogs().setPresenter([&app](const DialogRequest& request) {
        if (qEnvironmentVariableIsSet("SOAK_VERBOSE"))
            std::printf("    dialog: %s\n", qPrintable(request.message));
        app.dialogs().finish(request.id, {});
    });
    QQuickWindow* window = app.loadRoot();
    if (!window) return 1;
    window->resize(1280, 800);

    std::optional<AppUser> user;
    for (int attempt = 0; attempt < 30 && !user; ++attempt) {
        try {
            QString email = QString::fromLatin1(kDemoEmail);
            QString password = QString::fromLatin1(kDemoPassword);
            user = waitOrThrow(app.auth().api().login(email, password));
        } catch (...) {
            QTest::qWait(200);
        }
    }
    if (!user) {
        std::fprintf(stderr, "soak: could not sign in\n");
        return 1;
    }
    waitOrThrow(app.auth().onLogin(*user));
    // The watch of the queue and the open tickets runs as in the program.
    app.context().watch().start(*user);
    HomeScreenState* home = nullptr;
    if (!QTest::qWaitFor([&] { return (home = window->findChild<HomeScreenState*>()) != nullptr; },
                         20000) ||
        !QTest::qWaitFor([&] { return home->allTickets().rowCount() > 0; }, 120000)) {
        std::fprintf(stderr, "soak: the inbox did not load\n");
        return 1;
    }
    home->openTicket(1);
    QTest::qWait(1000);

    Soak soak(app, *window, *home);
    soak.m_userId = user->id;
    StallWatch stalls;
    const Descriptors startDescriptors = openDescriptors();
    QList<std::pair<double, double>> memory;  // minute, resident MiB
    QElapsedTimer clock;
    clock.start();
    const qint64 end = qint64(options.minutes) * 60000;
    int minute = 0;
    std::printf("soak: %d minute(s) against %s\n", options.minutes, qPrintable(server.origin));
    std::fflush(stdout);
    while (clock.elapsed() < end) {
        soak.step();
        QTest::qWait(int(1500 + QRandomGenerator::global()->bounded(2500)));
        if (clock.elapsed() >= qint64(minute + 1) * 60000) {
            ++minute;
            malloc_trim(0);
            const double resident = processMemory().residentMiB;
            memory.append({double(minute), resident});
            std::printf("  minute %2d: resident %.1f MiB, %zu texts sent, stalls %d (worst %lld ms)\n",
                        minute, resident, soak.sent.size(), stalls.count,
                        static_cast<long long>(stalls.worst));
            std::fflush(stdout);
        }
    }
    // Let the last sends and polls end before counting.
    QTest::qWait(3000);
    const Descriptors endDescriptors = openDescriptors();

    // Count each text on the server.
    Http http(server.origin);
    // A faulty answer may still say 200 (an HTML page, a body cut short): signed in means a
    // token came back.
    for (int attempt = 0; attempt < 50 && http.token.isEmpty(); ++attempt) {
        http.login();
        if (http.token.isEmpty()) QTest::qWait(100);
    }
    QSet<qint64> tickets;
    for (const auto& [text, record] : soak.sent) tickets.insert(record.ticketId);
    QHash<QString, int> onServer;
    int unreadable = 0;
    for (const qint64 ticketId : std::as_const(tickets)) {
        const std::optional<QJsonArray> messages = serverMessages(http, ticketId);
        if (!messages) {
            ++unreadable;
            continue;
        }
        for (const QJsonValue& value : *messages) {
            const QString body = value.toObject().value(QStringLiteral("body")).toString();
            if (body.startsWith(QLatin1String("soak "))) onServer[body] += 1;
        }
    }
    int delivered = 0, givenBack = 0, storedAndGivenBack = 0, lost = 0, doubled = 0, replaced = 0;
    for (const auto& [text, record] : soak.sent) {
        const int copies = onServer.value(text);
        if (copies > 1) {
            ++doubled;
            std::printf("  doubled: \"%s\" (%d copies)\n", qPrintable(text), copies);
        } else if (record.givenBack) {
            ++(copies == 1 ? storedAndGivenBack : givenBack);
        } else if (copies == 1) {
            ++delivered;
        } else if (replacedOnServer(soak.editedInto, onServer, text)) {
            ++replaced;  // edited later into another of the soak's texts
        } else {
            ++lost;
            std::printf("  lost: \"%s\" in ticket %lld\n", qPrintable(text),
                        static_cast<long long>(record.ticketId));
        }
    }

    std::printf("\nsoak over %d minute(s)\n", options.minutes);
    std::printf("  texts sent %zu: delivered once %d, given back %d, stored and given back %d, "
                "edited away %d, lost %d, doubled %d\n",
                soak.sent.size(), delivered, givenBack, storedAndGivenBack, replaced, lost, doubled);
    std::printf("  switches %d, accepts %d, reactions %d, edits %d, sends that never ended %d\n",
                soak.switches, soak.accepts, soak.reactions, soak.edits, soak.hungSends);
    std::printf("  GUI-thread stalls over 50 ms: %d, worst %lld ms\n", stalls.count,
                static_cast<long long>(stalls.worst));
    std::printf("  open descriptors %d -> %d, sockets %d -> %d\n", startDescriptors.files,
                endDescriptors.files, startDescriptors.sockets, endDescriptors.sockets);
    if (!options.shortRun) {
        QList<std::pair<double, double>> settledMemory;
        for (const auto& point : memory)
            if (point.first > 2) settledMemory.append(point);
        std::printf("  resident memory slope after minute 2: %.2f MiB per 10 minutes\n",
                    slope(settledMemory) * 10);
    }
    if (unreadable) std::printf("  tickets the check could not read: %d\n", unreadable);
    std::fflush(stdout);

    // Under the sanitizers every step takes several times as long and the figures say nothing
    // of the program's pace: a long stall is printed above, not taken as a freeze.
#if defined(__SANITIZE_ADDRESS__)
    const bool froze = false;
#else
    const bool froze = stalls.worst > 1000;
#endif
    const bool failed = lost > 0 || doubled > 0 || unreadable > 0 || soak.hungSends > 0 ||
                        (options.shortRun && froze);
    return failed ? 1 : 0;
}
