import QtQuick
import QtQuick.Templates as T
import Kovalinth

// The text field of the themes: filled with the theme's field colour, rounded corners, no border
// line (high contrast: a white line, a thicker yellow one when focused), an optional icon at the
// start and an optional item at the end.
T.TextField {
    id: field

    property string leadingIcon
    property alias trailing: trailingSlot.data

    implicitWidth: 280
    implicitHeight: 52
    leftPadding: leadingIcon ? 48 : 16
    rightPadding: trailingSlot.children.length > 0 ? 48 : 16
    verticalAlignment: TextInput.AlignVCenter
    color: Theme.colors.onSurface
    selectionColor: Theme.colors.primary
    selectedTextColor: Theme.colors.onPrimary
    placeholderTextColor: Theme.colors.onSurfaceVariant
    passwordCharacter: "•"
    font.pixelSize: 16
    selectByMouse: true

    background: Rectangle {
        color: Theme.colors.fieldFill
        radius: Theme.fieldRadius
        border.width: field.activeFocus ? Theme.fieldFocusBorderWidth : Theme.fieldBorderWidth
        border.color: field.activeFocus ? Theme.colors.fieldFocusBorder : Theme.colors.fieldBorder
    }

    Text {
        x: field.leftPadding
        width: field.width - field.leftPadding - field.rightPadding
        height: field.height
        verticalAlignment: Text.AlignVCenter
        text: field.placeholderText
        color: field.placeholderTextColor
        font: field.font
        elide: Text.ElideRight
        visible: field.length === 0 && field.preeditText.length === 0
    }

    Icon {
        visible: field.leadingIcon.length > 0
        name: field.leadingIcon
        x: 12
        anchors.verticalCenter: parent.verticalCenter
        color: Theme.colors.onSurfaceVariant
    }

    Item {
        id: trailingSlot
        width: 48
        height: field.height
        anchors.right: parent.right
    }
}
