import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import QtQuick.Templates as T
import Kovalinth

// The one error dialog: icon, title, message (at most 420 wide) and "Fechar". Closing it in
// any way (button, click outside, Escape) reports back to Dialogs, which resumes the caller.
Dialog {
    id: dialog

    required property int requestId
    required property string titleText
    required property string messageText

    modal: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    anchors.centerIn: Overlay.overlay
    padding: 24
    width: Math.max(280 + leftPadding + rightPadding, implicitWidth)

    // The scrim behind a modal dialog: dark in every theme.
    Overlay.modal: Rectangle {
        color: Qt.rgba(0, 0, 0, 0.54)
    }
    Material.background: Theme.colors.surfaceContainerHigh

    background: Rectangle {
        color: Theme.colors.surfaceContainerHigh
        radius: 28
        border.width: Theme.highContrast ? 2 : 0
        border.color: Theme.colors.outline
    }

    contentItem: ColumnLayout {
        spacing: 16

        Icon {
            Layout.alignment: Qt.AlignHCenter
            name: "error_outline"
            size: 42
            color: Theme.colors.error
        }

        Label {
            objectName: "dialogTitle"
            Layout.alignment: Qt.AlignHCenter
            Layout.maximumWidth: 420
            text: dialog.titleText
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            color: Theme.colors.onSurface
            font.pixelSize: 22
        }

        Label {
            objectName: "dialogMessage"
            Layout.alignment: Qt.AlignHCenter
            Layout.maximumWidth: 420
            text: dialog.messageText
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            color: Theme.colors.onSurfaceVariant
            font.pixelSize: 14
        }

        T.Button {
            id: closeButton
            objectName: "closeButton"
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 8
            implicitHeight: 40
            implicitWidth: closeRow.implicitWidth + 40
            focus: true
            onClicked: dialog.close()
            Accessible.name: qsTr("Fechar")
            Keys.onReturnPressed: dialog.close()
            Keys.onEnterPressed: dialog.close()

            background: Rectangle {
                radius: height / 2
                color: Theme.colors.primary
                opacity: closeButton.down ? 0.85 : 1
                border.width: closeButton.visualFocus ? 2 : 0
                border.color: Theme.colors.onSurface
            }
            contentItem: Item {
                RowLayout {
                    id: closeRow
                    anchors.centerIn: parent
                    spacing: 8
                    Icon {
                        name: "close"
                        size: 18
                        color: Theme.colors.onPrimary
                    }
                    Label {
                        text: qsTr("Fechar")
                        color: Theme.colors.onPrimary
                        font.pixelSize: 14
                        font.weight: Font.Medium
                    }
                }
            }
        }
    }

    onClosed: {
        Dialogs.finish(requestId)
        destroy()
    }
}
