import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Kovalinth

// A question with two answers. Reports true only for the confirming button; Escape, a click
// outside and the other button report false.
ModalDialog {
    id: dialog

    property bool confirmed: false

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
                text: dialog.requestOptions.cancelText ?? qsTr("Cancelar")
                onClicked: dialog.close()
            }
            FilledButton {
                objectName: "confirmButton"
                focus: true
                text: dialog.requestOptions.confirmText ?? qsTr("Confirmar")
                fillColor: dialog.requestOptions.destructive ? Theme.colors.error : Theme.colors.primary
                textColor: dialog.requestOptions.destructive ? Theme.colors.onError : Theme.colors.onPrimary
                onClicked: {
                    dialog.confirmed = true
                    dialog.close()
                }
            }
        }
    }

    onClosed: finishWith(confirmed)
}
