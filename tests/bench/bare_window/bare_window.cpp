// A bare Qt Quick window built and run like the app, printing the same start-up markers, so the
// start-up benchmark can put the app's figures beside it. With --sign-in-form the window shows
// the sign-in screen's form instead of one label.

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>

#include <chrono>
#include <cstdio>
#include <ctime>

namespace {

void mark(const char* phase) {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    std::fprintf(stdout, "%s %.3f %.3f\n", phase,
                 std::chrono::duration<double, std::milli>(now).count(),
                 double(std::clock()) * 1000.0 / CLOCKS_PER_SEC);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char* argv[]) {
    mark("main");
    QGuiApplication app(argc, argv);
    mark("application");
    QQuickStyle::setStyle(QStringLiteral("Material"));
    QQmlApplicationEngine engine;
    mark("engine");
    const bool form = app.arguments().contains(QStringLiteral("--sign-in-form"));
    engine.load(QUrl(form ? QStringLiteral("qrc:/bare/BareSignInForm.qml")
                          : QStringLiteral("qrc:/bare/BareWindow.qml")));
    mark("root-loaded");
    if (engine.rootObjects().isEmpty()) return 1;
    auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().constFirst());
    bool marked = false;
    QObject::connect(window, &QQuickWindow::frameSwapped, window, [&marked] {
        if (marked) return;
        marked = true;
        mark("first-frame");
        mark("signin-shown");
    });
    return QGuiApplication::exec();
}
