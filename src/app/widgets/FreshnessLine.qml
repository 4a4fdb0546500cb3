import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kovalinth

// The thin line under a screen's bar while the server does not answer: what is shown may be
// old, the program keeps trying, and since when the lists are as shown. Nothing while the
// answers come (and nothing without a `freshness`, as in tests that give none).
Rectangle {
    id: line

    // The program's ServerFreshness, or null.
    property var freshness: null

    readonly property bool shown: !!line.freshness && line.freshness.offline

    visible: shown
    implicitHeight: shown ? content.implicitHeight + 8 : 0
    color: Theme.colors.errorContainer
    Accessible.role: Accessible.StaticText
    Accessible.name: message.text + (updated.text !== "" ? ". " + updated.text : "")

    RowLayout {
        id: content
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        spacing: 8
        Icon {
            name: "cloud_off"
            size: 16
            color: Theme.colors.onErrorContainer
        }
        Label {
            id: message
            objectName: "freshnessText"
            Layout.fillWidth: true
            text: qsTr("Sem conexão com o servidor — tentando de novo…")
            elide: Text.ElideRight
            color: Theme.colors.onErrorContainer
            font.pixelSize: 12
        }
        Label {
            id: updated
            objectName: "freshnessUpdated"
            text: line.freshness ? line.freshness.updatedText : ""
            visible: text !== ""
            color: Theme.colors.onErrorContainer
            font.pixelSize: 12
        }
    }
}
