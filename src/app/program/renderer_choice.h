#pragma once
// How the windows are drawn. Without a graphics device, OpenGL is rasterised on the processor
// (Mesa's llvmpipe): every frame redraws the whole window, and its shader compiler alone takes
// tens of MiB. Qt Quick's software renderer redraws only what changed and loads none of that,
// so it draws where no device exists. It leaves out shader effects (the Material shadow under
// a popup). A renderer the user names (QT_QUICK_BACKEND, QSG_RHI_BACKEND) is kept.

#include <QProcessEnvironment>
#include <QString>

// Whether the software renderer suits a machine whose graphics devices are listed in the folder
// `devices` ("/dev/dri" on Linux), in this environment.
[[nodiscard]] bool softwareRendererSuits(const QString& devices,
                                         const QProcessEnvironment& environment);

// The style, the text rendering and the renderer of every window; before the first window.
void chooseRendering();
