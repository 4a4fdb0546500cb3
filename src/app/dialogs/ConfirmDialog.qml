import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Kovalinth

// A question with two answers, two text buttons. Reports true only for the confirming button;
// Escape, a click outside and the other button report false. A destructive question (it
// destroys or ends something) draws the confirming text in the error colour and starts the focus
// on the other button, so a stray Enter answers "no".
ModalDialog {
    id: dialog

    property bool confirmed: false
    readonly property bool destructive: dialog.requestOptions.destructive ?? false

    contentItem: ColumnLayout {
        spacing: 16

        DialogTexts {
            titleText: dialog.titleText
            messageText: dialog.messageText
        }

        RowLayout {
            Layout.alignment: Qt.AlignRight
            Layout.topMargin: 8
            spacing: 8
            FilledButton {
                objectName: "cancelButton"
                flat: true
                focus: dialog.destructive
                text: dialog.requestOptions.cancelText ?? qsTr("Cancelar")
                onClicked: dialog.close()
            }
            FilledButton {
                objectName: "confirmButton"
                flat: true
                focus: !dialog.destructive
                text: dialog.requestOptions.confirmText ?? qsTr("Confirmar")
                flatColor: dialog.destructive ? Theme.colors.error : Theme.colors.textAction
                onClicked: {
                    dialog.confirmed = true
                    dialog.close()
                }
            }
        }
    }

    onClosed: finishWith(confirmed)
}
