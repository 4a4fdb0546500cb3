import QtQuick
import QtQuick.Controls

// The yardstick of the start-up benchmark: the smallest Qt Quick Controls window.
ApplicationWindow {
    width: 1200
    height: 780
    visible: true
    title: "Bare"

    Label {
        anchors.centerIn: parent
        text: "Bare window"
    }
}
