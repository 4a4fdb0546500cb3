pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Kovalinth

// The emoji panel over the composer (its button, Ctrl+.): a search by Portuguese name, the
// category tabs (the recent emoji first) and the grid. The search field has the keyboard: typing
// searches, Down goes into the grid, Enter there (or a click) inserts the emoji, Escape closes.
// EmojiPanelState decides what shows.
Popup {
    id: panel

    signal picked(string emoji)

    objectName: "emojiPanel"
    width: 360
    height: 360
    padding: 0
    focus: true
    modal: false
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutsideParent
    Material.elevation: 6
    background: Rectangle {
        color: Theme.colors.surfaceContainerHigh
        radius: 16
        border.width: Theme.highContrast ? 2 : 1
        border.color: Theme.colors.outline
    }
    onOpened: {
        search.text = ""
        emojiState.query = ""
        search.forceActiveFocus()
    }

    function choose(row: int) {
        const emoji = emojiState.emojiAt(row)
        if (emoji === "")
            return
        emojiState.use(emoji)
        panel.picked(emoji)
    }

    EmojiPanelState {
        id: emojiState
    }

    // Anchors, not layouts (see ShortcutSheet).
    contentItem: Item {
        Accessible.role: Accessible.Dialog
        Accessible.name: qsTr("Emojis")

        TextField {
            id: search
            objectName: "emojiSearch"
            anchors.top: parent.top
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.margins: 8
            placeholderText: qsTr("Buscar emoji")
            Accessible.name: qsTr("Buscar emoji")
            color: Theme.colors.onSurface
            placeholderTextColor: Theme.colors.onSurfaceVariant
            onTextEdited: emojiState.query = text
            Keys.onDownPressed: grid.forceActiveFocus()
            Keys.onReturnPressed: panel.choose(0)
            Keys.onEnterPressed: panel.choose(0)
        }

        ListView {
            id: tabs
            objectName: "emojiTabs"
            anchors.top: search.bottom
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.topMargin: 4
            anchors.leftMargin: 4
            anchors.rightMargin: 4
            height: 36
            orientation: ListView.Horizontal
            clip: true
            model: emojiState.categories
            boundsBehavior: Flickable.StopAtBounds
            delegate: ToolButton {
                id: tab
                required property var modelData
                required property int index
                readonly property int category: index - 1
                width: 36
                height: 36
                text: modelData.glyph
                font.family: Qt.platform.os === "windows" ? "Segoe UI Emoji" : "Noto Color Emoji"
                font.pixelSize: 18
                checked: emojiState.query === "" && emojiState.category === category
                Accessible.name: modelData.name
                ToolTip.visible: hovered
                ToolTip.text: modelData.name
                onClicked: {
                    search.text = ""
                    emojiState.category = category
                }
            }
        }

        Label {
            objectName: "emojiNothing"
            anchors.top: tabs.bottom
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.margins: 16
            visible: grid.count === 0
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            color: Theme.colors.onSurfaceVariant
            text: emojiState.query !== "" ? qsTr("Nenhum emoji encontrado")
                                          : qsTr("Os emojis que você usar aparecem aqui")
        }

        GridView {
            id: grid
            objectName: "emojiGrid"
            anchors.top: tabs.bottom
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.margins: 4
            clip: true
            cellWidth: 40
            cellHeight: 40
            model: emojiState
            keyNavigationEnabled: true
            boundsBehavior: Flickable.StopAtBounds
            Accessible.role: Accessible.List
            Accessible.name: qsTr("Emojis")
            ScrollBar.vertical: ScrollBar {}
            onActiveFocusChanged: if (activeFocus && currentIndex < 0) currentIndex = 0
            Keys.onReturnPressed: panel.choose(currentIndex)
            Keys.onEnterPressed: panel.choose(currentIndex)

            delegate: ItemDelegate {
                id: cell
                required property int index
                required property string emoji
                required property string name
                width: 40
                height: 40
                padding: 0
                highlighted: GridView.isCurrentItem && grid.activeFocus
                text: emoji
                font.family: Qt.platform.os === "windows" ? "Segoe UI Emoji" : "Noto Color Emoji"
                font.pixelSize: 24
                Accessible.name: name
                ToolTip.visible: hovered
                ToolTip.text: name
                ToolTip.delay: 600
                onClicked: panel.choose(index)
            }
        }
    }
}
