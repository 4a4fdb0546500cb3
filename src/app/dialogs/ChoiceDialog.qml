import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kovalinth

// A question with several answers, one button each in a right-aligned row, in the order given:
// the one at `requestOptions.emphasised` filled, the others text buttons; the first has the
// focus. Reports the chosen index; Escape or a click outside reports -1.
ModalDialog {
    id: dialog

    property int chosen: -1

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
            Repeater {
                model: dialog.requestOptions.choices ?? []
                delegate: FilledButton {
                    required property string modelData
                    required property int index
                    objectName: "choice" + index
                    focus: index === 0
                    flat: index !== (dialog.requestOptions.emphasised ?? -1)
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
