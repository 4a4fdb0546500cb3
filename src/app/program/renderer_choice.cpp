#include "renderer_choice.h"

#include <QDir>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QSGRendererInterface>

bool softwareRendererSuits(const QString& devices, const QProcessEnvironment& environment) {
    if (environment.contains(QStringLiteral("QT_QUICK_BACKEND")) ||
        environment.contains(QStringLiteral("QSG_RHI_BACKEND")))
        return false;
    // Any device node (a card or a render node) may be a processor that draws: keep OpenGL.
    return QDir(devices).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);
}

void chooseRendering() {
    QQuickStyle::setStyle(QStringLiteral("Material"));
    // Text drawn as the desktop draws it (hinted glyphs at their size) rather than from distance
    // fields: crisper at the fixed sizes of this interface, and a new font or size costs a glyph
    // cache instead of a distance field per glyph, which is much of the first frame's work.
    QQuickWindow::setTextRenderType(QQuickWindow::NativeTextRendering);
#ifdef Q_OS_LINUX
    if (softwareRendererSuits(QStringLiteral("/dev/dri"), QProcessEnvironment::systemEnvironment()))
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
#endif
}
