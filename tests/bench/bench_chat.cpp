// The conversation with 10,000 messages, one in ten a camera photo of 1 to 4 megapixels, from
// the demo server, drawn offscreen over the inbox. Prints:
// - the time from the answer's arrival (its last byte read) to the first frame that shows the
//   last rows;
// - the GUI thread's CPU time (CLOCK_THREAD_CPUTIME_ID) of a refresh that changes nothing and
//   of one that appends one message (until the list is updated, and until its frame is drawn);
// - the private memory (smaps_rollup) added to the app with the inbox shown, once the visible
//   pictures are decoded;
// - the find bar's cost per letter over the whole conversation.
// Medians of several refreshes. Prints figures only; never fails on a time.

#include "api_service.h"
#include "app_context.h"
#include "auth_state.h"
#include "screens/chat_screen/chat_screen_state.h"
#include "process_measures.h"
#include "spin.h"

#include <httplib.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <QCoroTask>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <thread>
#include <vector>

Q_IMPORT_QML_PLUGIN(KovalinthPlugin)

namespace {

constexpr int kMessages = 10000;
constexpr int kSamples = 9;

double median(std::vector<double> values) {
    if (values.empty()) return -1;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

template <typename T>
T wait(QCoro::Task<T> task) {
    return QCoro::waitFor(std::move(task));
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + "/data").toUtf8());
    qputenv("XDG_CACHE_HOME", (home.path() + "/cache").toUtf8());
    QGuiApplication app(argc, argv);
    QQuickStyle::setStyle(QStringLiteral("Material"));

    QProcess server;
    server.setProgram(QStringLiteral(KOVALINTH_DEVSERVER_PATH));
    server.setArguments({"--port", "0", "--no-life", "--messages", QString::number(kMessages)});
    server.start();
    if (!server.waitForStarted(10000)) {
        std::fprintf(stderr, "bench_chat: the server did not start\n");
        return 1;
    }
    while (!server.canReadLine() && server.waitForReadyRead(120000)) {
    }
    const QString origin = QString::fromUtf8(server.readLine()).trimmed();
    const auto stop = [&server] {
        server.terminate();
        server.waitForFinished(20000);
    };

    AppOptions options;
    options.origin = *ServerOrigin::parse(origin);
    options.preferencesPath = home.filePath(QStringLiteral("config/preferences.json"));
    options.tokenFolder = home.filePath(QStringLiteral("token"));
    options.executablePath = home.filePath(QStringLiteral("bin/kovalinth"));
    AppContext context(options);
    AuthState& auth = context.auth();

    QQmlApplicationEngine engine;
    engine.load(QUrl(QStringLiteral("qrc:/qt-project.org/imports/Kovalinth/KovalinthApp.qml")));
    auto* window = engine.rootObjects().isEmpty()
                       ? nullptr
                       : qobject_cast<QQuickWindow*>(engine.rootObjects().constFirst());
    if (!window) {
        std::fprintf(stderr, "bench_chat: no window\n");
        stop();
        return 1;
    }
    wait(auth.boot());
    AppUser user = wait(auth.api().login(QStringLiteral("ana.lima@demo.test"), QStringLiteral("demo1234")));
    wait(auth.onLogin(std::move(user)));
    const QList<Ticket> open = wait(auth.api().tickets(QStringLiteral("open")));
    const auto showcase = std::find_if(open.begin(), open.end(), [](const Ticket& t) { return t.id == 1; });
    if (showcase == open.end()) {
        std::fprintf(stderr, "bench_chat: ticket 1 not found\n");
        stop();
        return 1;
    }
    spinFor(1500);  // the inbox drawn and settled
    const double baselineMb = processMemory().privateMiB;

    // The conversation as a page over the inbox.
    QQmlComponent component(&engine);
    component.setData("import Kovalinth\nChatScreen {}", QUrl(QStringLiteral("qrc:/bench/Chat.qml")));
    QElapsedTimer clock;
    clock.start();
    double arrivedMs = -1, shownMs = -1, firstApplyCpuMs = -1;
    double cpuAtArrival = 0;
    QQuickItem* screen = nullptr;
    ChatScreenState* state = nullptr;
    QQuickItem* list = nullptr;
    bool changed = false;
    int applied = 0;
    double appliedCpu = 0;

    screen = qobject_cast<QQuickItem*>(component.createWithInitialProperties(
        {{QStringLiteral("ticket"), QVariant::fromValue(*showcase)},
         {QStringLiteral("embedded"), false}}));
    if (!screen) {
        std::fprintf(stderr, "bench_chat: %s\n", qPrintable(component.errorString()));
        stop();
        return 1;
    }
    screen->setParentItem(window->contentItem());
    screen->setSize(window->contentItem()->size());
    screen->setZ(10);
    state = screen->findChild<ChatScreenState*>(QStringLiteral("chatState"));
    list = screen->findChild<QQuickItem*>(QStringLiteral("messageList"));
    QObject::connect(state, &ChatScreenState::messagesArrived, [&] {
        if (arrivedMs < 0) {
            arrivedMs = double(clock.nsecsElapsed()) / 1e6;
            cpuAtArrival = threadCpuMs();
        }
    });
    QObject::connect(state, &ChatScreenState::messagesApplied, [&](bool didChange) {
        appliedCpu = threadCpuMs();
        changed = didChange;
        ++applied;
        if (firstApplyCpuMs < 0) firstApplyCpuMs = appliedCpu - cpuAtArrival;
    });
    double frameCpu = 0;
    int frames = 0;
    QObject::connect(window, &QQuickWindow::frameSwapped, [&] {
        frameCpu = threadCpuMs();
        ++frames;
        if (shownMs < 0 && arrivedMs >= 0 && list->property("count").toInt() == kMessages &&
            list->property("atYEnd").toBool())
            shownMs = double(clock.nsecsElapsed()) / 1e6;
    });
    if (!spinUntil([&] { return shownMs >= 0; }, 60000)) {
        std::fprintf(stderr, "bench_chat: the last rows never showed\n");
        stop();
        return 1;
    }
    const double firstFrameCpuMs = frameCpu - cpuAtArrival;

    spinFor(4000);  // the visible pictures fetched and decoded
    const double chatMb = processMemory().privateMiB;

    // A second session of the same attendant writes the appended messages, from another thread,
    // so the app's GUI thread does only the refresh.
    const QStringList hostPort = QString(origin).remove(QStringLiteral("http://")).split(QLatin1Char(':'));
    const std::string host = hostPort.value(0).toStdString();
    const int port = hostPort.value(1).toInt();
    std::string posterToken;
    {
        httplib::Client client(host, port);
        const auto login = client.Post(
            "/api/auth/login", R"({"email":"ana.lima@demo.test","password":"demo1234"})",
            "application/json");
        if (login && login->status == 200)
            posterToken = QJsonDocument::fromJson(QByteArray::fromStdString(login->body))
                              .object().value(QStringLiteral("token")).toString().toStdString();
    }

    // Refreshes started by hand, each away from the screen's own timer.
    const auto refresh = [&](bool append, double& untilApplied, double& untilFrame) {
        // Half-way between two ticks of the screen's own 3-second refresh, once whatever the
        // previous refresh set moving (the scroll bar fading out) is over.
        const int ticked = applied;
        spinUntil([&] { return applied > ticked; }, 3500);
        spinFor(1500);
        if (append) {
            std::thread poster([&] {
                httplib::Client client(host, port);
                client.Post("/api/tickets/1/messages", {{"Authorization", "Bearer " + posterToken}},
                            R"({"body":"Mensagem nova"})", "application/json");
            });
            poster.join();
        }
        const int before = applied;
        const int framesBefore = frames;
        const double start = threadCpuMs();
        state->loadMessages(true);
        spinUntil([&] { return applied > before; }, 10000);
        untilApplied = appliedCpu - start;
        if (changed) {
            spinUntil([&] { return frames > framesBefore; }, 2000);
            untilFrame = frameCpu - start;
        } else {
            untilFrame = untilApplied;
        }
        return changed;
    };

    std::vector<double> sameApplied, sameFrame, appendApplied, appendFrame;
    for (int i = 0; i < kSamples; ++i) {
        double a = 0, f = 0;
        refresh(false, a, f);
        sameApplied.push_back(a);
        sameFrame.push_back(f);
    }
    for (int i = 0; i < kSamples; ++i) {
        double a = 0, f = 0;
        if (!refresh(true, a, f)) continue;
        appendApplied.push_back(a);
        appendFrame.push_back(f);
    }

    // The find bar over the whole conversation, letter by letter (GUI CPU until the matches are
    // found and the rows signalled): the first letter folds every text once; each later one,
    // typed or erased, only compares.
    ConversationFind* find = state->find();
    find->open();
    const QString typed = QStringLiteral("mensagem");
    double firstLetterMs = 0;
    std::vector<double> letters;
    int matches = 0;
    const auto key = [&](const QString& query) {
        const double start = threadCpuMs();
        find->setQuery(query);
        const double spent = threadCpuMs() - start;
        spinFor(30);
        return spent;
    };
    for (int n = 1; n <= typed.size(); ++n) {
        const double spent = key(typed.left(n));
        if (n == 1)
            firstLetterMs = spent;
        else
            letters.push_back(spent);
        matches = std::max(matches, find->count());
    }
    for (int n = int(typed.size()) - 1; n >= 1; --n) letters.push_back(key(typed.left(n)));
    find->close();

    std::printf("Conversation of %d messages (one in ten a 1-4 MP photo), offscreen, %s\n",
                kMessages, window->rendererInterface()->graphicsApi() == QSGRendererInterface::Software
                               ? "software renderer" : "hardware renderer");
    std::printf("  answer arrived -> first frame with the last rows   %8.1f ms  (GUI CPU %.1f ms, "
                "of which reading and filling the list %.1f ms)\n",
                shownMs - arrivedMs, firstFrameCpuMs, firstApplyCpuMs);
    std::printf("  refresh, nothing changed (GUI CPU, median of %d)    %8.3f ms\n", kSamples,
                median(sameApplied));
    std::printf("  refresh, one message appended, list updated         %8.3f ms  (%zu samples)\n",
                median(appendApplied), appendApplied.size());
    std::printf("  refresh, one message appended, until its frame      %8.3f ms\n",
                median(appendFrame));
    std::printf("  private memory over the inbox, pictures decoded     %8.1f MB  (%.1f -> %.1f MB)\n",
                chatMb - baselineMb, baselineMb, chatMb);
    std::printf("  find, first letter (folds every text; GUI CPU)      %8.3f ms\n", firstLetterMs);
    std::printf("  find, each later letter typed or erased (median)    %8.3f ms  (max %.3f ms; "
                "up to %d matches of \"%s\")\n",
                median(letters), letters.empty() ? -1.0 : *std::max_element(letters.begin(), letters.end()),
                matches, qPrintable(typed));
    delete screen;
    stop();
    return 0;
}
