pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Kovalinth

// One ticket's conversation, in the inbox's side pane (`embedded`) or as a page pushed over the
// inbox. The inbox hands over `ticket` (a Ticket record; a fresh copy of the same ticket after
// each of its reloads, or another ticket to switch to) and listens to `changed`, which the
// ticket's workflow actions emit after the server accepted a change.
//
// Top to bottom: the header with the ticket's actions, the view-only notice, the attachment
// strip, the reply/edit bar, the messages and the composer. A file dropped anywhere on the
// conversation is attached. The details sheet belongs to the screen and goes away with it.
Rectangle {
    id: screen

    property var ticket
    property bool embedded: false

    signal changed()

    // The keyboard is somewhere in this conversation: Ctrl+F finds in it rather than in the
    // inbox.
    readonly property bool focusInside: {
        for (let item = Window.activeFocusItem; item; item = item.parent)
            if (item === screen)
                return true
        return false
    }

    color: Theme.colors.surface

    ChatScreenState {
        id: state
        objectName: "chatState"
        ticket: screen.ticket
        embedded: screen.embedded
        onScreen: screen.visible && screen.Window.active
        onScrollToEndRequested: firstRows => firstRows ? messageList.jumpToEnd()
                                                       : Qt.callLater(messageList.jumpToEnd)
        onFocusComposerRequested: composer.focusField()
    }
    Connections {
        target: state.workflow
        function onChanged() { screen.changed() }
        // A page of its own goes back to the inbox after a workflow action; in the side pane
        // the inbox's reload decides what shows next.
        function onCloseRequested() {
            if (!screen.embedded && screen.StackView.view)
                screen.StackView.view.pop()
        }
    }
    Connections {
        target: state.notes
        function onShowRequested() { detailsSheet.open() }
    }
    Connections {
        target: state.find
        function onCurrentMoved() {
            if (state.find.currentRow >= 0)
                messageList.positionViewAtIndex(state.find.currentRow, ListView.Center)
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        ChatHeader {
            id: header
            Layout.fillWidth: true
            embedded: screen.embedded
            shownName: state.shownName
            initials: state.initials
            statusText: state.statusText
            onBackRequested: screen.StackView.view.pop()

            IconButton {
                objectName: "ticketInfoButton"
                iconColor: Theme.colors.onAppBar
                iconName: "info_outline"
                tip: qsTr("Detalhes e observações")
                onClicked: state.notes.show()
            }
            IconButton {
                objectName: "acceptButton"
                iconColor: Theme.colors.onAppBar
                visible: state.viewOnly
                iconName: "check"
                tip: qsTr("Aceitar atendimento")
                onClicked: state.workflow.startAccept()
            }
            IconButton {
                objectName: "rejectButton"
                iconColor: Theme.colors.onAppBar
                visible: state.viewOnly
                iconName: "close"
                tip: qsTr("Rejeitar atendimento")
                onClicked: state.workflow.startReject()
            }
            TicketActionsMenu {
                visible: state.open
                workflow: state.workflow
            }
        }

        FindBar {
            id: findBar
            Layout.fillWidth: true
            Layout.preferredHeight: implicitHeight
            find: state.find
            onDismissed: composer.focusField()
        }

        // Beside the inbox, the inbox's own line spans the window.
        FreshnessLine {
            objectName: "freshnessLine"
            Layout.fillWidth: true
            Layout.preferredHeight: implicitHeight
            freshness: screen.embedded ? null : state.freshness
        }

        ViewOnlyNotice {
            objectName: "viewOnlyNotice"
            Layout.fillWidth: true
            visible: state.viewOnly
        }

        AttachmentStrip {
            objectName: "attachmentStrip"
            Layout.fillWidth: true
            visible: state.composer.hasAttachment
            fileName: state.composer.attachmentName
            onRemoveRequested: state.composer.clearAttachment()
        }

        ComposerContextBar {
            objectName: "contextBar"
            Layout.fillWidth: true
            visible: state.composer.showsContext
            editing: state.composer.mode === ComposerState.Edit
            notice: state.composer.mode === ComposerState.Normal
            text: state.composer.contextText
            onCloseRequested: state.composer.closeContext()
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            ListView {
                id: messageList
                objectName: "messageList"
                anchors.fill: parent
                model: state.messages
                reuseItems: true
                clip: true
                topMargin: 8
                bottomMargin: 8
                boundsBehavior: Flickable.StopAtBounds
                Accessible.role: Accessible.List
                Accessible.name: qsTr("Mensagens")

                // Where the view stands, for the state's "near the end" rule.
                readonly property real distanceFromEnd: count === 0 ? -1
                    : Math.max(0, originY + contentHeight + bottomMargin - contentY - height)
                onDistanceFromEndChanged: state.distanceFromEnd = distanceFromEnd

                property bool settleAtEnd: false

                // At once, so the first frame already shows the newest rows; once more after
                // that frame, when the rows just built have their final heights.
                function jumpToEnd() {
                    toEnd()
                    settleAtEnd = true
                }
                // The last row, and the margin under it.
                function toEnd() {
                    positionViewAtEnd()
                    contentY = Math.max(contentY, originY + contentHeight + bottomMargin - height)
                }

                Connections {
                    target: messageList.Window.window
                    enabled: messageList.settleAtEnd
                    function onFrameSwapped() {
                        messageList.settleAtEnd = false
                        messageList.toEnd()
                    }
                }

                ScrollBar.vertical: ScrollBar {}

                // The keyboard's way to a message's actions: Tab into the list, Up and Down pick
                // a message (the newest first), Enter, the Menu key or Shift+F10 open its sheet.
                // Kept apart from currentIndex, so a refresh never scrolls to a current item.
                property int keyRow: -1
                activeFocusOnTab: true
                keyNavigationEnabled: false
                onActiveFocusChanged: {
                    if (activeFocus && (keyRow < 0 || keyRow >= count))
                        moveKeyRow(count - 1)
                }
                function moveKeyRow(row: int) {
                    if (count === 0)
                        return
                    keyRow = Math.max(0, Math.min(count - 1, row))
                    positionViewAtIndex(keyRow, ListView.Contain)
                }
                Keys.onUpPressed: moveKeyRow(keyRow - 1)
                Keys.onDownPressed: moveKeyRow(keyRow + 1)
                Keys.onPressed: event => {
                    const opens = event.key === Qt.Key_Menu || event.key === Qt.Key_Return
                        || event.key === Qt.Key_Enter
                        || (event.key === Qt.Key_F10 && (event.modifiers & Qt.ShiftModifier))
                    if (opens && keyRow >= 0) {
                        state.startShowActions(keyRow)
                        event.accepted = true
                    }
                }

                delegate: MessageBubble {
                    width: ListView.view.width
                    maxBubbleWidth: ListView.view.width * 0.8
                    keyFocused: messageList.activeFocus && messageList.keyRow === index
                    voice: state.voice
                    onActionsRequested: row => state.startShowActions(row)
                    onImageOpened: url => state.startImagePreview(url)
                    // A pooled row (another ticket's, or a message gone) is hidden, so that a
                    // screen reader never lists it among the messages shown.
                    ListView.onPooled: visible = false
                    ListView.onReused: visible = true
                }
            }

            // The day the top of the list is in, kept in sight while scrolling through it;
            // hidden while that day's own chip is still in view.
            DayChip {
                id: pinnedDay
                objectName: "pinnedDayChip"
                anchors.horizontalCenter: parent.horizontalCenter
                y: 6
                readonly property int topRow: {
                    messageList.count
                    return messageList.indexAt(messageList.width / 2,
                                               messageList.contentY + y + height)
                }
                readonly property bool ownChipInSight: {
                    const item = messageList.itemAtIndex(topRow)
                    return item !== null && item.dayText !== ""
                        && item.y + y + height > messageList.contentY
                }
                text: {
                    state.messages.today
                    return state.messages.dayTextAt(topRow)
                }
                visible: text !== "" && !ownChipInSight
            }

            BusyIndicator {
                objectName: "loadingIndicator"
                anchors.centerIn: parent
                visible: state.loading
                running: state.loading
            }
        }

        ChatComposer {
            id: composer
            objectName: "composer"
            Layout.fillWidth: true
            composer: state.composer
            quickReplies: state.quickReplies
            active: state.open
            onSendRequested: state.startSend()
            onAttachRequested: state.startPickAttachment()
            onPasteRequested: event => event.accepted = state.pasteImage()
        }
    }

    DropArea {
        id: dropArea
        objectName: "dropArea"
        anchors.fill: parent
        enabled: state.open && !state.composer.sending
        keys: ["text/uri-list"]
        onDropped: drop => {
            for (const url of drop.urls) {
                if (state.attachDropped(url)) {
                    drop.acceptProposedAction()
                    return
                }
            }
        }
    }

    Rectangle {
        anchors.fill: parent
        visible: dropArea.containsDrag
        color: "transparent"
        border.width: 3
        border.color: Theme.colors.primary
    }

    TicketDetailsSheet {
        id: detailsSheet
        ticketNotes: state.notes
    }

    Shortcut {
        sequence: KeyboardShortcuts.sequence("leaveMode")
        // The sheet, the quick-reply list and the find bar take their own Escape.
        enabled: state.composer.mode !== ComposerState.Normal && !detailsSheet.visible
                 && !state.quickReplies.open && !findBar.hasKeyboard
        onActivated: state.composer.leaveMode()
    }
    // Only the conversation in sight answers: beside the inbox it is hidden while a page is over
    // it, and a page below the top one is hidden too.
    // Beside the inbox only while the keyboard is in the conversation (the inbox's search has
    // Ctrl+F otherwise); a page of its own always.
    Shortcut {
        sequence: KeyboardShortcuts.sequence("find")
        enabled: screen.visible && !Dialogs.showing && (!screen.embedded || screen.focusInside)
        onActivated: {
            state.find.open()
            findBar.focusField()
        }
    }
    Shortcut {
        sequence: KeyboardShortcuts.sequence("attach")
        enabled: screen.visible && !Dialogs.showing && state.open && !state.composer.sending
        onActivated: state.startPickAttachment()
    }
    Shortcut {
        sequence: KeyboardShortcuts.sequence("quickReplies")
        enabled: screen.visible && !Dialogs.showing && state.open
        onActivated: {
            composer.focusField()
            state.quickReplies.openAll()
        }
    }
    Shortcut {
        sequence: KeyboardShortcuts.sequence("emoji")
        enabled: screen.visible && !Dialogs.showing && state.open
        onActivated: composer.openEmoji()
    }
    Shortcut {
        sequence: KeyboardShortcuts.sequence("details")
        enabled: screen.visible && !Dialogs.showing
        onActivated: state.notes.show()
    }
}
