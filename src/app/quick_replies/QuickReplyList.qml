pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Kovalinth

// The quick replies over the composer: each reply's "/name" and the start of its text, the
// current one highlighted. The keys stay in the message field (the composer hands Up, Down,
// Enter and Escape to the picker); a click takes a reply.
Popup {
    id: popup

    required property QuickReplyPicker picker
    signal taken(int row)

    objectName: "quickReplyList"
    visible: picker.open
    // Never the keyboard's: the field keeps typing while the list filters.
    focus: false
    modal: false
    closePolicy: Popup.NoAutoClose
    padding: 0
    height: Math.min(list.contentHeight, 5 * 56) + (list.count === 0 ? empty.implicitHeight : 0) + 8
    Material.elevation: 6
    background: Rectangle {
        color: Theme.colors.surfaceContainerHigh
        radius: 12
        border.width: Theme.highContrast ? 2 : 1
        border.color: Theme.colors.outline
    }

    Label {
        id: empty
        objectName: "quickReplyEmpty"
        visible: list.count === 0
        width: parent.width
        padding: 16
        text: qsTr("Nenhuma resposta rápida encontrada. Crie as suas em Configurações.")
        wrapMode: Text.Wrap
        color: Theme.colors.onSurfaceVariant
    }

    ListView {
        id: list
        objectName: "quickReplyRows"
        anchors.fill: parent
        anchors.topMargin: 4
        anchors.bottomMargin: 4
        clip: true
        model: popup.picker
        currentIndex: popup.picker.currentRow
        boundsBehavior: Flickable.StopAtBounds
        highlightMoveDuration: 0
        Accessible.role: Accessible.List
        Accessible.name: qsTr("Respostas rápidas")
        ScrollBar.vertical: ScrollBar {}

        delegate: ItemDelegate {
            id: row
            required property int index
            required property string name
            required property string replyText
            objectName: "quickReplyRow"
            width: ListView.view.width
            height: 56
            highlighted: ListView.isCurrentItem
            Accessible.role: Accessible.ListItem
            Accessible.name: "/" + name
            Accessible.description: replyText
            onClicked: popup.taken(index)
            contentItem: Column {
                spacing: 2
                Label {
                    width: parent.width
                    text: "/" + row.name
                    color: Theme.colors.onSurface
                    font.pixelSize: 14
                    font.weight: Font.Medium
                    elide: Text.ElideRight
                }
                Label {
                    width: parent.width
                    text: row.replyText.replace(/\n/g, " ")
                    textFormat: Text.PlainText
                    color: Theme.colors.onSurfaceVariant
                    font.pixelSize: 13
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
            }
        }
    }
}
