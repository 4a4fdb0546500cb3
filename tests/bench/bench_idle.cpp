// The signed-in app at rest, against the demo server with its simulated clientele on
// (--tickets 1000 --messages 5000), on the platform the environment names (xcb under Xvfb in
// ./run bench, else offscreen):
// - the private memory of the app with the inbox and the 5,000-message conversation open, drawn
//   by the renderer the program chooses for this machine, beside a bare Qt Quick window's
//   measured alone, with Qt's default renderer and with the software one (all from /proc);
// - the processor time the app takes while nobody touches it, as a share of one core: with the
//   conversation shown, with the window minimised and with it hidden in the tray (polls go on),
//   with the frames the window drew meanwhile (./run bench gives the X server a window manager,
//   so that a minimised window is iconified as on a desktop).
// Prints figures only; never fails on a time. IDLE_SECONDS shortens the idle windows (60 s).
// The bench process holds the app as a test fixture does; its few extra pages are counted.

#include "app_fixture.h"
#include "renderer_choice.h"
#include "ticket_watch.h"
#include "process_measures.h"
#include "screens/chat_screen/chat_screen_state.h"
#include "screens/home_screen/home_screen_state.h"
#include "tst_devserver_harness.h"
#include "wait_for.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QSignalSpy>
#include <QSGRendererInterface>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <malloc.h>
#include <sys/resource.h>

#include <cstdio>

Q_IMPORT_QML_PLUGIN(KovalinthPlugin)

namespace {

double processCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

struct Idle {
    double share = 0;  // of one core, in %
    int frames = 0;    // frames the window drew meanwhile
};

// The share of one core this process used over `seconds` of idling, and the frames drawn.
Idle idleOver(QQuickWindow* window, int seconds) {
    Idle idle;
    const QMetaObject::Connection counting =
        QObject::connect(window, &QQuickWindow::frameSwapped, [&idle] { ++idle.frames; });
    const double start = processCpuSeconds();
    // An event loop that sleeps until its timer (QTest::qWait wakes every few milliseconds).
    QEventLoop loop;
    QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
    loop.exec();
    idle.share = (processCpuSeconds() - start) / double(seconds) * 100.0;
    QObject::disconnect(counting);
    return idle;
}

// A bare Qt Quick window's memory once it has drawn its first frame, with Qt's default renderer
// or the software one, measured before the app has a window (so no renderer's pages are shared
// with it).
ProcessMemory bareWindowMemory(bool software) {
    QProcess bare;
    if (software) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QUICK_BACKEND"), QStringLiteral("software"));
        bare.setProcessEnvironment(environment);
    }
    bare.start(QStringLiteral(KOVALINTH_BARE_PATH), {});
    if (!bare.waitForStarted(10000)) return {};
    QByteArray out;
    while (!out.contains("first-frame") && bare.waitForReadyRead(20000)) out += bare.readAll();
    QTest::qWait(2000);  // as long as the app settles
    const ProcessMemory memory = processMemory(QString::number(bare.processId()));
    bare.kill();
    bare.waitForFinished();
    return memory;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QSG_RENDER_LOOP", "basic");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Before the app has a window.
    const ProcessMemory bareMemory = bareWindowMemory(false);
    const ProcessMemory bareSoftwareMemory = bareWindowMemory(true);
    QGuiApplication app(argc, argv);
    chooseRendering();
    const int seconds = qEnvironmentVariableIntValue("IDLE_SECONDS") > 0
                            ? qEnvironmentVariableIntValue("IDLE_SECONDS")
                            : 60;

    DevServer server;
    if (!server.start({QStringLiteral("--tickets"), QStringLiteral("1000"),
                       QStringLiteral("--messages"), QStringLiteral("5000"),
                       QStringLiteral("--life")})) {
        std::fprintf(stderr, "bench_idle: %s\n", qPrintable(server.error));
        return 1;
    }
    AppFixture fixture(server.origin);
    QQuickWindow* window = fixture.loadRoot();
    if (!window) return 1;
    window->resize(1280, 800);
    AppUser user = waitOrThrow(fixture.auth().api().login(QString::fromLatin1(kDemoEmail),
                                                          QString::fromLatin1(kDemoPassword)));
    waitOrThrow(fixture.auth().onLogin(user));
    // The program watches the queue and the open tickets for notifications; IDLE_WATCH=0
    // measures without it.
    const bool watching = qEnvironmentVariable("IDLE_WATCH") != QLatin1String("0");
    double firstWatchSeconds = 0;
    if (watching) {
        // The watch's first poll reads the messages of every ticket whose newest moment the
        // attendant has not seen (all of them on a first use): a burst once at sign-in, timed
        // here and kept out of the figures at rest.
        QElapsedTimer firstPoll;
        firstPoll.start();
        TicketWatch& watch = fixture.context().watch();
        QSignalSpy ended(&watch, &TicketWatch::pollEnded);
        watch.start(user);
        if (!QTest::qWaitFor([&ended] { return ended.count() > 0; }, 600000)) {
            std::fprintf(stderr, "bench_idle: the watch's first poll did not end\n");
            return 1;
        }
        firstWatchSeconds = double(firstPoll.elapsed()) / 1000.0;
    }
    HomeScreenState* home = nullptr;
    ChatScreenState* chat = nullptr;
    if (!QTest::qWaitFor([&] { return (home = window->findChild<HomeScreenState*>()) != nullptr; },
                         20000) ||
        !QTest::qWaitFor([&] { return home->allTickets().rowCount() > 0 && !home->loading(); },
                         60000)) {
        std::fprintf(stderr, "bench_idle: the inbox did not load\n");
        return 1;
    }
    home->openTicket(1);
    if (!QTest::qWaitFor(
            [&] {
                chat = window->findChild<ChatScreenState*>();
                return chat && !chat->loading() && chat->messages()->rowCount() >= 5000;
            },
            60000)) {
        std::fprintf(stderr, "bench_idle: the conversation did not load\n");
        return 1;
    }
    QTest::qWait(2000);
    malloc_trim(0);
    const ProcessMemory appMemory = processMemory();
    const bool software =
        window->rendererInterface()->graphicsApi() == QSGRendererInterface::Software;
    std::printf("platform %s, %s renderer: %d tickets in the open tab, %d messages in the "
                "conversation\n",
                qPrintable(QGuiApplication::platformName()), software ? "software" : "hardware",
                home->allTickets().rowCount(), chat->messages()->rowCount());
    // The bench maps the Qt libraries itself, so their pages are shared with a bare window and
    // not among its private ones; resident memory counts them whoever else maps them.
    std::printf("memory of the app signed in: private %.1f MiB, resident %.1f MiB\n",
                appMemory.privateMiB, appMemory.residentMiB);
    const auto beside = [&appMemory](const char* which, const ProcessMemory& bare) {
        const auto ratio = [](double app, double other) { return other > 0 ? app / other : 0.0; };
        std::printf("  bare window alone, %s: private %.1f MiB, resident %.1f MiB; the app is "
                    "%.2fx its private, %.2fx its resident memory\n",
                    which, bare.privateMiB, bare.residentMiB,
                    ratio(appMemory.privateMiB, bare.privateMiB),
                    ratio(appMemory.residentMiB, bare.residentMiB));
    };
    beside("Qt's default renderer", bareMemory);
    beside("software renderer", bareSoftwareMemory);
    // Ends here when asked, so that a heap profiler lists what the app at rest holds as leaked.
    if (qEnvironmentVariableIsSet("BENCH_EXIT_AT_STEADY")) std::exit(0);

    if (watching)
        std::printf("ticket watch on: its first poll after sign-in took %.1f s\n",
                    firstWatchSeconds);
    else
        std::printf("ticket watch off (IDLE_WATCH=0)\n");
    const Idle shown = idleOver(window, seconds);
    std::printf("idle, conversation shown, polls running: %.2f %% of one core over %d s, "
                "%d frames\n",
                shown.share, seconds, shown.frames);
    window->showMinimized();
    // Without a window manager (a bare Xvfb) the window is never iconified and keeps drawing:
    // the figure is then named for what it measured.
    QTest::qWait(500);
    const bool minimised = !window->isExposed();
    const Idle minimisedIdle = idleOver(window, seconds);
    std::printf("idle, window minimised%s, polls running: %.2f %% of one core over %d s, "
                "%d frames\n",
                minimised ? "" : " (no window manager: still drawn)", minimisedIdle.share,
                seconds, minimisedIdle.frames);
    // Kept in the tray: the window is hidden, as closing it with the tray on does.
    window->hide();
    const Idle hidden = idleOver(window, seconds);
    std::printf("idle, window hidden in the tray, polls running: %.2f %% of one core over %d s, "
                "%d frames\n",
                hidden.share, seconds, hidden.frames);
    std::fflush(stdout);
    return 0;
}
