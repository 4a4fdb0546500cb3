import QtQuick
import QtQuick.Controls
import Kovalinth

// A round avatar with initials (initialsOf of the name shown beside it), in the primary colour.
Rectangle {
    property string initials
    property real size: 44

    implicitWidth: size
    implicitHeight: size
    radius: size / 2
    color: Theme.colors.primary
    Accessible.ignored: true

    Label {
        anchors.centerIn: parent
        text: parent.initials
        textFormat: Text.PlainText
        color: Theme.colors.onPrimary
        font.pixelSize: parent.size * 0.38
        font.bold: true
    }
}
