#pragma once
// The program's window icon: one PNG per size in the resources (tools/make_logo.sh), read only
// when the window system asks for a size. QIcon::addFile reads every file at once, and the
// format probe behind it loads every image plugin, all before the first frame.

#include <QIcon>

QIcon applicationIcon();
