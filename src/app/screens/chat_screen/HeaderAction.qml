import QtQuick
import QtQuick.Controls
import Kovalinth

// One icon action of the conversation's top bar: white on the bar, its tooltip doubling as its
// accessible name, reachable with Tab and triggered with Space or Enter.
ToolButton {
    id: action

    required property string iconName
    required property string tip

    focusPolicy: Qt.StrongFocus
    contentItem: Icon {
        name: action.iconName
        color: Theme.colors.onAppBar
    }
    ToolTip.visible: hovered || visualFocus
    ToolTip.delay: 500
    ToolTip.text: tip
    Accessible.name: tip
    Accessible.role: Accessible.Button
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()

    FocusRing {
        shown: action.visualFocus
        radiusOfParent: action.width / 2
    }
}
