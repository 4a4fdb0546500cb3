import QtQuick
import QtQuick.Controls
import Kovalinth

// Shown while AuthState boots. Boot starts right after the frame that shows this page.
// The progress ring turns up only when boot takes long enough to be noticed (a slow server
// answering for a stored session): a boot that ends at once shows no flash of it, and its
// animation does not keep the renderer busy while the next screen is being built.
Rectangle {
    id: page

    property bool bootStarted: false
    property bool slow: false

    color: Theme.colors.pageBackground

    BusyIndicator {
        objectName: "bootProgress"
        anchors.centerIn: parent
        running: page.slow
    }

    Timer {
        interval: 400
        running: true
        onTriggered: page.slow = true
    }

    Connections {
        target: page.Window.window
        enabled: !page.bootStarted
        function onFrameSwapped() {
            page.bootStarted = true
            // After the frame's own work is done: the boot may build the next screen at once.
            Qt.callLater(AuthState.startBoot)
        }
    }
}
