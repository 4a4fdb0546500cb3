pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Kovalinth

// A modal sheet from the bottom of the window with what can be done to a message: a row of
// reactions (when offered) and the entries, in the order DialogHost was given them. Choosing
// closes it and reports {"entry": value} or {"reaction": emoji}; Escape or a click outside
// reports nothing.
Popup {
    id: sheet

    required property int requestId
    required property string titleText
    required property string messageText
    property var requestOptions: ({})
    property var choice: undefined

    readonly property var reactions: requestOptions.reactions ?? []
    readonly property var entries: requestOptions.entries ?? []

    function choose(value) {
        choice = value
        close()
    }

    parent: Overlay.overlay
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    width: Math.min(parent.width, 640)
    x: (parent.width - width) / 2
    y: parent.height - height
    padding: 0
    topPadding: 8
    margins: 0
    bottomPadding: 8

    Overlay.modal: Rectangle {
        color: Qt.rgba(0, 0, 0, 0.54)
    }
    enter: Transition {
        NumberAnimation { property: "y"; from: sheet.parent.height; to: sheet.parent.height - sheet.height; duration: 150; easing.type: Easing.OutCubic }
    }
    background: Rectangle {
        color: Theme.colors.surfaceContainerLow
        radius: 28
        border.width: Theme.highContrast ? 2 : 0
        border.color: Theme.colors.outline
        // Square bottom corners: the sheet stands on the window's edge.
        Rectangle {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: 28
            color: parent.color
        }
    }

    contentItem: ColumnLayout {
        spacing: 0

        ListView {
            id: reactionRow
            objectName: "reactionRow"
            visible: sheet.reactions.length > 0
            Layout.fillWidth: true
            Layout.preferredHeight: 48
            Layout.leftMargin: 12
            Layout.rightMargin: 12
            orientation: ListView.Horizontal
            spacing: 4
            clip: true
            model: sheet.reactions
            delegate: ItemDelegate {
                id: reaction
                required property string modelData
                required property int index
                objectName: "reaction" + index
                width: 48
                height: 48
                focusPolicy: Qt.StrongFocus
                background: Rectangle {
                    radius: 24
                    color: reaction.hovered || reaction.down ? Theme.colors.surfaceContainerHighest
                                                             : "transparent"
                    FocusRing {
                        shown: reaction.visualFocus
                        radiusOfParent: 24
                    }
                }
                contentItem: Text {
                    text: reaction.modelData
                    textFormat: Text.PlainText
                    // The colour emoji font by name: left to fallback, the text font's own
                    // monochrome faces win for some of them (the heart, the faces).
                    font.family: Qt.platform.os === "windows" ? "Segoe UI Emoji" : "Noto Color Emoji"
                    font.pixelSize: 24
                    color: Theme.colors.onSurface
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
                Accessible.name: reaction.modelData
                onClicked: sheet.choose({ reaction: reaction.modelData })
            }
        }
        Rectangle {
            visible: sheet.reactions.length > 0
            Layout.fillWidth: true
            Layout.preferredHeight: 1
            color: Theme.colors.divider
        }

        Repeater {
            model: sheet.entries
            delegate: ItemDelegate {
                id: entry
                required property var modelData
                required property int index
                objectName: "entry_" + modelData.value
                Layout.fillWidth: true
                implicitHeight: 52
                focus: index === 0
                focusPolicy: Qt.StrongFocus
                readonly property color tone: modelData.destructive ? "#EF4444" : Theme.colors.onSurface
                background: Rectangle {
                    color: entry.hovered || entry.down || entry.visualFocus
                           ? Theme.colors.surfaceContainerHighest : "transparent"
                    FocusRing {
                        shown: entry.visualFocus
                    }
                }
                contentItem: RowLayout {
                    spacing: 16
                    Icon {
                        Layout.leftMargin: 8
                        name: entry.modelData.icon
                        color: entry.tone
                    }
                    Label {
                        Layout.fillWidth: true
                        text: entry.modelData.text
                        textFormat: Text.PlainText
                        color: entry.tone
                        font.pixelSize: 15
                    }
                }
                Accessible.name: modelData.text
                Keys.onReturnPressed: clicked()
                Keys.onEnterPressed: clicked()
                Keys.onUpPressed: nextItemInFocusChain(false).forceActiveFocus(Qt.BacktabFocusReason)
                Keys.onDownPressed: nextItemInFocusChain(true).forceActiveFocus(Qt.TabFocusReason)
                onClicked: sheet.choose({ entry: modelData.value })
            }
        }
    }

    onClosed: {
        Dialogs.finish(requestId, choice)
        destroy()
    }
}
