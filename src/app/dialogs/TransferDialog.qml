pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Kovalinth

// The transfer form: the attendant to hand the ticket to, from `requestOptions.attendants`
// ({"value": id or null, "text": name}, in order; `requestOptions.selected` chosen at first, or
// nothing), and an optional message. "Transferir" reports {"userId": the chosen value or null,
// "message": the text as typed}; "Cancelar", Escape and a click outside report nothing.
ModalDialog {
    id: dialog

    readonly property var attendants: requestOptions.attendants ?? []
    property var answer: undefined

    function indexOfSelected() {
        const selected = requestOptions.selected
        if (selected === undefined || selected === null)
            return -1
        return attendants.findIndex(a => a.value !== null && a.value !== undefined && a.value == selected)
    }

    contentItem: ColumnLayout {
        spacing: 16

        DialogTexts {
            titleText: dialog.titleText
            messageText: dialog.messageText
        }

        ColumnLayout {
            Layout.fillWidth: true
            Layout.preferredWidth: 380
            spacing: 6

            Label {
                text: qsTr("Atendente de destino")
                color: Theme.colors.onSurfaceVariant
                font.pixelSize: 13
                font.weight: Font.Medium
            }
            ComboBox {
                id: attendant
                objectName: "attendantBox"
                Layout.fillWidth: true
                model: dialog.attendants
                textRole: "text"
                valueRole: "value"
                currentIndex: dialog.indexOfSelected()
                focus: true
                Material.background: Theme.colors.surfaceContainerHighest
                Material.foreground: Theme.colors.onSurface
                Material.accent: Theme.colors.primary
                Accessible.name: qsTr("Atendente de destino")
                FocusRing {
                    shown: attendant.visualFocus
                    radiusOfParent: 4
                }
            }

            Label {
                Layout.topMargin: 10
                text: qsTr("Mensagem de transferência (opcional)")
                color: Theme.colors.onSurfaceVariant
                font.pixelSize: 13
                font.weight: Font.Medium
            }
            // Two lines high; a longer message scrolls inside.
            Rectangle {
                Layout.fillWidth: true
                Layout.preferredHeight: 2 * messageMetrics.lineSpacing + message.topPadding
                                        + message.bottomPadding + 2
                radius: 8
                color: "transparent"
                border.width: message.activeFocus ? 2 : Theme.highContrast ? 2 : 1
                border.color: message.activeFocus ? Theme.colors.primary : Theme.colors.outline

                FontMetrics {
                    id: messageMetrics
                    font: message.font
                }
                ScrollView {
                    anchors.fill: parent
                    anchors.margins: 1
                    ScrollBar.horizontal.policy: ScrollBar.AlwaysOff
                    TextArea {
                        id: message
                        objectName: "transferMessageField"
                        wrapMode: TextEdit.Wrap
                        textFormat: TextEdit.PlainText
                        selectByMouse: true
                        color: Theme.colors.onSurface
                        selectionColor: Theme.colors.primary
                        selectedTextColor: Theme.colors.onPrimary
                        font.pixelSize: 15
                        topPadding: 8
                        bottomPadding: 8
                        leftPadding: 12
                        rightPadding: 12
                        background: null
                        KeyNavigation.priority: KeyNavigation.BeforeItem
                        KeyNavigation.tab: cancelButton
                        Accessible.name: qsTr("Mensagem de transferência (opcional)")
                    }
                }
            }
        }

        RowLayout {
            Layout.alignment: Qt.AlignRight
            Layout.topMargin: 8
            spacing: 8
            FilledButton {
                id: cancelButton
                objectName: "cancelButton"
                flat: true
                text: qsTr("Cancelar")
                onClicked: dialog.close()
            }
            FilledButton {
                objectName: "transferButton"
                text: qsTr("Transferir")
                onClicked: {
                    const value = attendant.currentIndex >= 0
                        ? dialog.attendants[attendant.currentIndex].value : null
                    dialog.answer = { userId: value ?? null, message: message.text }
                    dialog.close()
                }
            }
        }
    }

    onClosed: finishWith(answer)
}
