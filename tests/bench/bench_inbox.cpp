// The inbox with 10,000 tickets in the open tab (demo server, --tickets 10000 --no-life),
// offscreen, frames rendered on the GUI thread:
// - one keystroke in the search field: the filter, the model signals and the next frame
//   (median and p99 over a scripted run of typing and erasing), with no pause before a frame;
// - the GUI thread's CPU time (CLOCK_THREAD_CPUTIME_ID) of a silent load, from the answers'
//   arrival to the end of the load (after the last model signal), when nothing changed and when
//   one ticket changed (a message sent to it, which also moves it to the top);
// - the private memory the signed-in inbox adds to the signed-out app.
// Prints figures only; never fails on a time.

#include "app_fixture.h"
#include "dialogs.h"
#include "process_measures.h"
#include "screens/chat_screen/chat_screen_state.h"
#include "screens/home_screen/home_screen_state.h"
#include "tst_devserver_harness.h"
#include "wait_for.h"

#include <QQuickItem>
#include <QGuiApplication>
#include <QQuickStyle>
#include <QSignalSpy>
#include <QThreadPool>
#include <QtQml/qqmlextensionplugin.h>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <vector>

Q_IMPORT_QML_PLUGIN(KovalinthPlugin)

namespace {

// This process's private memory once the allocator has given back what it can. The written
// pages alone are the steadier figure: library pages count as private only while no other
// process maps them, so a Qt program started beside the bench moves the whole figure.
struct Footprint {
    double privateMiB;
    double writtenMiB;
};
Footprint footprint() {
    malloc_trim(0);
    const ProcessMemory memory = processMemory();
    return {memory.privateMiB, memory.privateDirtyMiB};
}

double percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const size_t at = std::min(values.size() - 1, size_t(p * double(values.size() - 1) + 0.5));
    return values[at];
}

// Waits for `done` (events processed meanwhile); false after `ms`.
template <typename F>
bool waitUntil(F done, int ms) {
    return QTest::qWaitFor(done, ms);
}

void settle(int ms = 300) {
    QTest::qWait(ms);
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QSG_RENDER_LOOP", "basic");
    // A frame asked for is drawn as soon as the events before it are handled, not after the
    // offscreen platform's default 5 ms pause between a request and its frame: the keystroke
    // figure measures the work of a key, not that pause.
    if (!qEnvironmentVariableIsSet("QT_QPA_UPDATE_IDLE_TIME")) qputenv("QT_QPA_UPDATE_IDLE_TIME", "0");
    QGuiApplication app(argc, argv);
    QQuickStyle::setStyle(QStringLiteral("Material"));

    DevServer server;
    if (!server.start({QStringLiteral("--tickets"), QStringLiteral("10000")})) {
        std::fprintf(stderr, "bench_inbox: %s\n", qPrintable(server.error));
        return 1;
    }
    AppFixture fixture(server.origin);
    QQuickWindow* window = fixture.loadRoot();
    if (!window) return 1;
    window->resize(1280, 800);
    if (!waitUntil([&] { return fixture.find(QStringLiteral("emailField")) != nullptr; }, 20000))
        return 1;
    settle(500);
    const Footprint signedOut = footprint();

    AppUser user = waitOrThrow(fixture.auth().api().login(QString::fromLatin1(kDemoEmail),
                                                          QString::fromLatin1(kDemoPassword)));
    waitOrThrow(fixture.auth().onLogin(user));
    HomeScreenState* state = nullptr;
    if (!waitUntil([&] { return (state = window->findChild<HomeScreenState*>()) != nullptr; },
                   20000) ||
        !waitUntil([&] { return state->allTickets().rowCount() >= 10000 && !state->loading(); },
                   60000)) {
        std::fprintf(stderr, "bench_inbox: the inbox did not load\n");
        return 1;
    }
    // The measured loads are the only ones: no timer ticks in between.
    state->setIntervals(3600 * 1000, 3600 * 1000);
    settle(500);
    const Footprint signedIn = footprint();
    std::printf("tickets in the open tab: %d\n", state->allTickets().rowCount());

    // Keystrokes: type and erase a few searches, one key at a time, each to its next frame.
    QQuickItem* field = fixture.find(QStringLiteral("searchField"));
    field->forceActiveFocus();
    const QStringList searches = {QStringLiteral("maria"),  QStringLiteral("silva"),
                                  QStringLiteral("boleto"), QStringLiteral("+55 11"),
                                  QStringLiteral("joão"),   QStringLiteral("pedido"),
                                  QStringLiteral("a"),      QStringLiteral("2024"),
                                  QStringLiteral("ana costa"), QStringLiteral("entrega"),
                                  QStringLiteral("olá"),    QStringLiteral("x")};
    std::vector<double> keystrokes;
    std::vector<double> keystrokeCpu;
    QSignalSpy frames(window, &QQuickWindow::frameSwapped);
    QElapsedTimer clock;
    const auto stroke = [&](Qt::Key key, const QString& text) {
        frames.clear();
        const double cpuStart = threadCpuMs();
        clock.start();
        QTest::sendKeyEvent(QTest::Click, window, key, text, Qt::NoModifier);
        window->requestUpdate();
        if (frames.isEmpty()) frames.wait(200);
        keystrokes.push_back(double(clock.nsecsElapsed()) / 1e6);
        keystrokeCpu.push_back(threadCpuMs() - cpuStart);
    };
    while (keystrokes.size() < 240) {
        for (const QString& word : searches) {
            for (const QChar ch : word) stroke(Qt::Key_unknown, QString(ch));
            for (qsizetype i = 0; i < word.size(); ++i) stroke(Qt::Key_Backspace, QString());
        }
    }
    std::printf("keystroke, filter + model signals + frame, %zu keys: median %.2f ms, p99 %.2f ms, "
                "max %.2f ms\n",
                keystrokes.size(), percentile(keystrokes, 0.5), percentile(keystrokes, 0.99),
                percentile(keystrokes, 1.0));
    std::printf("  of which GUI thread CPU: median %.2f ms, p99 %.2f ms (the rest waits for the "
                "next frame tick)\n",
                percentile(keystrokeCpu, 0.5), percentile(keystrokeCpu, 0.99));
    settle();

    // The same queries set on the state directly, without layout or frame: the filter, the model
    // signals and the list view's handling of them.
    std::vector<double> filterCpu;
    for (const QString& word : searches) {
        for (qsizetype n = 1; n <= word.size(); ++n) {
            const double start = threadCpuMs();
            state->setQuery(word.left(n));
            filterCpu.push_back(threadCpuMs() - start);
        }
        for (qsizetype n = word.size() - 1; n >= 0; --n) {
            const double start = threadCpuMs();
            state->setQuery(word.left(n));
            filterCpu.push_back(threadCpuMs() - start);
        }
    }
    std::printf("  filter + model signals alone (no layout, no frame): median %.2f ms, p99 %.2f ms\n",
                percentile(filterCpu, 0.5), percentile(filterCpu, 0.99));
    settle();

    // Silent loads, from the answers' arrival to the end of the load.
    double answeredAt = 0;
    double endedAt = 0;
    QElapsedTimer wall;
    double wallAnswered = 0;
    double wallEnded = 0;
    QObject::connect(state, &HomeScreenState::loadAnswered, state, [&] {
        answeredAt = threadCpuMs();
        wallAnswered = double(wall.nsecsElapsed()) / 1e6;
    });
    QObject::connect(state, &HomeScreenState::loadEnded, state, [&] {
        endedAt = threadCpuMs();
        wallEnded = double(wall.nsecsElapsed()) / 1e6;
    });
    const auto silentLoad = [&](std::vector<double>& cpu, std::vector<double>& wallTimes) {
        wall.start();
        waitOrThrow(state->load(true));
        cpu.push_back(endedAt - answeredAt);
        wallTimes.push_back(wallEnded - wallAnswered);
    };
    std::vector<double> unchangedCpu, unchangedWall, changedCpu, changedWall;
    for (int i = 0; i < 30; ++i) silentLoad(unchangedCpu, unchangedWall);

    QSignalSpy moved(&state->allTickets(), &QAbstractItemModel::rowsMoved);
    QSignalSpy changed(&state->allTickets(), &QAbstractItemModel::dataChanged);
    QSignalSpy reset(&state->allTickets(), &QAbstractItemModel::modelReset);
    for (int i = 0; i < 30; ++i) {
        // A ticket from the bottom half gets a message and moves to the top of the tab.
        const int row = state->allTickets().rowCount() - 1 - i * 97;
        const qint64 id = state->allTickets().ticketAt(row).id;
        QString text = QStringLiteral("mensagem de teste %1").arg(i);
        waitOrThrow(fixture.auth().api().sendMessage(id, std::move(text)));
        silentLoad(changedCpu, changedWall);
    }
    std::printf("silent load, nothing changed (GUI thread CPU): median %.3f ms, max %.3f ms "
                "(wall %.3f ms)\n",
                percentile(unchangedCpu, 0.5), percentile(unchangedCpu, 1.0),
                percentile(unchangedWall, 0.5));
    std::printf("silent load, one ticket changed (GUI thread CPU): median %.3f ms, max %.3f ms "
                "(wall %.3f ms, reading on a worker included)\n",
                percentile(changedCpu, 0.5), percentile(changedCpu, 1.0),
                percentile(changedWall, 0.5));
    std::printf("  model signals over those loads: %lld moves, %lld data changes, %lld resets\n",
                qlonglong(moved.size()), qlonglong(changed.size()), qlonglong(reset.size()));
    std::printf("private memory: signed out %.1f MiB, inbox with 10,000 tickets %.1f MiB, "
                "increase %.1f MiB (written pages alone: +%.1f MiB)\n",
                signedOut.privateMiB, signedIn.privateMiB, signedIn.privateMiB - signedOut.privateMiB,
                signedIn.writtenMiB - signedOut.writtenMiB);
    // The first figure still holds the answer kept for a second reader of it (for a few
    // seconds, see RecentAnswers) and what the reading worker's thread holds until the thread
    // pool retires it after 30 s idle; the steady state of an attendant's day is after that.
    QTest::qWait(QThreadPool::globalInstance()->expiryTimeout() + 3000);
    const Footprint steady = footprint();
    // Ends here when asked, so that a heap profiler lists what the steady inbox holds as leaked.
    if (qEnvironmentVariableIsSet("BENCH_EXIT_AT_STEADY")) std::exit(0);
    std::printf("private memory once the reading worker has retired: %.1f MiB, increase %.1f MiB "
                "(written pages alone: +%.1f MiB)\n",
                steady.privateMiB, steady.privateMiB - signedOut.privateMiB,
                steady.writtenMiB - signedOut.writtenMiB);

    // The forward picker over the 10,000 open tickets, from the conversation beside the list:
    // from the action to the picker's first frame, and the rows it built for it.
    state->openTicket(state->allTickets().ticketAt(0).id);
    ChatScreenState* chat = nullptr;
    if (!waitUntil([&] {
            chat = window->findChild<ChatScreenState*>();
            return chat && !chat->loading() && chat->messages()->rowCount() > 0;
        }, 20000)) {
        std::fprintf(stderr, "bench_inbox: the conversation did not load\n");
        return 1;
    }
    settle(500);
    int pickerId = 0;
    double requestedMs = -1;
    QElapsedTimer pickerClock;
    QObject::connect(&fixture.dialogs(), &Dialogs::requested, &app,
                     [&](int id, int kind, const QString&, const QString&, const QVariantMap&) {
                         if (kind != Dialogs::RowPicker) return;
                         pickerId = id;
                         requestedMs = double(pickerClock.nsecsElapsed()) / 1e6;
                     });
    const Message forwarded = chat->messages()->messages().constLast();
    frames.clear();
    const double pickerCpuStart = threadCpuMs();
    pickerClock.start();
    auto forwarding = chat->forwardMessage(forwarded);
    if (!waitUntil([&] { return pickerId != 0; }, 30000)) {
        std::fprintf(stderr, "bench_inbox: the forward picker did not open\n");
        return 1;
    }
    frames.clear();
    frames.wait(2000);
    const double pickerShownMs = double(pickerClock.nsecsElapsed()) / 1e6;
    const double pickerCpu = threadCpuMs() - pickerCpuStart;
    // The picker's list: the view whose model is a model of tickets to forward to.
    int built = -1, listed = -1;
    std::function<void(QQuickItem*)> findList = [&](QQuickItem* item) {
        for (QQuickItem* child : item->childItems()) {
            const QObject* model = child->property("model").value<QObject*>();
            auto* content = child->property("contentItem").value<QQuickItem*>();
            if (model && model->inherits("ForwardTargetModel") && content) {
                listed = child->property("count").toInt();
                built = int(content->childItems().size());
            }
            findList(child);
        }
    };
    findList(window->contentItem());
    std::printf("forward picker over %d open tickets: list answered and picker asked %.1f ms, "
                "first frame %.1f ms (GUI thread CPU %.1f ms), %d rows built of %d\n",
                state->allTickets().rowCount(), requestedMs, pickerShownMs, pickerCpu, built,
                listed);
    fixture.dialogs().finish(pickerId, -1);
    waitOrThrow(std::move(forwarding));
    return 0;
}
