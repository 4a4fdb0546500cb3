import QtQuick
import QtQuick.Controls
import Kovalinth

// Opens the dialogs that C++ asks for (Dialogs) over the whole window: the view Dialogs.viewOf()
// names for each kind. It tells Dialogs which kinds it draws, so a kind without a view resolves
// at once instead of leaving its caller waiting. Each view is compiled at the first request of
// its kind, so the window's first frame does not wait for every dialog's types.
Item {
    id: host

    property var components: ({})

    function componentFor(kind: int) {
        if (!components[kind])
            components[kind] = Qt.createComponent(Dialogs.viewOf(kind))
        return components[kind]
    }

    Component.onCompleted: Dialogs.hostReady()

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
                console.error("dialog view", Dialogs.viewOf(kind), "failed:", component.errorString())
                Dialogs.finish(id)
                return
            }
            dialog.open()
        }
    }
}
