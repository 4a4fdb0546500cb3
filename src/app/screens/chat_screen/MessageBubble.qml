// Not "pragma ComponentBehavior: Bound": the form's Loader instantiates the components below
// inside each delegate, which Qt 6.4 refuses for bound components (the delegate is itself
// created from another file's component). The components reach the row by its id.
import QtQuick
import QtQuick.Controls
import Kovalinth

// One row of the conversation, in one of three forms: a centred system note, the red mark of a
// deleted message, or the speech bubble (right when sent, left when received) with its quote,
// media, text, time, edited mark and delivery mark. Only the speech bubble offers the message's
// actions, on a long press or a right-click. Every value comes decided from MessageListModel.
Item {
    id: row

    required property int index
    required property int form
    required property bool sent
    required property string body
    // The text with the find bar's matches marked (rich text); "" without any.
    required property string markedBody
    required property bool showText
    required property int mediaKind
    required property string mediaUrl
    required property int mediaWidth
    required property int mediaHeight
    required property string mediaLabel
    required property string timeText
    required property bool edited
    required property bool isRead
    required property bool hasQuote
    required property string quoteText
    // The day's name on the first message of a day: a chip above the message.
    required property string dayText
    // The reaction chips ({emoji, count, mine}) and what a screen reader says of them.
    required property var reactions
    required property string reactionsText

    // 80 % of the conversation pane, not of the window: in the side pane the window is wider.
    property real maxBubbleWidth: width * 0.8
    // The conversation's voice player, for a voice message's bubble.
    property VoicePlayer voice: null
    // The row the keyboard is on in the list (a ring around the bubble, or the whole row).
    property bool keyFocused: false

    signal actionsRequested(int row)
    signal imageOpened(string url)

    implicitHeight: daySeparator.height + (shape.item ? shape.item.implicitHeight : 0)

    FocusRing {
        shown: row.keyFocused && row.form !== MessageListModel.Normal
        anchors.margins: 1
    }

    Item {
        id: daySeparator
        width: parent.width
        height: row.dayText !== "" ? dayChip.height + 12 : 0
        visible: row.dayText !== ""
        DayChip {
            id: dayChip
            objectName: "dayChip"
            anchors.horizontalCenter: parent.horizontalCenter
            y: 6
            text: row.dayText
        }
    }

    Loader {
        id: shape
        y: daySeparator.height
        anchors.left: parent.left
        anchors.right: parent.right
        sourceComponent: row.form === MessageListModel.System ? systemNote
                       : row.form === MessageListModel.Deleted ? deletedMark : speechBubble
    }

    Component {
        id: systemNote
        Item {
            implicitHeight: note.height + 12
            Rectangle {
                id: note
                objectName: "systemNote"
                anchors.horizontalCenter: parent.horizontalCenter
                y: 6
                width: Math.min(noteText.implicitWidth, row.maxBubbleWidth) + 24
                height: noteText.height + 12
                radius: 8
                color: Theme.colors.tertiaryContainer
                Label {
                    id: noteText
                    anchors.centerIn: parent
                    width: parent.width - 24
                    text: row.body
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignHCenter
                    color: Theme.colors.onTertiaryContainer
                    font.pixelSize: 12
                }
            }
        }
    }

    Component {
        id: deletedMark
        Item {
            implicitHeight: mark.height + 6
            Rectangle {
                id: mark
                objectName: "deletedMark"
                x: row.sent ? parent.width - width - 12 : 12
                y: 3
                width: markRow.implicitWidth + 20
                height: markRow.implicitHeight + 12
                radius: 10
                color: "#22EF4444"
                border.width: 1
                border.color: "#66EF4444"
                Row {
                    id: markRow
                    anchors.centerIn: parent
                    spacing: 6
                    Icon {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "block"
                        size: 14
                        color: "#EF4444"
                    }
                    Label {
                        anchors.verticalCenter: parent.verticalCenter
                        text: qsTr("Mensagem apagada")
                        color: "#EF4444"
                        font.pixelSize: 13
                        font.italic: true
                    }
                }
            }
        }
    }

    Component {
        id: speechBubble
        Item {
            id: speech
            implicitHeight: bubble.height + 6 + (reactionRow.visible ? reactionRow.height - 2 : 0)

            readonly property color fill: row.sent ? Theme.colors.primaryContainer
                                                   : Theme.colors.surfaceContainerHighest
            readonly property color ink: row.sent ? Theme.colors.onPrimaryContainer
                                                  : Theme.colors.onSurface
            readonly property color muted: Qt.rgba(ink.r, ink.g, ink.b, 0.7)
            readonly property real padding: 10
            readonly property real maxContentWidth: row.maxBubbleWidth - 2 * padding

            Rectangle {
                id: bubble
                objectName: row.sent ? "sentBubble" : "receivedBubble"
                x: row.sent ? parent.width - width - 12 : 12
                y: 3
                width: column.width + 2 * speech.padding
                height: column.height + 2 * 7
                radius: 12
                color: speech.fill
                border.width: Theme.highContrast ? 1 : 0
                border.color: Theme.colors.outline
                Accessible.role: Accessible.ListItem
                Accessible.name: (row.sent ? qsTr("Enviada") : qsTr("Recebida")) + ", "
                                 + row.timeText + ": " + row.body
                                 + (row.reactionsText !== "" ? ". " + row.reactionsText : "")

                // The corner on the sender's side is nearly sharp. Placed by x and y, not
                // anchors: a reused row may change sides, and anchors would stretch it.
                Rectangle {
                    x: row.sent ? parent.width - width : 0
                    y: parent.height - height
                    width: 14
                    height: 14
                    radius: 2
                    color: bubble.color
                    Rectangle {
                        visible: Theme.highContrast
                        y: parent.height - 1
                        width: parent.width
                        height: 1
                        color: bubble.border.color
                    }
                    Rectangle {
                        visible: Theme.highContrast
                        x: row.sent ? parent.width - 1 : 0
                        width: 1
                        height: parent.height
                        color: bubble.border.color
                    }
                }

                FocusRing {
                    shown: row.keyFocused
                    radiusOfParent: 12
                }
                TapHandler {
                    onLongPressed: row.actionsRequested(row.index)
                }
                TapHandler {
                    acceptedButtons: Qt.RightButton
                    onTapped: row.actionsRequested(row.index)
                }

                Column {
                    id: column
                    x: speech.padding
                    y: 7
                    spacing: 0
                    width: Math.min(speech.maxContentWidth,
                                    Math.max(quote.wantedWidth, media.wantedWidth,
                                             text.implicitWidth, meta.implicitWidth))

                    // The answered message, one line.
                    Rectangle {
                        id: quote
                        readonly property real wantedWidth: row.hasQuote ? quoteText.implicitWidth + 20 : 0
                        visible: row.hasQuote
                        width: column.width
                        height: row.hasQuote ? quoteText.implicitHeight + 10 : 0
                        radius: 6
                        color: Qt.rgba(Theme.colors.surface.r, Theme.colors.surface.g,
                                       Theme.colors.surface.b, 0.35)
                        Rectangle {
                            width: 3
                            height: parent.height
                            radius: 1.5
                            color: Theme.colors.primary
                        }
                        Label {
                            id: quoteText
                            objectName: "quoteText"
                            x: 11
                            anchors.verticalCenter: parent.verticalCenter
                            width: parent.width - 16
                            text: row.quoteText
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            color: speech.muted
                            font.pixelSize: 12
                        }
                    }
                    Item {
                        width: 1
                        height: row.hasQuote ? 5 : 0
                    }

                    BubbleMedia {
                        id: media
                        anchors.right: parent.right
                        kind: row.mediaKind
                        url: row.mediaUrl
                        label: row.mediaLabel
                        knownWidth: row.mediaWidth
                        knownHeight: row.mediaHeight
                        maxWidth: speech.maxContentWidth
                        fill: speech.fill
                        ink: speech.ink
                        player: row.voice
                        onOpened: row.imageOpened(row.mediaUrl)
                    }
                    Item {
                        width: 1
                        height: row.mediaKind !== MessageListModel.NoMedia ? 4 : 0
                    }

                    Label {
                        id: text
                        objectName: "bubbleText"
                        visible: row.showText
                        width: column.width
                        height: row.showText ? implicitHeight : 0
                        text: !row.showText ? "" : row.markedBody !== "" ? row.markedBody : row.body
                        textFormat: row.markedBody !== "" ? Text.RichText : Text.PlainText
                        wrapMode: Text.Wrap
                        color: speech.ink
                        font.pixelSize: 15
                    }

                    Item {
                        width: 1
                        height: 3
                    }
                    Row {
                        id: meta
                        anchors.right: parent.right
                        spacing: 0
                        Label {
                            objectName: "timeText"
                            anchors.verticalCenter: parent.verticalCenter
                            text: row.timeText + (row.edited ? qsTr(" · editado") : "")
                            color: speech.muted
                            font.pixelSize: 10
                        }
                        Item {
                            visible: row.sent
                            width: 3
                            height: 1
                        }
                        Icon {
                            objectName: "deliveryMark"
                            visible: row.sent
                            anchors.verticalCenter: parent.verticalCenter
                            name: row.isRead ? "done_all" : "done"
                            size: 14
                            color: row.isRead ? Theme.colors.secondary : speech.muted
                        }
                    }
                }
            }

            // Under the bubble's corner, over its edge a little. The bubble's name says them.
            Row {
                id: reactionRow
                objectName: "reactionRow"
                visible: row.reactions.length > 0
                x: row.sent ? bubble.x + bubble.width - width - 8 : bubble.x + 8
                y: bubble.y + bubble.height - 4
                spacing: 4
                Accessible.ignored: true

                Repeater {
                    model: row.reactions
                    Rectangle {
                        id: chip
                        required property var modelData
                        objectName: chip.modelData.mine ? "ownReactionChip" : "reactionChip"
                        width: chipText.implicitWidth + 14
                        height: chipText.implicitHeight + 6
                        radius: height / 2
                        color: chip.modelData.mine ? Theme.colors.secondaryContainer
                                                   : Theme.colors.surfaceContainerHigh
                        border.width: chip.modelData.mine || Theme.highContrast ? 1 : 0
                        border.color: chip.modelData.mine ? Theme.colors.secondary
                                                          : Theme.colors.outline
                        Label {
                            id: chipText
                            anchors.centerIn: parent
                            text: chip.modelData.count > 1
                                  ? chip.modelData.emoji + " " + chip.modelData.count
                                  : chip.modelData.emoji
                            textFormat: Text.PlainText
                            color: chip.modelData.mine ? Theme.colors.onSecondaryContainer
                                                       : Theme.colors.onSurface
                            font.pixelSize: 12
                        }
                    }
                }
            }
        }
    }
}
