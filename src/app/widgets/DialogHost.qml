import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs as NativeDialogs
import Kovalinth

// Opens the dialogs that C++ asks for (Dialogs) over the whole window: one component per kind.
// It tells Dialogs which kinds it draws, so a kind without a component resolves at once instead
// of leaving its caller waiting.
Item {
    id: host

    readonly property var components: {
        let map = {}
        map[Dialogs.ErrorDialog] = errorDialog
        map[Dialogs.ConfirmDialog] = confirmDialog
        map[Dialogs.ChoiceDialog] = choiceDialog
        map[Dialogs.SnackBar] = snackBar
        map[Dialogs.OpenFileDialog] = openFileDialog
        map[Dialogs.ActionSheet] = actionSheet
        map[Dialogs.ImagePreview] = imagePreview
        return map
    }

    Component.onCompleted: Dialogs.setHostKinds(Object.keys(components).map(Number))

    Component {
        id: errorDialog
        AppErrorDialog {}
    }
    Component {
        id: confirmDialog
        ConfirmDialog {}
    }
    Component {
        id: choiceDialog
        ChoiceDialog {}
    }
    Component {
        id: snackBar
        SnackBar {}
    }
    Component {
        id: actionSheet
        MessageActionSheet {}
    }
    Component {
        id: imagePreview
        ImagePreview {}
    }
    Component {
        id: openFileDialog
        NativeDialogs.FileDialog {
            required property int requestId
            required property string titleText
            required property string messageText
            property var requestOptions: ({})
            property bool reported: false

            function report(url) {
                if (reported)
                    return
                reported = true
                Dialogs.finish(requestId, url)
                destroy()
            }

            title: titleText
            fileMode: NativeDialogs.FileDialog.OpenFile
            nameFilters: requestOptions.nameFilters ?? []
            onAccepted: report(selectedFile)
            onRejected: report(undefined)
        }
    }

    Connections {
        target: Dialogs
        function onRequested(id: int, kind: int, title: string, message: string, options: var) {
            const dialog = host.components[kind].createObject(host.Overlay.overlay, {
                requestId: id,
                titleText: title,
                messageText: message,
                requestOptions: options
            })
            dialog.open()
        }
    }
}
