import QtQuick
import Kovalinth

// The keyboard focus indicator every control shares: a ring just outside its parent, in the
// theme's focus colour, shown while the control has focus from the keyboard.
Rectangle {
    required property bool shown
    property real radiusOfParent: 0

    anchors.fill: parent
    anchors.margins: -3
    radius: radiusOfParent > 0 ? radiusOfParent + 3 : 0
    color: "transparent"
    border.width: 2
    border.color: Theme.colors.focus
    visible: shown
    z: 1
}
