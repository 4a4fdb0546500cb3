pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Kovalinth

// The keyboard sheet (F1, Ctrl+/): every shortcut of KeyboardShortcuts under its group's
// heading, the keys on the right. Closed by Escape, a click outside or its X button.
Popup {
    id: sheet

    objectName: "shortcutSheet"
    parent: Overlay.overlay
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    anchors.centerIn: parent
    width: parent ? Math.min(parent.width - 32, 560) : 560
    height: parent ? Math.min(implicitHeight, parent.height - 32) : implicitHeight
    padding: 0

    Overlay.modal: Rectangle {
        color: Qt.rgba(0, 0, 0, 0.54)
    }
    background: Rectangle {
        color: Theme.colors.surfaceContainerHigh
        radius: 28
        border.width: Theme.highContrast ? 2 : 0
        border.color: Theme.colors.outline
    }

    // Anchors, not layouts: the list's height follows its rows, which a layout around it would
    // have to chase while the window is resized.
    contentItem: Item {
        implicitHeight: header.height + list.contentHeight + 16
        Accessible.role: Accessible.Dialog
        Accessible.name: title.text

        Item {
            id: header
            anchors.left: parent.left
            anchors.right: parent.right
            height: 64
            Label {
                id: title
                anchors.left: parent.left
                anchors.right: closeButton.left
                anchors.verticalCenter: parent.verticalCenter
                anchors.leftMargin: 24
                text: qsTr("Atalhos do teclado")
                color: Theme.colors.onSurface
                font.pixelSize: 22
                elide: Text.ElideRight
            }
            IconButton {
                id: closeButton
                objectName: "closeShortcutSheet"
                anchors.right: parent.right
                anchors.rightMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                iconName: "close"
                tip: qsTr("Fechar")
                onClicked: sheet.close()
            }
        }

        ListView {
            id: list
            objectName: "shortcutList"
            anchors.top: header.bottom
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 16
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            model: KeyboardShortcuts.entries
            Accessible.role: Accessible.List
            Accessible.name: title.text
            ScrollBar.vertical: ScrollBar {}

            // A group's heading above its first entry.
            delegate: Column {
                id: entry
                required property var modelData
                required property int index
                readonly property bool firstOfGroup: index === 0
                    || KeyboardShortcuts.entries[index - 1].group !== modelData.group
                width: ListView.view.width

                Label {
                    visible: entry.firstOfGroup
                    width: parent.width
                    leftPadding: 24
                    topPadding: 12
                    bottomPadding: 4
                    text: entry.modelData.group
                    color: Theme.colors.primary
                    font.pixelSize: 14
                    font.weight: Font.Medium
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
                Item {
                    width: parent.width
                    height: 40
                    Accessible.role: Accessible.ListItem
                    Accessible.name: entry.modelData.description + ": "
                                     + entry.modelData.keys.join(qsTr(" ou "))

                    Label {
                        anchors.left: parent.left
                        anchors.right: keys.left
                        anchors.verticalCenter: parent.verticalCenter
                        anchors.leftMargin: 24
                        anchors.rightMargin: 12
                        elide: Text.ElideRight
                        text: entry.modelData.description
                        color: Theme.colors.onSurface
                        font.pixelSize: 15
                    }
                    Row {
                        id: keys
                        anchors.right: parent.right
                        anchors.rightMargin: 24
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 6
                        Repeater {
                            model: entry.modelData.keys
                            delegate: Rectangle {
                                id: keyCap
                                required property string modelData
                                width: keyText.implicitWidth + 16
                                height: 26
                                radius: 6
                                color: Theme.colors.surface
                                border.width: 1
                                border.color: Theme.colors.outline
                                Label {
                                    id: keyText
                                    anchors.centerIn: parent
                                    text: keyCap.modelData
                                    color: Theme.colors.onSurface
                                    font.pixelSize: 13
                                    font.family: "monospace"
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
