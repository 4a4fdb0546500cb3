import QtQuick
import QtQuick.Controls
import Kovalinth

// Opens the dialogs that C++ asks for (Dialogs) over the whole window: one view per kind.
// It tells Dialogs which kinds it draws, so a kind without a view resolves at once instead of
// leaving its caller waiting. Each view is named by its file and compiled at the first request
// of its kind, so the window's first frame does not wait for every dialog's types.
Item {
    id: host

    readonly property var files: {
        let map = {}
        map[Dialogs.ErrorDialog] = "AppErrorDialog.qml"
        map[Dialogs.ConfirmDialog] = "ConfirmDialog.qml"
        map[Dialogs.ChoiceDialog] = "ChoiceDialog.qml"
        map[Dialogs.SnackBar] = "SnackBar.qml"
        map[Dialogs.OpenFileDialog] = "NativeFileDialog.qml"
        map[Dialogs.ActionSheet] = "MessageActionSheet.qml"
        map[Dialogs.ImagePreview] = "ImagePreview.qml"
        map[Dialogs.RowPicker] = "RowPicker.qml"
        map[Dialogs.TransferDialog] = "TransferDialog.qml"
        return map
    }
    property var components: ({})

    function componentFor(kind: int) {
        if (!components[kind])
            components[kind] = Qt.createComponent(files[kind])
        return components[kind]
    }

    Component.onCompleted: Dialogs.setHostKinds(Object.keys(files).map(Number))

    Connections {
        target: Dialogs
        function onRequested(id: int, kind: int, title: string, message: string, options: var) {
            const component = host.componentFor(kind)
            const dialog = component.status === Component.Ready
                ? component.createObject(host.Overlay.overlay, {
                    requestId: id,
                    titleText: title,
                    messageText: message,
                    requestOptions: options
                })
                : null
            if (!dialog) {
                // Never leave the caller waiting on a view that could not be built.
                console.error("dialog view", host.files[kind], "failed:", component.errorString())
                Dialogs.finish(id)
                return
            }
            dialog.open()
        }
    }
}
