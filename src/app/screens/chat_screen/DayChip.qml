import QtQuick
import QtQuick.Controls
import Kovalinth

// The centred chip that names a day of the conversation ("Hoje", "Ontem", "12 de dezembro"):
// above the first message of each day, and kept at the top of the list while scrolling.
Rectangle {
    id: chip

    property string text

    width: label.implicitWidth + 24
    height: label.implicitHeight + 8
    radius: height / 2
    color: Theme.colors.surfaceContainerHigh
    border.width: Theme.highContrast ? 1 : 0
    border.color: Theme.colors.outline
    Accessible.role: Accessible.StaticText
    Accessible.name: chip.text

    Label {
        id: label
        anchors.centerIn: parent
        text: chip.text
        textFormat: Text.PlainText
        color: Theme.colors.onSurfaceVariant
        font.pixelSize: 12
        font.weight: Font.Medium
    }
}
