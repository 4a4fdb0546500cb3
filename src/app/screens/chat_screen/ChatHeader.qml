pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Kovalinth

// The conversation's top bar: the back control of a pushed page, the contact's avatar, name and
// ticket status, and the ticket's actions at the right end (`actions`).
ToolBar {
    id: bar

    required property bool embedded
    required property string shownName
    required property string initials
    required property string statusText
    // The action buttons, right-aligned after the title.
    default property alias actions: actionRow.data

    signal backRequested()

    objectName: "chatHeader"
    implicitHeight: 56
    Material.elevation: 0
    background: Rectangle {
        color: Theme.colors.appBar
    }

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: bar.embedded ? 12 : 4
        anchors.rightMargin: 8
        spacing: 10

        IconButton {
            id: backButton
            objectName: "backButton"
            visible: !bar.embedded
            iconName: "arrow_back"
            iconColor: Theme.colors.onAppBar
            tip: qsTr("Voltar")
            onClicked: bar.backRequested()
        }
        Rectangle {
            implicitWidth: 40
            implicitHeight: 40
            radius: 20
            color: Qt.rgba(1, 1, 1, 0.2)
            Accessible.ignored: true
            Label {
                anchors.centerIn: parent
                text: bar.initials
                textFormat: Text.PlainText
                color: "white"
                font.pixelSize: 15
                font.bold: true
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 0
            Label {
                objectName: "chatTitle"
                Layout.fillWidth: true
                text: bar.shownName
                textFormat: Text.PlainText
                elide: Text.ElideRight
                color: "white"
                font.pixelSize: 16
                font.weight: Font.DemiBold
            }
            Label {
                objectName: "chatStatus"
                Layout.fillWidth: true
                text: bar.statusText
                textFormat: Text.PlainText
                color: Qt.rgba(1, 1, 1, 0.8)
                font.pixelSize: 12
            }
        }
        RowLayout {
            id: actionRow
            spacing: 0
        }
    }
}
