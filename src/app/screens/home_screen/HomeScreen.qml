import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Kovalinth

// The inbox: the top bar, the inbox column and, from 900 logical pixels of width, the right
// pane with the open conversation or the welcome pane. Conversations (narrow layout) and the
// settings are pages pushed over it. HomeScreenState decides; this file draws.
//
// Not `pragma ComponentBehavior: Bound`: Qt 6.4 refuses to build a bound component from a
// Loader or a StackView ("outside its creation context"), and this file hands its components
// to them. The state is `homeState`, never `state`, which every Item has as a property.
Item {
    id: screen

    HomeScreenState {
        id: homeState
        availableWidth: screen.width
        // A conversation page already on top (Alt+Up/Down from it) makes way for the next.
        onConversationRequested: ticket => {
            if (stack.currentItem && stack.currentItem.objectName === "conversationPage")
                stack.replace(conversationPage, { ticket: ticket })
            else
                stack.push(conversationPage, { ticket: ticket })
        }
    }

    StackView {
        id: stack
        objectName: "homeStack"
        anchors.fill: parent
        initialItem: frame
    }

    // The window's shortcuts (KeyboardShortcuts has the table); none acts while a dialog is
    // open. A modal sheet blocks them by itself.
    Shortcut {
        sequence: KeyboardShortcuts.sequence("refresh")
        enabled: stack.depth === 1 && !Dialogs.showing
        onActivated: homeState.reload()
    }
    // The conversation beside the list finds in itself while it has the keyboard.
    Shortcut {
        sequence: KeyboardShortcuts.sequence("search")
        enabled: stack.depth === 1 && !Dialogs.showing
                 && !(rightPane.item && rightPane.item.focusInside === true)
        onActivated: inbox.focusSearch()
    }
    Shortcut {
        sequences: KeyboardShortcuts.sequences("help")
        enabled: !Dialogs.showing
        onActivated: shortcutSheet.open()
    }
    // Ctrl+1…4: a tab, back on the inbox from whatever page was over it.
    Repeater {
        model: homeState.tabs
        delegate: Item {
            id: tabKey
            required property var modelData
            Shortcut {
                sequence: KeyboardShortcuts.sequence("tab_" + tabKey.modelData.code)
                enabled: !Dialogs.showing
                onActivated: {
                    stack.pop(null)
                    homeState.changeStatus(tabKey.modelData.code)
                }
            }
        }
    }
    // From the inbox, or from a conversation page over it.
    Shortcut {
        sequence: KeyboardShortcuts.sequence("previousTicket")
        enabled: !Dialogs.showing && (stack.depth === 1 || stack.currentItem.objectName === "conversationPage")
        onActivated: homeState.openAdjacent(-1)
    }
    Shortcut {
        sequence: KeyboardShortcuts.sequence("nextTicket")
        enabled: !Dialogs.showing && (stack.depth === 1 || stack.currentItem.objectName === "conversationPage")
        onActivated: homeState.openAdjacent(1)
    }
    ShortcutSheet {
        id: shortcutSheet
    }

    Component {
        id: conversationPage
        ChatScreen {
            objectName: "conversationPage"
            embedded: false
            onChanged: homeState.reload()
            StackView.onRemoved: homeState.conversationPageClosed()
        }
    }
    Component {
        id: settingsPage
        SettingsScreen {
            objectName: "settingsPage"
        }
    }

    Rectangle {
        id: frame
        color: Theme.colors.pageBackground

        ToolBar {
            id: topBar
            anchors.left: parent.left
            anchors.right: parent.right
            height: 56
            Material.elevation: 0
            background: Rectangle {
                color: Theme.colors.appBar
            }

            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: 12
                anchors.rightMargin: 8
                spacing: 12

                LogoBlock {
                    Layout.preferredHeight: 36
                    Layout.preferredWidth: 36
                }
                Label {
                    Layout.fillWidth: true
                    text: "Kovalinth"
                    color: Theme.colors.onAppBar
                    font.pixelSize: 20
                    font.weight: Font.Medium
                }
                IconButton {
                    objectName: "refreshButton"
                    iconColor: Theme.colors.onAppBar
                    iconName: "refresh"
                    tip: qsTr("Atualizar")
                    onClicked: homeState.reload()
                }
                IconButton {
                    objectName: "settingsButton"
                    iconColor: Theme.colors.onAppBar
                    iconName: "settings"
                    tip: qsTr("Configurações")
                    // Closing the settings does not reload the inbox.
                    onClicked: stack.push(settingsPage)
                }
                IconButton {
                    objectName: "signOutButton"
                    iconColor: Theme.colors.onAppBar
                    iconName: "logout"
                    tip: qsTr("Sair")
                    onClicked: AuthState.startLogout()
                }
            }
        }

        FreshnessLine {
            id: freshnessLine
            objectName: "freshnessLine"
            anchors.top: topBar.bottom
            anchors.left: parent.left
            anchors.right: parent.right
            height: implicitHeight
            freshness: homeState.freshness
        }

        Item {
            id: body
            anchors.top: freshnessLine.bottom
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom

            InboxColumn {
                id: inbox
                homeState: homeState
                anchors.top: parent.top
                anchors.bottom: parent.bottom
                anchors.left: parent.left
                width: homeState.twoPane ? 390 : parent.width
            }
            Rectangle {
                id: divider
                visible: homeState.twoPane
                anchors.top: parent.top
                anchors.bottom: parent.bottom
                anchors.left: inbox.right
                width: 1
                color: Theme.colors.divider
            }
            // The same conversation stays while the selection only gets fresher records or
            // another ticket; narrowing the window drops it, widening opens it afresh.
            Loader {
                id: rightPane
                objectName: "rightPane"
                active: homeState.twoPane
                visible: active
                anchors.top: parent.top
                anchors.bottom: parent.bottom
                anchors.left: divider.right
                anchors.right: parent.right
                sourceComponent: homeState.hasSelection ? embeddedConversation : welcome
            }
        }
    }

    Component {
        id: welcome
        WelcomePane {
            objectName: "welcomePane"
        }
    }
    Component {
        id: embeddedConversation
        ChatScreen {
            objectName: "embeddedConversation"
            embedded: true
            ticket: homeState.selectedTicket
            onChanged: homeState.reload()
        }
    }

}
