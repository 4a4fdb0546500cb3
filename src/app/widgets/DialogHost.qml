import QtQuick
import QtQuick.Controls
import Kovalinth

// Opens the dialogs that C++ asks for (Dialogs) over the whole window.
Item {
    id: host

    Component {
        id: errorDialog
        AppErrorDialog {}
    }

    Connections {
        target: Dialogs
        function onErrorDialogRequested(id: int, title: string, message: string) {
            const dialog = errorDialog.createObject(host.Overlay.overlay, {
                requestId: id,
                titleText: title,
                messageText: message
            })
            dialog.open()
        }
    }
}
