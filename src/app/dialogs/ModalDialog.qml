import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Kovalinth

// The frame every modal dialog of DialogHost shares: centred, rounded, on a dark scrim in every
// theme, closed by Escape or a click outside. A dialog reports its result with finishWith()
// from its onClosed; the request then resumes in C++ and the dialog goes away.
Dialog {
    id: dialog

    required property int requestId
    required property string titleText
    required property string messageText
    property var requestOptions: ({})

    function finishWith(result) {
        Dialogs.finish(requestId, result)
        destroy()
    }

    modal: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    anchors.centerIn: Overlay.overlay
    padding: 24
    width: Math.max(280 + leftPadding + rightPadding, implicitWidth)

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
}
