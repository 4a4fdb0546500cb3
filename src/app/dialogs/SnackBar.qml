import QtQuick
import QtQuick.Controls
import Kovalinth

// A short notice at the bottom of the window. It takes no focus and goes by itself after its
// time, or at once when clicked.
Popup {
    id: bar

    required property int requestId
    required property string titleText
    required property string messageText
    property var requestOptions: ({})

    parent: Overlay.overlay
    x: (parent.width - width) / 2
    y: parent.height - height - 24
    width: Math.min(parent.width - 32, Math.max(320, label.implicitWidth + leftPadding + rightPadding))
    padding: 14
    leftPadding: 16
    rightPadding: 16
    modal: false
    focus: false
    closePolicy: Popup.NoAutoClose

    background: Rectangle {
        radius: 4
        color: Theme.colors.inverseSurface
        border.width: Theme.highContrast ? 2 : 0
        border.color: Theme.colors.outline
    }
    contentItem: Label {
        id: label
        objectName: "snackBarText"
        text: bar.messageText
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: Theme.colors.inverseOnSurface
        font.pixelSize: 14
        Accessible.role: Accessible.AlertMessage
        Accessible.name: label.text
        TapHandler {
            onTapped: bar.close()
        }
    }

    Timer {
        running: bar.visible
        interval: bar.requestOptions.durationMs ?? 4000
        onTriggered: bar.close()
    }

    onClosed: {
        Dialogs.finish(requestId)
        destroy()
    }
}
