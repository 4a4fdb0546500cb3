pragma ComponentBehavior: Bound
import QtQml.Models
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Kovalinth

// The composer row: attach button, emoji button, the message field (one line, growing to five,
// then scrolling) and the send button with its progress ring. Enter starts a new line; Ctrl+Enter
// sends. Only an open ticket can be written to (`active`); while a send runs the buttons wait
// but the field keeps taking text.
Rectangle {
    id: bar

    required property ComposerState composer
    required property QuickReplyPicker quickReplies
    required property bool active

    signal sendRequested()
    signal attachRequested()
    // Ctrl+V (or the platform's paste): the handler sets event.accepted when it took a picture.
    signal pasteRequested(var event)

    function focusField() {
        // After the action sheet has closed and handed the focus back.
        Qt.callLater(() => field.forceActiveFocus())
    }

    // The emoji panel over the composer (its button, Ctrl+.).
    function openEmoji() {
        if (active)
            emojiPanel.open()
    }

    // The spelling menu for the word at `position` of the field, when it is misspelt.
    function openSpellMenu(position) {
        const found = speller.wordAt(position)
        if (!found.misspelt)
            return
        spellMenu.found = found
        const at = field.positionToRectangle(found.end)
        spellMenu.popup(field, at.x, at.y + at.height)
    }
    function replaceWord(found, replacement) {
        field.remove(found.start, found.end)
        field.insert(found.start, replacement)
        field.forceActiveFocus()
    }

    Menu {
        id: spellMenu
        objectName: "spellMenu"
        property var found: ({})
        // The theme's surface, as the ticket's menu draws it.
        Material.background: Theme.colors.surfaceContainer
        background: Rectangle {
            implicitWidth: 320
            color: Theme.colors.surfaceContainer
            radius: 4
            border.width: Theme.highContrast ? 2 : 0
            border.color: Theme.colors.outline
        }

        Instantiator {
            model: spellMenu.found.suggestions ?? []
            delegate: MenuItem {
                required property string modelData
                text: modelData
                font.weight: Font.Medium
                onTriggered: bar.replaceWord(spellMenu.found, modelData)
            }
            onObjectAdded: (index, object) => spellMenu.insertItem(index, object)
            onObjectRemoved: (index, object) => spellMenu.removeItem(object)
        }
        MenuItem {
            enabled: false
            visible: (spellMenu.found.suggestions ?? []).length === 0
            height: visible ? implicitHeight : 0
            text: qsTr("Nenhuma sugestão")
        }
        MenuSeparator {}
        MenuItem {
            objectName: "addToDictionary"
            text: qsTr("Adicionar ao dicionário")
            onTriggered: Spelling.addWord(spellMenu.found.word)
        }
        MenuItem {
            objectName: "spellingOff"
            text: qsTr("Desativar verificação ortográfica")
            onTriggered: Spelling.setEnabled(false)
        }
    }

    // The quick reply at `row` (the current one when -1), filled: in place of the "/" command
    // that opened the list, else at the cursor.
    function takeQuickReply(row: int) {
        const replaces = quickReplies.replacesText
        const filled = quickReplies.take(row)
        if (filled === "")
            return
        if (replaces) {
            field.text = filled
            field.cursorPosition = field.length
        } else {
            field.insert(field.cursorPosition, filled)
        }
        field.forceActiveFocus()
    }

    readonly property bool canAct: active && !composer.sending

    implicitHeight: row.implicitHeight + 16
    color: Theme.colors.surfaceContainerHighest

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.leftMargin: 6
        anchors.rightMargin: 8
        anchors.topMargin: 8
        anchors.bottomMargin: 8
        spacing: 6

        IconButton {
            id: attachButton
            objectName: "attachButton"
            Layout.alignment: Qt.AlignBottom
            enabled: bar.canAct
            iconName: "attach_file"
            tip: qsTr("Anexar arquivo ou foto")
            onClicked: bar.attachRequested()
        }

        IconButton {
            id: emojiButton
            objectName: "emojiButton"
            Layout.alignment: Qt.AlignBottom
            enabled: bar.active
            iconName: "insert_emoticon"
            tip: qsTr("Emojis")
            onClicked: emojiPanel.opened ? emojiPanel.close() : bar.openEmoji()
        }

        Rectangle {
            id: fieldBox
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignVCenter
            // One line when empty, up to five, then the field scrolls.
            Layout.preferredHeight: Math.min(field.implicitHeight, fieldMetrics.height * 5 + 20)
            radius: 24
            color: Theme.colors.surface
            border.width: field.activeFocus ? Theme.fieldFocusBorderWidth : Theme.fieldBorderWidth
            border.color: field.activeFocus ? Theme.colors.fieldFocusBorder : Theme.colors.fieldBorder
            opacity: bar.active ? 1 : 0.6

            FontMetrics {
                id: fieldMetrics
                font: field.font
            }

            ScrollView {
                id: scroller
                anchors.fill: parent
                anchors.leftMargin: 8
                anchors.rightMargin: 8
                ScrollBar.horizontal.policy: ScrollBar.AlwaysOff

                TextArea {
                    id: field
                    objectName: "messageField"
                    enabled: bar.active
                    placeholderText: qsTr("Digite uma mensagem")
                    placeholderTextColor: Theme.colors.onSurfaceVariant
                    wrapMode: TextEdit.Wrap
                    textFormat: TextEdit.PlainText
                    selectByMouse: true
                    color: Theme.colors.onSurface
                    selectionColor: Theme.colors.primary
                    selectedTextColor: Theme.colors.onPrimary
                    font.pixelSize: 15
                    topPadding: 10
                    bottomPadding: 10
                    leftPadding: 8
                    rightPadding: 8
                    background: null
                    Accessible.name: qsTr("Mensagem")

                    SpellHighlighter {
                        id: speller
                        document: field.textDocument
                    }
                    // The misspelt word's menu: its suggestions, the dictionary, the check off.
                    TapHandler {
                        acceptedButtons: Qt.RightButton
                        onTapped: eventPoint => bar.openSpellMenu(field.positionAt(eventPoint.position.x,
                                                                                   eventPoint.position.y))
                    }
                    Keys.onMenuPressed: bar.openSpellMenu(field.cursorPosition)

                    Component.onCompleted: text = bar.composer.text
                    onTextChanged: {
                        bar.composer.text = text
                        bar.quickReplies.followText(text)
                    }

                    Keys.onPressed: event => {
                        // The open quick-reply list takes the keys that move through it.
                        if (bar.quickReplies.open && !(event.modifiers & Qt.ControlModifier)) {
                            if (event.key === Qt.Key_Up || event.key === Qt.Key_Down) {
                                bar.quickReplies.move(event.key === Qt.Key_Up ? -1 : 1)
                                event.accepted = true
                                return
                            }
                            if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
                                bar.takeQuickReply(-1)
                                event.accepted = true
                                return
                            }
                            if (event.key === Qt.Key_Escape) {
                                bar.quickReplies.close()
                                event.accepted = true
                                return
                            }
                        }
                        if ((event.key === Qt.Key_Return || event.key === Qt.Key_Enter)
                                && (event.modifiers & Qt.ControlModifier)) {
                            event.accepted = true
                            if (bar.canAct)
                                bar.sendRequested()
                        } else if (event.matches(StandardKey.Paste)) {
                            bar.pasteRequested(event)
                        }
                    }
                }
            }

            EmojiPanel {
                id: emojiPanel
                x: 0
                y: -height - 8
                // The emoji goes in at the cursor; the panel stays for another one.
                onPicked: emoji => field.insert(field.cursorPosition, emoji)
                onClosed: field.forceActiveFocus()
            }

            QuickReplyList {
                picker: bar.quickReplies
                x: 0
                y: -height - 8
                width: fieldBox.width
                onTaken: row => bar.takeQuickReply(row)
            }

            Connections {
                target: bar.composer
                // Text the program put there (a draft, "Editar", a restore after a failure);
                // typing itself comes back equal and is left alone.
                function onTextChanged() {
                    if (field.text === bar.composer.text)
                        return
                    field.text = bar.composer.text
                    field.cursorPosition = field.length
                }
            }
        }

        RoundButton {
            id: sendButton
            objectName: "sendButton"
            Layout.alignment: Qt.AlignBottom
            implicitWidth: 48
            implicitHeight: 48
            padding: 0
            enabled: bar.canAct
            focusPolicy: Qt.StrongFocus
            Material.elevation: 0
            Material.background: Theme.colors.fab
            Accessible.name: qsTr("Enviar")
            ToolTip.visible: hovered
            ToolTip.text: qsTr("Enviar")
            background: Rectangle {
                radius: 24
                color: Theme.colors.fab
                opacity: sendButton.enabled || bar.composer.sending ? 1 : 0.4
                FocusRing {
                    shown: sendButton.visualFocus
                    radiusOfParent: 24
                }
            }
            contentItem: Item {
                Icon {
                    anchors.centerIn: parent
                    visible: !bar.composer.sending
                    name: "send"
                    size: 22
                    color: Theme.colors.onFab
                }
                BusyIndicator {
                    objectName: "sendProgress"
                    anchors.centerIn: parent
                    visible: bar.composer.sending
                    running: bar.composer.sending
                    width: 20
                    height: 20
                    padding: 0
                    Material.accent: Theme.colors.onFab
                }
            }
            onClicked: bar.sendRequested()
        }
    }
}
