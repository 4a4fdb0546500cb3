// Start-up benchmark: starts the app (signed out, against a server that is never asked) and a
// bare Qt Quick window the same way, several times each, and prints the median time to the
// first frame and to the sign-in screen, and the private memory (smaps_rollup) at that point,
// side by side with their ratios. Prints figures; never fails on a time.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

struct Run {
    double firstFrameMs = -1;
    double shownMs = -1;
    double privateKb = -1;
};

double privateKb(qint64 pid) {
    QFile file(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
    if (!file.open(QIODevice::ReadOnly)) return -1;
    double total = 0;
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.startsWith("Private_Clean:") || line.startsWith("Private_Dirty:"))
            total += line.simplified().split(' ').value(1).toDouble();
    }
    return total;
}

Run runOnce(const QString& program, const QStringList& args) {
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.path() + QStringLiteral("/data"));
    env.insert(QStringLiteral("KOVALINTH_TOKEN_DIR"), home.path() + QStringLiteral("/token"));
    env.insert(QStringLiteral("KOVALINTH_STARTUP_MARKERS"), QStringLiteral("1"));
    env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));

    QProcess process;
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    Run run;
    QElapsedTimer clock;
    clock.start();
    process.start(program, args);
    QByteArray seen;
    while (clock.elapsed() < 20000 && run.shownMs < 0) {
        if (!process.waitForReadyRead(100) && process.state() == QProcess::NotRunning) break;
        seen += process.readAllStandardOutput();
        if (run.firstFrameMs < 0 && seen.contains("first-frame\n"))
            run.firstFrameMs = double(clock.nsecsElapsed()) / 1e6;
        if (seen.contains("signin-shown\n")) run.shownMs = double(clock.nsecsElapsed()) / 1e6;
    }
    if (run.shownMs >= 0) {
        // Let the frame settle before reading the memory.
        QThread::msleep(300);
        run.privateKb = privateKb(process.processId());
    }
    process.kill();
    process.waitForFinished(5000);
    return run;
}

double median(std::vector<double> values) {
    values.erase(std::remove_if(values.begin(), values.end(), [](double v) { return v < 0; }),
                 values.end());
    if (values.empty()) return -1;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QString appPath = QStringLiteral(KOVALINTH_APP_PATH);
    const QString barePath = QStringLiteral(KOVALINTH_BARE_PATH);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 7;

    std::vector<double> appFirst, appShown, appMem, bareFirst, bareShown, bareMem;
    runOnce(barePath, {});  // warm the file cache for both binaries' libraries
    runOnce(appPath, {QStringLiteral("--server"), QStringLiteral("http://127.0.0.1:9")});
    for (int i = 0; i < rounds; ++i) {
        const Run bare = runOnce(barePath, {});
        const Run app = runOnce(appPath, {QStringLiteral("--server"), QStringLiteral("http://127.0.0.1:9")});
        bareFirst.push_back(bare.firstFrameMs);
        bareShown.push_back(bare.shownMs);
        bareMem.push_back(bare.privateKb);
        appFirst.push_back(app.firstFrameMs);
        appShown.push_back(app.shownMs);
        appMem.push_back(app.privateKb);
    }

    auto row = [](const char* what, double app, double bare, const char* unit) {
        std::printf("%-34s %10.1f %s %10.1f %s   ratio %.2fx\n", what, app, unit, bare, unit,
                    bare > 0 ? app / bare : 0.0);
    };
    std::printf("start-up (median of %d, offscreen)     app           bare window\n", rounds);
    row("cold start to first frame", median(appFirst), median(bareFirst), "ms");
    row("cold start to sign-in screen shown", median(appShown), median(bareShown), "ms");
    row("private memory at sign-in screen", median(appMem) / 1024, median(bareMem) / 1024, "MiB");
    return 0;
}
