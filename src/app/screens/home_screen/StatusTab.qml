import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T
import Kovalinth

// One status tab: the icon with the count (a count of 0 is not shown), the label, and a 3 px
// line under the selected tab. Screen readers hear "Fila, 2", with the count also when 0.
T.AbstractButton {
    id: tab

    property string label
    property string iconName
    property int count: 0
    property int unread: 0
    property bool selected: false

    readonly property color tint: selected ? Theme.colors.primary : Theme.colors.onSurfaceVariant

    implicitWidth: 96
    implicitHeight: 64
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.Button
    Accessible.name: unread === 0 ? qsTr("%1, %2").arg(label).arg(count)
                   : unread === 1 ? qsTr("%1, %2, 1 não lido").arg(label).arg(count)
                   : qsTr("%1, %2, %3 não lidos").arg(label).arg(count).arg(unread)
    Accessible.selectable: true
    Accessible.selected: selected
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()

    background: Rectangle {
        color: tab.hovered || tab.down ? Qt.rgba(tab.tint.r, tab.tint.g, tab.tint.b, 0.08)
                                       : "transparent"
        Rectangle {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: 3
            color: tab.selected ? Theme.colors.primary : "transparent"
        }
        FocusRing {
            shown: tab.visualFocus
        }
    }

    contentItem: Item {
        Row {
            id: firstLine
            anchors.horizontalCenter: parent.horizontalCenter
            y: 10
            spacing: 4
            Icon {
                name: tab.iconName
                size: 22
                color: tab.tint
            }
            Label {
                objectName: "count"
                anchors.verticalCenter: parent.verticalCenter
                visible: tab.count > 0
                text: tab.count
                color: tab.tint
                font.pixelSize: 13
                font.bold: true
            }
        }
        Label {
            anchors.top: firstLine.bottom
            anchors.topMargin: 4
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.leftMargin: 4
            anchors.rightMargin: 4
            horizontalAlignment: Text.AlignHCenter
            text: tab.label
            elide: Text.ElideRight
            maximumLineCount: 1
            color: tab.tint
            font.pixelSize: 12
            font.bold: tab.selected
        }
    }
}
