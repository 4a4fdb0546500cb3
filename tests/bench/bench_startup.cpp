// Start-up benchmark: starts the app (signed out, against a server that is never asked) and a
// bare Qt Quick window the same way, several times each and in turns, and prints the median time
// from launch to each start-up phase, to the first frame and to the sign-in screen, and the
// private memory (smaps_rollup) once the sign-in screen is shown, side by side with their
// ratios. A second bare window that shows the sign-in form alone, rebuilt from plain Qt Quick,
// runs in the same turns: the app's times beside it are what the program adds to drawing that
// screen. Prints figures; never fails on a time.
//
//   bench_startup [--rounds N] [--platform offscreen|xcb] [--keychain] [--cold-caches]
//                 [--app PATH] [--bare-software]
//
// The platform plugin is passed on to both programs (xcb needs DISPLAY). --keychain lets the app
// use the system keychain over the session bus of the environment (DBUS_SESSION_BUS_ADDRESS; the
// caller provides a private one) instead of a token folder, so its look-up counts.
//
// Every run starts with a fresh home (no preferences, no token: signed out). The cache folder
// (compiled QML, shader caches) is kept across one program's runs, as on a user's machine from
// the second start on; --cold-caches gives every run an empty one, a first start. --app runs
// another build of the app (an earlier one, to compare) in place of this build's.
// --bare-software also starts the bare window with Qt Quick's software renderer and prints the
// app's times beside that one too: where no graphics device exists the app draws that way, while
// Qt's default on a real X server is OpenGL rasterised on the processor, which starts slower.

#include "process_measures.h"

#include <QCoreApplication>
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
    QString app = QStringLiteral(KOVALINTH_APP_PATH);
    int rounds = 7;
    QString platform = QStringLiteral("offscreen");
    bool keychain = false;
    bool coldCaches = false;
    bool bareSoftware = false;
};

struct Run {
    QMap<QString, double> phaseMs;     // since launch
    QMap<QString, double> phaseCpuMs;  // processor time used by then, all threads
    double privateKb = -1;       // clean and dirty
    double privateDirtyKb = -1;  // written pages alone

    [[nodiscard]] double at(const char* phase) const {
        return phaseMs.value(QString::fromLatin1(phase), -1);
    }
    [[nodiscard]] double cpuAt(const char* phase) const {
        return phaseCpuMs.value(QString::fromLatin1(phase), -1);
    }
};

double steadyMs() {
    return std::chrono::duration<double, std::milli>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The private memory of the process, and its written part (see process_measures.h).
void readPrivateMemory(qint64 pid, Run& run) {
    const ProcessMemory memory = processMemory(QString::number(pid));
    if (memory.privateMiB < 0) return;
    run.privateKb = memory.privateMiB * 1024;
    run.privateDirtyKb = memory.privateDirtyMiB * 1024;
}

// Reads "<phase> <steady ms> <cpu ms>" lines into `run`, times relative to `launchMs`. A bare
// "<phase>" line (earlier builds of the app) counts when it is read, with no processor time.
void readMarkers(const QByteArray& output, double launchMs, Run& run) {
    const QList<QByteArray> lines = output.split('\n');
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {  // complete lines only
        const QList<QByteArray> parts = lines[i].trimmed().split(' ');
        if (parts.size() == 1 && !parts[0].isEmpty() &&
            !run.phaseMs.contains(QString::fromLatin1(parts[0]))) {
            run.phaseMs.insert(QString::fromLatin1(parts[0]), steadyMs() - launchMs);
            continue;
        }
        if (parts.size() != 3) continue;
        bool ok = false, cpuOk = false;
        const double ms = parts[1].toDouble(&ok);
        const double cpu = parts[2].toDouble(&cpuOk);
        const QString phase = QString::fromLatin1(parts[0]);
        if (ok && cpuOk && !run.phaseMs.contains(phase)) {
            run.phaseMs.insert(phase, ms - launchMs);
            run.phaseCpuMs.insert(phase, cpu);
        }
    }
}

Run runOnce(const QString& program, const QStringList& args, const QString& cacheFolder,
            const Options& options, bool softwareRenderer = false) {
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), options.platform);
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.path() + QStringLiteral("/data"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"),
               options.coldCaches ? home.path() + QStringLiteral("/cache") : cacheFolder);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
    env.insert(QStringLiteral("KOVALINTH_STARTUP_MARKERS"), QStringLiteral("1"));
    if (softwareRenderer) env.insert(QStringLiteral("QT_QUICK_BACKEND"), QStringLiteral("software"));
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
        readPrivateMemory(process.processId(), run);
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

double medianCpuAt(const std::vector<Run>& runs, const char* phase) {
    std::vector<double> values;
    for (const Run& run : runs) values.push_back(run.cpuAt(phase));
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
        else if (args[i] == QLatin1String("--app") && i + 1 < args.size())
            options.app = args[++i];
        else if (args[i] == QLatin1String("--cold-caches"))
            options.coldCaches = true;
        else if (args[i] == QLatin1String("--bare-software"))
            options.bareSoftware = true;
        else if (args[i].toInt() > 0)  // the old form: the number of rounds alone
            options.rounds = args[i].toInt();
    }
    return options;
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const Options options = parse(app.arguments());
    const QString appPath = options.app;
    const QString barePath = QStringLiteral(KOVALINTH_BARE_PATH);
    const QStringList appArgs = {QStringLiteral("--server"), QStringLiteral("http://127.0.0.1:9")};

    // Warm the file cache for the programs' libraries (and their cache folders), then run them
    // in turns. The form is drawn as the app draws it: by the software renderer where
    // --bare-software says the app does.
    const QStringList formArgs = {QStringLiteral("--sign-in-form")};
    const QTemporaryDir appCache, bareCache, formCache;
    runOnce(barePath, {}, bareCache.path(), options);
    runOnce(barePath, formArgs, formCache.path(), options, options.bareSoftware);
    runOnce(appPath, appArgs, appCache.path(), options);
    std::vector<Run> apps, bares, softwareBares, forms;
    for (int i = 0; i < options.rounds; ++i) {
        bares.push_back(runOnce(barePath, {}, bareCache.path(), options));
        if (options.bareSoftware)
            softwareBares.push_back(runOnce(barePath, {}, bareCache.path(), options, true));
        forms.push_back(
            runOnce(barePath, formArgs, formCache.path(), options, options.bareSoftware));
        apps.push_back(runOnce(appPath, appArgs, appCache.path(), options));
    }

    const QByteArray setting =
        (options.platform +
         (options.keychain ? QStringLiteral(", bus, keychain") : QStringLiteral(", no bus")) +
         (options.coldCaches ? QStringLiteral(", cold caches") : QString()))
            .toUtf8();
    std::printf("start-up: %s, median of %d runs\n", setting.constData(), options.rounds);
    std::printf("%-34s %14s %14s\n", "", "app", "bare window");
    auto row = [](const char* what, double app, double bare, const char* unit) {
        if (bare > 0 && app > 0)
            std::printf("%-34s %10.1f %-3s %10.1f %-3s   ratio %.2fx\n", what, app, unit, bare,
                        unit, app / bare);
        else if (app > 0)
            std::printf("%-34s %10.1f %-3s %14s\n", what, app, unit, "-");
    };
    // The app's times beside those of one kind of bare window.
    const auto times = [&](const std::vector<Run>& bare) {
        row("cold start to first frame", medianAt(apps, "first-frame"),
            medianAt(bare, "first-frame"), "ms");
        row("cold start to sign-in screen shown", medianAt(apps, "signin-shown"),
            medianAt(bare, "signin-shown"), "ms");
        row("processor time to sign-in screen", medianCpuAt(apps, "signin-shown"),
            medianCpuAt(bare, "signin-shown"), "ms");
    };
    times(bares);
    std::vector<double> appMem, bareMem, appDirty, bareDirty;
    for (const Run& run : apps) appMem.push_back(run.privateKb);
    for (const Run& run : bares) bareMem.push_back(run.privateKb);
    for (const Run& run : apps) appDirty.push_back(run.privateDirtyKb);
    for (const Run& run : bares) bareDirty.push_back(run.privateDirtyKb);
    row("private memory at sign-in screen", median(appMem) / 1024, median(bareMem) / 1024, "MiB");
    row("  of which written (dirty)", median(appDirty) / 1024, median(bareDirty) / 1024, "MiB");
    if (options.bareSoftware) {
        std::printf("beside a bare window drawn by the software renderer, as the app draws here\n");
        times(softwareBares);
    }
    std::printf("beside a bare window that shows the sign-in form alone\n");
    times(forms);

    // Every phase any program marked, in the order of the app's medians.
    std::vector<std::pair<double, QString>> phases;
    for (const std::vector<Run>* runs : {&apps, &bares, &forms}) {
        for (const Run& run : *runs) {
            for (const QString& phase : run.phaseMs.keys()) {
                if (std::none_of(phases.begin(), phases.end(),
                                 [&](const auto& known) { return known.second == phase; })) {
                    const QByteArray name = phase.toLatin1();
                    const double appMs = medianAt(apps, name.constData());
                    const double bareMs = std::max(medianAt(bares, name.constData()),
                                                   medianAt(forms, name.constData()));
                    phases.emplace_back(appMs >= 0 ? appMs : bareMs, phase);
                }
            }
        }
    }
    std::sort(phases.begin(), phases.end());
    std::printf("phases, medians in ms since launch (processor time used by then)\n");
    std::printf("  %-26s %17s %17s %17s\n", "", "app", "bare window", "sign-in form");
    for (const auto& [ms, phase] : phases) {
        const QByteArray name = phase.toLatin1();
        std::printf("  %-26s", name.constData());
        for (const std::vector<Run>* runs : {&apps, &bares, &forms}) {
            const double at = medianAt(*runs, name.constData());
            if (at >= 0)
                std::printf(" %8.1f (%6.1f)", at, medianCpuAt(*runs, name.constData()));
            else
                std::printf(" %17s", "-");
        }
        std::printf("\n");
    }
    return 0;
}
