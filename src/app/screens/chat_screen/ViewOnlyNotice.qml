import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kovalinth

// Says why a waiting ticket cannot be answered yet.
Rectangle {
    implicitHeight: row.implicitHeight + 20
    color: Theme.colors.tertiaryContainer
    Accessible.role: Accessible.StaticText
    Accessible.name: notice.text

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        spacing: 10
        Icon {
            name: "visibility"
            size: 20
            color: Theme.colors.onTertiaryContainer
        }
        Label {
            id: notice
            Layout.fillWidth: true
            text: qsTr("Modo visualização: aceite o ticket para responder ao contato.")
            wrapMode: Text.Wrap
            color: Theme.colors.onTertiaryContainer
            font.pixelSize: 13
        }
    }
}
