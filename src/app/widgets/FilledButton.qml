import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Templates as T
import Kovalinth

// The program's rounded filled button: a label with an optional icon before it, a progress ring
// in place of the label while `busy`, and the shared focus ring. `flat` (the template's own
// property, final in Qt 6) draws the text alone, in `flatColor` (a tone that reads on every
// theme's surfaces), for the lesser buttons of a dialog.
T.Button {
    id: button

    property string iconName
    property bool busy: false
    property color fillColor: Theme.colors.primary
    property color textColor: Theme.colors.onPrimary
    property color flatColor: Theme.colors.textAction
    property real radius: height / 2
    property int fontSize: 14

    implicitHeight: 40
    implicitWidth: Math.max(64, row.width + 40)
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.Button
    Accessible.name: text
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()

    background: Rectangle {
        radius: button.radius
        color: !button.flat ? button.fillColor
               : button.hovered || button.down ? Qt.rgba(button.flatColor.r, button.flatColor.g,
                                                         button.flatColor.b, 0.12)
                                               : "transparent"
        opacity: !button.enabled && !button.busy ? 0.5 : button.down && !button.flat ? 0.85 : 1

        FocusRing {
            shown: button.visualFocus
            radiusOfParent: button.radius
        }
    }
    contentItem: Item {
        // Sized and placed in whole pixels, as a layout would, so the label sits on whole pixels.
        Row {
            id: row
            height: Math.ceil(implicitHeight)
            anchors.centerIn: parent
            spacing: 8
            visible: !button.busy
            Icon {
                width: Math.ceil(implicitWidth)
                y: Math.round((row.height - height) / 2)
                visible: button.iconName.length > 0
                name: button.iconName
                size: 18
                color: button.flat ? button.flatColor : button.textColor
            }
            Label {
                width: Math.ceil(implicitWidth)
                y: Math.round((row.height - height) / 2)
                text: button.text
                color: button.flat ? button.flatColor : button.textColor
                font.pixelSize: button.fontSize
                font.weight: button.flat ? Font.Medium : Font.DemiBold
            }
        }
        BusyIndicator {
            anchors.centerIn: parent
            visible: button.busy
            running: button.busy
            width: 22
            height: 22
            Material.accent: button.textColor
        }
    }
}
