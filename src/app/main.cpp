// The entry point: reads the command line, builds the program's objects (AppContext) and shows
// the root view. Everything else lives in the kovalinth_app library.

#include "app_context.h"
#include "startup_markers.h"
#include "translations.h"
#include "auth_state.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QIcon>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>

#include <cstdio>

Q_IMPORT_QML_PLUGIN(KovalinthPlugin)

int main(int argc, char* argv[]) {
    QGuiApplication app(argc, argv);
    installTranslations(app);
    QGuiApplication::setApplicationName(QStringLiteral("Kovalinth"));
    QGuiApplication::setOrganizationName(QStringLiteral("Zelvorn"));
    QGuiApplication::setApplicationVersion(QStringLiteral(KOVALINTH_VERSION));
    QGuiApplication::setWindowIcon(
        QIcon(QStringLiteral(":/qt-project.org/imports/Kovalinth/assets/app-icon.png")));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Kovalinth: the attendants' desktop client of Zelvorn Sistemas."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption serverOption(
        QStringLiteral("server"),
        QStringLiteral("Server origin to use instead of %1 (https://host[:port]; http:// only "
                       "for loopback hosts). Also read from KOVALINTH_SERVER.")
            .arg(ServerOrigin::builtIn().text()),
        QStringLiteral("ORIGIN"));
    parser.addOption(serverOption);
    parser.process(app);

    AppOptions options;
    QString serverText = parser.value(serverOption);
    if (serverText.isEmpty()) serverText = qEnvironmentVariable("KOVALINTH_SERVER");
    if (!serverText.isEmpty()) {
        const std::optional<ServerOrigin> origin = ServerOrigin::parse(serverText);
        if (!origin) {
            std::fprintf(stderr,
                         "kovalinth: \"%s\" is not an accepted server origin: use "
                         "https://host[:port], or http:// only for 127.0.0.1, ::1 or localhost.\n",
                         qPrintable(serverText));
            return 2;
        }
        options.origin = *origin;
    }
    options.executablePath = QCoreApplication::applicationFilePath();
    options.tokenFolder = qEnvironmentVariable("KOVALINTH_TOKEN_DIR");

    QQuickStyle::setStyle(QStringLiteral("Material"));
    AppContext context(options);

    QQmlApplicationEngine engine;
    QObject::connect(
        &engine, &QQmlApplicationEngine::objectCreationFailed, &app,
        [] { QCoreApplication::exit(1); }, Qt::QueuedConnection);
    engine.load(QUrl(QStringLiteral("qrc:/qt-project.org/imports/Kovalinth/KovalinthApp.qml")));
    if (qEnvironmentVariableIntValue("KOVALINTH_STARTUP_MARKERS") == 1 && !engine.rootObjects().isEmpty()) {
        if (auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().constFirst()))
            installStartupMarkers(*window, context.auth());
    }
    return QGuiApplication::exec();
}
