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
        ToolButton {
            id: removeButton
            objectName: "removeAttachmentButton"
            focusPolicy: Qt.StrongFocus
            contentItem: Icon {
                name: "close"
                size: 18
                color: Theme.colors.onSurfaceVariant
            }
            onClicked: strip.removeRequested()
            ToolTip.visible: hovered
            ToolTip.text: qsTr("Remover anexo")
            Accessible.name: qsTr("Remover anexo")
            FocusRing {
                shown: removeButton.visualFocus
                radiusOfParent: removeButton.width / 2
            }
        }
    }
}
