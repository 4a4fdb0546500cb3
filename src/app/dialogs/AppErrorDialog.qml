import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kovalinth

// The one error dialog: icon, title, message (at most 420 wide) and "Fechar". Closing it in
// any way (button, click outside, Escape) reports back to Dialogs, which resumes the caller.
ModalDialog {
    id: dialog

    contentItem: ColumnLayout {
        spacing: 16

        Icon {
            Layout.alignment: Qt.AlignHCenter
            name: "error_outline"
            size: 42
            color: Theme.colors.error
        }

        DialogTexts {
            Layout.alignment: Qt.AlignHCenter
            titleText: dialog.titleText
            messageText: dialog.messageText
            alignment: Text.AlignHCenter
        }

        FilledButton {
            objectName: "closeButton"
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 8
            focus: true
            text: qsTr("Fechar")
            iconName: "close"
            onClicked: dialog.close()
        }
    }

    onClosed: finishWith(undefined)
}
