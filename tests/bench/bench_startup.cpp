// Start-up benchmark: starts the app (signed out, against a server that is never asked) and a
// bare Qt Quick window the same way, several times each and in turns, and prints the median time
// from launch to each start-up phase, to the first frame and to the sign-in screen, and the
// private memory (smaps_rollup) once the sign-in screen is shown, side by side with their
// ratios. Prints figures; never fails on a time.
//
//   bench_startup [--rounds N] [--platform offscreen|xcb] [--keychain]
//
// The platform plugin is passed on to both programs (xcb needs DISPLAY). --keychain lets the app
// use the system keychain over the session bus of the environment (DBUS_SESSION_BUS_ADDRESS; the
// caller provides a private one) instead of a token folder, so its look-up counts.

#include <QCoreApplication>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

struct Options {
    int rounds = 7;
    QString platform = QStringLiteral("offscreen");
    bool keychain = false;
};

struct Run {
    QMap<QString, double> phaseMs;  // since launch
    double privateKb = -1;

    [[nodiscard]] double at(const char* phase) const {
        return phaseMs.value(QString::fromLatin1(phase), -1);
    }
};

double steadyMs() {
    return std::chrono::duration<double, std::milli>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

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

// Reads "<phase> <steady ms>" lines into `run`, relative to `launchMs`.
void readMarkers(const QByteArray& output, double launchMs, Run& run) {
    for (const QByteArray& line : output.split('\n')) {
        const QList<QByteArray> parts = line.trimmed().split(' ');
        if (parts.size() != 2) continue;
        bool ok = false;
        const double ms = parts[1].toDouble(&ok);
        if (ok && !run.phaseMs.contains(QString::fromLatin1(parts[0])))
            run.phaseMs.insert(QString::fromLatin1(parts[0]), ms - launchMs);
    }
}

Run runOnce(const QString& program, const QStringList& args, const Options& options) {
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), options.platform);
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.path() + QStringLiteral("/data"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home.path() + QStringLiteral("/cache"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
    env.insert(QStringLiteral("KOVALINTH_STARTUP_MARKERS"), QStringLiteral("1"));
    if (options.keychain) {
        env.remove(QStringLiteral("KOVALINTH_TOKEN_DIR"));
    } else {
        env.insert(QStringLiteral("KOVALINTH_TOKEN_DIR"), home.path() + QStringLiteral("/token"));
        env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    }

    QProcess process;
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.setStandardErrorFile(QProcess::nullDevice());
    Run run;
    const double launchMs = steadyMs();
    process.start(program, args);
    QByteArray seen;
    while (steadyMs() - launchMs < 20000 && run.at("signin-shown") < 0) {
        if (!process.waitForReadyRead(100) && process.state() == QProcess::NotRunning) break;
        seen += process.readAllStandardOutput();
        readMarkers(seen, launchMs, run);
    }
    if (run.at("signin-shown") >= 0) {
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

double medianAt(const std::vector<Run>& runs, const char* phase) {
    std::vector<double> values;
    for (const Run& run : runs) values.push_back(run.at(phase));
    return median(values);
}

Options parse(const QStringList& args) {
    Options options;
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--rounds") && i + 1 < args.size())
            options.rounds = std::max(1, args[++i].toInt());
        else if (args[i] == QLatin1String("--platform") && i + 1 < args.size())
            options.platform = args[++i];
        else if (args[i] == QLatin1String("--keychain"))
            options.keychain = true;
        else if (args[i].toInt() > 0)  // the old form: the number of rounds alone
            options.rounds = args[i].toInt();
    }
    return options;
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const Options options = parse(app.arguments());
    const QString appPath = QStringLiteral(KOVALINTH_APP_PATH);
    const QString barePath = QStringLiteral(KOVALINTH_BARE_PATH);
    const QStringList appArgs = {QStringLiteral("--server"), QStringLiteral("http://127.0.0.1:9")};

    // Warm the file cache for both programs' libraries, then run them in turns.
    runOnce(barePath, {}, options);
    runOnce(appPath, appArgs, options);
    std::vector<Run> apps, bares;
    for (int i = 0; i < options.rounds; ++i) {
        bares.push_back(runOnce(barePath, {}, options));
        apps.push_back(runOnce(appPath, appArgs, options));
    }

    const QByteArray setting =
        (options.platform + (options.keychain ? QStringLiteral(", session bus and keychain")
                                              : QStringLiteral(", token folder, no bus")))
            .toUtf8();
    std::printf("start-up (median of %d, %s)%*s app           bare window\n", options.rounds,
                setting.constData(), std::max(1, 26 - int(setting.size())), "");
    auto row = [](const char* what, double app, double bare, const char* unit) {
        if (bare > 0 && app > 0)
            std::printf("%-34s %10.1f %s %10.1f %s   ratio %.2fx\n", what, app, unit, bare, unit,
                        app / bare);
        else if (app > 0)
            std::printf("%-34s %10.1f %s %13s\n", what, app, unit, "-");
    };
    row("cold start to first frame", medianAt(apps, "first-frame"), medianAt(bares, "first-frame"),
        "ms");
    row("cold start to sign-in screen shown", medianAt(apps, "signin-shown"),
        medianAt(bares, "signin-shown"), "ms");
    std::vector<double> appMem, bareMem;
    for (const Run& run : apps) appMem.push_back(run.privateKb);
    for (const Run& run : bares) bareMem.push_back(run.privateKb);
    row("private memory at sign-in screen", median(appMem) / 1024, median(bareMem) / 1024, "MiB");

    // Every phase either program marked, in the order of the app's medians.
    std::vector<std::pair<double, QString>> phases;
    for (const std::vector<Run>* runs : {&apps, &bares}) {
        for (const Run& run : *runs) {
            for (const QString& phase : run.phaseMs.keys()) {
                if (std::none_of(phases.begin(), phases.end(),
                                 [&](const auto& known) { return known.second == phase; })) {
                    const QByteArray name = phase.toLatin1();
                    const double appMs = medianAt(apps, name.constData());
                    phases.emplace_back(appMs >= 0 ? appMs : medianAt(bares, name.constData()),
                                        phase);
                }
            }
        }
    }
    std::sort(phases.begin(), phases.end());
    std::printf("  phases (median ms since launch)          app    bare window\n");
    for (const auto& [ms, phase] : phases) {
        const QByteArray name = phase.toLatin1();
        const double bare = medianAt(bares, name.constData());
        std::printf("    %-34s %7.1f", name.constData(), medianAt(apps, name.constData()));
        if (bare >= 0) std::printf("    %7.1f", bare);
        std::printf("\n");
    }
    return 0;
}
