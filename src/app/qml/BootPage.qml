import QtQuick
import QtQuick.Controls
import Kovalinth

// Shown while AuthState boots. Boot starts right after the frame that shows this page.
Rectangle {
    id: page

    property bool bootStarted: false

    color: Theme.colors.pageBackground

    BusyIndicator {
        anchors.centerIn: parent
        running: true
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
