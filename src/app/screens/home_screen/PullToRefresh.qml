import QtQuick
import QtQuick.Controls
import Kovalinth

// Pull-to-refresh for a Flickable: pulling its content down past the top by `distance` and
// letting go emits triggered(). A round arrow follows the pull and turns when far enough.
Item {
    id: pull

    required property Flickable target
    property real distance: 72
    readonly property real pulled: Math.max(0, -target.verticalOvershoot)

    signal triggered()

    parent: target
    anchors.horizontalCenter: parent.horizontalCenter
    y: Math.min(pulled, distance) - height - 4
    z: 2
    width: 36
    height: 36
    visible: pulled > 0

    Connections {
        target: pull.target
        function onDragEnded() {
            if (pull.pulled >= pull.distance)
                pull.triggered()
        }
    }

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: Theme.colors.surfaceContainerHigh
        border.width: Theme.highContrast ? 2 : 0
        border.color: Theme.colors.outline
        Icon {
            anchors.centerIn: parent
            name: "refresh"
            size: 22
            rotation: 360 * Math.min(1, pull.pulled / pull.distance)
            color: pull.pulled >= pull.distance ? Theme.colors.primary
                                                : Theme.colors.onSurfaceVariant
        }
    }
}
