import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kovalinth

// Beside the inbox while no ticket is open: the conversations icon, the product name and a
// greeting to the signed-in attendant.
Rectangle {
    color: Theme.colors.pageBackground

    ColumnLayout {
        anchors.centerIn: parent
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
            wrapMode: Text.Wrap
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
