pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Kovalinth

// One ticket's conversation, in the inbox's side pane (`embedded`) or as a page pushed over the
// inbox. The inbox hands over `ticket` (a Ticket record) and listens to `changed`, which the
// ticket's workflow actions emit after the server accepted a change.
Rectangle {
    id: screen

    property var ticket
    property bool embedded: false

    signal changed()

    color: Theme.colors.surface

    ChatScreenState {
        id: state
        ticket: screen.ticket
    }

    ToolBar {
        id: header
        objectName: "chatHeader"
        anchors.left: parent.left
        anchors.right: parent.right
        height: 56
        Material.elevation: 0
        background: Rectangle {
            color: Theme.colors.appBar
        }

        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: screen.embedded ? 12 : 4
            anchors.rightMargin: 8
            spacing: 10

            ToolButton {
                id: backButton
                objectName: "backButton"
                visible: !screen.embedded
                focusPolicy: Qt.StrongFocus
                contentItem: Icon {
                    name: "arrow_back"
                    color: Theme.colors.onAppBar
                }
                onClicked: screen.StackView.view.pop()
                ToolTip.visible: hovered
                ToolTip.text: qsTr("Voltar")
                Accessible.name: qsTr("Voltar")
                FocusRing {
                    shown: backButton.visualFocus
                    radiusOfParent: backButton.width / 2
                }
            }
            Rectangle {
                implicitWidth: 40
                implicitHeight: 40
                radius: 20
                color: Qt.rgba(1, 1, 1, 0.2)
                Label {
                    anchors.centerIn: parent
                    text: state.initials
                    textFormat: Text.PlainText
                    color: "white"
                    font.pixelSize: 15
                    font.bold: true
                }
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 0
                Label {
                    objectName: "chatTitle"
                    Layout.fillWidth: true
                    text: state.shownName
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    color: "white"
                    font.pixelSize: 16
                    font.weight: Font.DemiBold
                }
                Label {
                    objectName: "chatStatus"
                    Layout.fillWidth: true
                    text: state.statusText
                    textFormat: Text.PlainText
                    color: Qt.rgba(1, 1, 1, 0.8)
                    font.pixelSize: 12
                }
            }
        }
    }
}
