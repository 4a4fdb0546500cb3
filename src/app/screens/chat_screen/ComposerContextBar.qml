import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kovalinth

// Says whether the next send answers a message or edits one; its close button leaves the mode.
// With `notice` (no mode), it only says that a kept draft lost its file; closing it dismisses.
Rectangle {
    id: bar

    required property bool editing
    required property bool notice
    required property string text

    signal closeRequested()

    implicitHeight: 44
    color: Theme.colors.surfaceContainerHighest

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 4
        spacing: 8
        Icon {
            name: bar.notice ? "warning_amber" : bar.editing ? "edit" : "reply"
            size: 20
            color: bar.notice ? Theme.colors.error
                 : bar.editing ? Theme.colors.tertiary : Theme.colors.primary
        }
        Label {
            objectName: "contextText"
            Layout.fillWidth: true
            text: bar.text
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            color: Theme.colors.onSurfaceVariant
            font.pixelSize: 13
        }
        IconButton {
            id: closeButton
            objectName: "closeContextButton"
            iconName: "close"
            iconSize: 18
            tip: bar.notice ? qsTr("Fechar aviso")
               : bar.editing ? qsTr("Cancelar edição") : qsTr("Cancelar resposta")
            onClicked: bar.closeRequested()
        }
    }
}
