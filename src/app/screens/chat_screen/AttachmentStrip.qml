import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kovalinth

// The file chosen for the next send, with its remove button.
Rectangle {
    id: strip

    required property string fileName

    signal removeRequested()

    implicitHeight: 44
    color: Theme.colors.surfaceContainerHighest

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 4
        spacing: 8
        Icon {
            name: "attach_file"
            size: 20
            color: Theme.colors.primary
        }
        Label {
            objectName: "attachmentName"
            Layout.fillWidth: true
            text: qsTr("Anexo: %1").arg(strip.fileName)
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            color: Theme.colors.onSurface
            font.pixelSize: 13
            font.weight: Font.DemiBold
        }
        IconButton {
            id: removeButton
            objectName: "removeAttachmentButton"
            iconName: "close"
            iconSize: 18
            tip: qsTr("Remover anexo")
            onClicked: strip.removeRequested()
        }
    }
}
