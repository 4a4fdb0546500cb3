import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kovalinth

// A question with several answers, one button each, stacked in the order given. Reports the
// chosen index; Escape or a click outside reports -1.
ModalDialog {
    id: dialog

    property int chosen: -1

    contentItem: ColumnLayout {
        spacing: 16

        DialogTexts {
            titleText: dialog.titleText
            messageText: dialog.messageText
        }

        ColumnLayout {
            Layout.fillWidth: true
            Layout.topMargin: 8
            spacing: 8
            Repeater {
                model: dialog.requestOptions.choices ?? []
                delegate: FilledButton {
                    required property string modelData
                    required property int index
                    objectName: "choice" + index
                    Layout.fillWidth: true
                    focus: index === 0
                    flat: index > 0
                    text: modelData
                    onClicked: {
                        dialog.chosen = index
                        dialog.close()
                    }
                }
            }
        }
    }

    onClosed: finishWith(chosen)
}
