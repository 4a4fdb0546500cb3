// Not "pragma ComponentBehavior: Bound": Qt 6.4 refuses to instantiate a bound component in a
// delegate made from another file's component (see MessageBubble.qml), as the voice message's
// Loader does.
import QtQuick
import QtQuick.Controls
import Kovalinth

// The media block of a speech bubble: a picture (tap to open the preview), the voice message's
// player or the document box. A picture's box has its size before the picture arrives (the size
// the server named, else a fixed box the picture is fitted into), so rows never grow under the
// attendant's eyes and the jump to the end lands at the end; the picture is decoded at the size
// shown, never at the camera's.
Item {
    id: media

    required property int kind
    required property string url
    required property string label
    required property int knownWidth
    required property int knownHeight
    required property real maxWidth
    required property color fill
    required property color ink
    // The conversation's voice player (none where the bubble is drawn alone).
    property VoicePlayer player: null

    signal opened()

    readonly property bool isImage: kind === MessageListModel.Image
    readonly property bool isAudio: kind === MessageListModel.Audio
    readonly property bool isBox: kind === MessageListModel.Document
    readonly property bool sized: knownWidth > 0 && knownHeight > 0
    readonly property real imageWidth: sized ? Math.min(knownWidth, maxWidth) : Math.min(240, maxWidth)
    readonly property real imageHeight: sized ? imageWidth * knownHeight / knownWidth
                                              : imageWidth * 0.75
    readonly property bool failed: isImage && picture.status === Image.Error
    readonly property real wantedWidth: kind === MessageListModel.NoMedia ? 0
                                      : isAudio ? voice.implicitWidth
                                      : isBox || failed ? Math.min(box.implicitWidth, maxWidth)
                                      : imageWidth

    visible: kind !== MessageListModel.NoMedia
    width: wantedWidth
    height: kind === MessageListModel.NoMedia ? 0 : isAudio ? voice.implicitHeight
          : isBox || failed ? box.implicitHeight : imageHeight

    Image {
        id: picture
        objectName: "bubbleImage"
        visible: media.isImage && !media.failed
        width: media.imageWidth
        height: media.imageHeight
        source: media.isImage ? media.url : ""
        sourceSize.width: Math.ceil(media.imageWidth * Screen.devicePixelRatio)
        sourceSize.height: Math.ceil(media.imageHeight * Screen.devicePixelRatio)
        fillMode: Image.PreserveAspectFit
        asynchronous: true
        smooth: true
        Accessible.role: Accessible.Graphic
        Accessible.name: qsTr("Imagem")

        // Rounds the picture's corners with the bubble's own colour.
        Rectangle {
            anchors.fill: parent
            anchors.margins: -4
            radius: 12
            color: "transparent"
            border.width: 4
            border.color: media.fill
        }
        TapHandler {
            onTapped: media.opened()
        }
        HoverHandler {
            cursorShape: Qt.PointingHandCursor
        }
    }

    // Made only in a voice message's bubble.
    Loader {
        id: voice
        active: media.isAudio
        width: media.width
        sourceComponent: VoiceNote {
            player: media.player
            url: media.url
            maxWidth: media.maxWidth
            ink: media.ink
        }
    }

    // The document box, and the box of a picture that failed to load.
    Rectangle {
        id: box
        objectName: media.failed ? "imageFailedBox" : "documentBox"
        visible: media.isBox || media.failed
        width: media.width
        implicitWidth: boxRow.implicitWidth + 20
        implicitHeight: boxRow.implicitHeight + 16
        radius: 8
        color: media.failed ? Qt.rgba(0, 0, 0, 0.12)
                            : Qt.rgba(Theme.colors.surface.r, Theme.colors.surface.g,
                                      Theme.colors.surface.b, 0.3)
        Row {
            id: boxRow
            x: 10
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8
            Icon {
                anchors.verticalCenter: parent.verticalCenter
                name: media.failed ? "image" : "insert_drive_file"
                size: 20
                color: media.ink
            }
            Label {
                objectName: "mediaLabel"
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, media.maxWidth - 48)
                text: media.label
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                color: media.ink
                font.pixelSize: 13
                font.weight: media.failed ? Font.Normal : Font.Medium
            }
        }
    }
}
