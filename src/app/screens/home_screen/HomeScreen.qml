import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Kovalinth

// The inbox frame: top bar with the logo, the title and "Sair", and the welcome pane.
// The ticket lists and the conversation fill this frame.
Rectangle {
    id: screen

    color: Theme.colors.pageBackground

    ToolBar {
        id: topBar
        anchors.left: parent.left
        anchors.right: parent.right
        height: 56
        Material.elevation: 0
        background: Rectangle {
            color: Theme.colors.appBar
        }

        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 12
            anchors.rightMargin: 8
            spacing: 12

            LogoBlock {
                Layout.preferredHeight: 36
                Layout.preferredWidth: 36
            }
            Label {
                Layout.fillWidth: true
                text: "Kovalinth"
                color: Theme.colors.onAppBar
                font.pixelSize: 20
                font.weight: Font.Medium
            }
            ToolButton {
                id: signOutButton
                objectName: "signOutButton"
                focusPolicy: Qt.StrongFocus
                contentItem: Icon {
                    name: "logout"
                    color: Theme.colors.onAppBar
                }
                onClicked: AuthState.startLogout()
                FocusRing {
                    shown: signOutButton.visualFocus
                    radiusOfParent: signOutButton.width / 2
                }
                ToolTip.visible: hovered
                ToolTip.text: qsTr("Sair")
                Accessible.name: qsTr("Sair")
            }
        }
    }

    ColumnLayout {
        anchors.centerIn: parent
        anchors.verticalCenterOffset: topBar.height / 2
        width: Math.min(parent.width - 48, 520)
        spacing: 12

        Icon {
            Layout.alignment: Qt.AlignHCenter
            name: "forum"
            size: 96
            color: Theme.colors.primary
        }
        Label {
            Layout.fillWidth: true
            text: "De Zelvorn Kovalinth"
            horizontalAlignment: Text.AlignHCenter
            color: Theme.colors.onSurface
            font.pixelSize: 28
        }
        Label {
            objectName: "welcomeLine"
            Layout.fillWidth: true
            text: AuthState.userName.length > 0
                  ? qsTr("Olá, %1. Selecione uma conversa para começar").arg(AuthState.userName)
                  : qsTr("Selecione uma conversa para começar")
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            color: Theme.colors.onSurfaceVariant
            font.pixelSize: 15
        }
    }
}
