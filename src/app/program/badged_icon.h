#pragma once
// The tray's icon with the number of unread tickets on it: the program's icon with a round
// badge in its lower right corner, drawn at whatever size the tray asks for, so the number stays
// sharp on scaled screens. At 0 it is the plain icon.

#include <QIcon>
#include <QString>

// "1" to "99", then "99+"; empty at 0 or below.
[[nodiscard]] QString badgeText(int count);
[[nodiscard]] QIcon badgedIcon(const QIcon& base, int count);
