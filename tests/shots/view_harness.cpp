// view_harness: one screen of the app pushed on a StackView in a window styled like the real
// one, signed in against a server, for ./run shots to photograph screens that the running app
// only reaches through another screen (SettingsScreen before the inbox has its button).
//
//   view_harness --server ORIGIN --email E --password P --screen SettingsScreen
//
// The preferences, token and autostart folders follow XDG_CONFIG_HOME, XDG_DATA_HOME and
// KOVALINTH_TOKEN_DIR, as for the app.

#include "app_context.h"
#include "auth_state.h"

#include <QCommandLineParser>
#include <QCoroTask>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QtQml/qqmlextensionplugin.h>

#include <cstdio>

Q_IMPORT_QML_PLUGIN(KovalinthPlugin)

namespace {

const char kWindow[] = R"(
import QtQuick
import QtQuick.Controls
import Kovalinth

AppWindow {
    required property url screenUrl
    StackView {
        anchors.fill: parent
        initialItem: Item {}
        Component.onCompleted: push(screenUrl)
    }
}
)";

QCoro::Task<bool> signIn(AuthState& auth, QString email, QString password) {
    co_await auth.boot();
    if (auth.isLoggedIn()) co_return true;
    try {
        AppUser user = co_await auth.api().login(email, password);
        co_await auth.onLogin(std::move(user));
        co_return true;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "view_harness: sign-in failed: %s\n", error.what());
    }
    co_return false;
}

}  // namespace

int main(int argc, char* argv[]) {
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption server(QStringLiteral("server"), QStringLiteral("Server origin."),
                                    QStringLiteral("ORIGIN"));
    const QCommandLineOption email(QStringLiteral("email"), QStringLiteral("E-mail."),
                                   QStringLiteral("EMAIL"));
    const QCommandLineOption password(QStringLiteral("password"), QStringLiteral("Password."),
                                      QStringLiteral("PASSWORD"));
    const QCommandLineOption screen(QStringLiteral("screen"), QStringLiteral("QML file name."),
                                    QStringLiteral("NAME"), QStringLiteral("SettingsScreen"));
    parser.addOptions({server, email, password, screen});
    parser.process(app);

    AppOptions options;
    const std::optional<ServerOrigin> origin = ServerOrigin::parse(parser.value(server));
    if (!origin) {
        std::fprintf(stderr, "view_harness: --server needs an accepted origin\n");
        return 2;
    }
    options.origin = *origin;
    options.executablePath = QCoreApplication::applicationFilePath();
    options.tokenFolder = qEnvironmentVariable("KOVALINTH_TOKEN_DIR");

    QQuickStyle::setStyle(QStringLiteral("Material"));
    AppContext context(options);
    if (!QCoro::waitFor(signIn(context.auth(), parser.value(email), parser.value(password))))
        return 1;

    QQmlApplicationEngine engine;
    engine.setInitialProperties(
        {{QStringLiteral("screenUrl"),
          QUrl(QStringLiteral("qrc:/qt-project.org/imports/Kovalinth/%1.qml")
                   .arg(parser.value(screen)))}});
    engine.loadData(kWindow);
    if (engine.rootObjects().isEmpty()) return 1;
    return QGuiApplication::exec();
}
