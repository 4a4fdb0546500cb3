// A bare Qt Quick window built and run like the app, printing the same start-up markers, so the
// start-up benchmark can put the app's figures beside it.

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>

#include <cstdio>

int main(int argc, char* argv[]) {
    QGuiApplication app(argc, argv);
    QQuickStyle::setStyle(QStringLiteral("Material"));
    QQmlApplicationEngine engine;
    engine.load(QUrl(QStringLiteral("qrc:/bare/BareWindow.qml")));
    if (engine.rootObjects().isEmpty()) return 1;
    auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().constFirst());
    bool marked = false;
    QObject::connect(window, &QQuickWindow::frameSwapped, window, [&marked] {
        if (marked) return;
        marked = true;
        std::fputs("first-frame\nsignin-shown\n", stdout);
        std::fflush(stdout);
    });
    return QGuiApplication::exec();
}
