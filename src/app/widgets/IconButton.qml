import QtQuick
import QtQuick.Controls
import Kovalinth

// An icon-only button, the one every bar, field and row uses: its tooltip doubles as its
// accessible name, Tab reaches it, Space, Return and Enter press it, and the focus ring shows
// where the keyboard is. A disabled button dims its glyph.
ToolButton {
    id: button

    required property string iconName
    required property string tip
    property color iconColor: Theme.colors.onSurfaceVariant
    property real iconSize: 24

    focusPolicy: Qt.StrongFocus
    contentItem: Icon {
        name: button.iconName
        size: button.iconSize
        color: button.iconColor
        opacity: button.enabled ? 1 : 0.4
    }
    ToolTip.visible: hovered || visualFocus
    ToolTip.delay: 500
    ToolTip.text: tip
    Accessible.name: tip
    Accessible.role: Accessible.Button
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()

    FocusRing {
        shown: button.visualFocus
        radiusOfParent: button.width / 2
    }
}
