import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kovalinth

// The title and message of a dialog, plain text, wrapped within 420 pixels; either one is left
// out when empty.
ColumnLayout {
    property string titleText
    property string messageText
    property int alignment: Text.AlignLeft

    spacing: 12

    Label {
        objectName: "dialogTitle"
        Layout.maximumWidth: 420
        Layout.fillWidth: true
        visible: text.length > 0
        text: parent.titleText
        textFormat: Text.PlainText
        horizontalAlignment: parent.alignment
        wrapMode: Text.Wrap
        color: Theme.colors.onSurface
        font.pixelSize: 22
    }
    Label {
        objectName: "dialogMessage"
        Layout.maximumWidth: 420
        Layout.fillWidth: true
        visible: text.length > 0
        text: parent.messageText
        textFormat: Text.PlainText
        horizontalAlignment: parent.alignment
        wrapMode: Text.Wrap
        color: Theme.colors.onSurfaceVariant
        font.pixelSize: 14
    }
}
