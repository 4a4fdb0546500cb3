// The entry point: reads the command line, builds the program's objects (AppContext) and shows
// the root view. Everything else lives in the kovalinth_app library.

#include "app_context.h"
#include "app_icon.h"
#include "command_line.h"
#include "desktop_presence.h"
#include "renderer_choice.h"
#include "single_instance.h"
#include "startup_markers.h"
#include "startup_warmup.h"
#include "translations.h"
#include "tray_icon.h"
#include "tray_notifier.h"

#include <QApplication>
#include <QFontDatabase>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>

#include <memory>
#include <optional>

Q_IMPORT_QML_PLUGIN(KovalinthPlugin)

int main(int argc, char* argv[]) {
    markStartupPhase("main");
    // The options come first, without the toolkit: help, version and a refused origin answer
    // where no window system is reachable.
    const CommandLine line =
        parseCommandLine(commandLineArguments(argc, argv), qEnvironmentVariable("KOVALINTH_SERVER"));
    if (line.action != CommandLine::Action::Start) return answerCommandLine(line);

    // A QApplication, not a QGuiApplication: the tray icon is a widget-module class.
    QApplication app(argc, argv);
    installTranslations(app);
    markStartupPhase("application");
    QGuiApplication::setApplicationName(QStringLiteral("Kovalinth"));
    QGuiApplication::setOrganizationName(QStringLiteral("Zelvorn"));
    QGuiApplication::setApplicationVersion(QStringLiteral(KOVALINTH_VERSION));
    // The launcher entry's name: the window groups with it and takes its icon (the Wayland
    // application id; on X11 the window class, "Kovalinth" from the name above, is matched by
    // the entry's StartupWMClass).
    QGuiApplication::setDesktopFileName(QStringLiteral(KOVALINTH_DESKTOP_ID));
    QGuiApplication::setWindowIcon(applicationIcon());

    AppOptions options;
    if (line.origin) options.origin = *line.origin;
#ifdef Q_OS_WIN
    // Windows shows the notifications as the tray icon's toasts.
    options.notifier = [] { return std::make_unique<TrayNotifier>(); };
#endif

    // Declared before the engine, built after it: the root view goes before the objects it uses.
    std::optional<AppContext> context;
    chooseRendering();
    QQmlApplicationEngine engine;
    markStartupPhase("engine");
    // The root's types (its imports with their plugins, its files) load on the engine's loader
    // thread, which takes most of the time before the first frame, while this thread settles the
    // single running copy and builds the program's objects; load() below then finds them loaded.
    const QUrl root(QStringLiteral("qrc:/qt-project.org/imports/Kovalinth/KovalinthApp.qml"));
    const QQmlComponent rootType(&engine, root, QQmlComponent::Asynchronous);
    // The font database (fontconfig's configuration and the list of fonts), which the controls'
    // style asks for on the loader thread, is read here meanwhile: whichever thread comes first
    // reads it, and this one would otherwise be waiting.
    (void)QFontDatabase::families();

    // One running copy per user: a later start hands over to it and leaves.
    SingleInstance instance;
    const QString requested = line.origin ? line.origin->text() : QString();
    const SingleInstance::Role role = instance.claim(options.origin.text(), requested);
    if (role != SingleInstance::Role::Primary) return instance.answerLaterStart(role, requested);
    options.executablePath = QCoreApplication::applicationFilePath();
    options.tokenFolder = qEnvironmentVariable("KOVALINTH_TOKEN_DIR");

    context.emplace(options);
    markStartupPhase("context");

    QObject::connect(
        &engine, &QQmlApplicationEngine::objectCreationFailed, &app,
        [] { QCoreApplication::exit(1); }, Qt::QueuedConnection);
    engine.load(root);
    markStartupPhase("root-loaded");
    QObject::connect(&instance, &SingleInstance::raiseRequested, &engine, [&engine] {
        if (engine.rootObjects().isEmpty()) return;
        if (auto* window = qobject_cast<QWindow*>(engine.rootObjects().constFirst()))
            raiseWindow(*window);
    });
    auto* window = engine.rootObjects().isEmpty()
                       ? nullptr
                       : qobject_cast<QQuickWindow*>(engine.rootObjects().constFirst());
    std::unique_ptr<DesktopPresence> presence;
    if (window) {
        warmUpAfterFirstFrame(*window);
        presence = std::make_unique<DesktopPresence>(*window, context->preferences(),
                                                     &TrayIcon::available);
        presence->follow(context->watch(), context->notifier());
        if (startupMarkersEnabled()) installStartupMarkers(*window, context->auth());
    }
    return QApplication::exec();
}
