import QtQuick
import QtQuick.Controls
import Kovalinth

// A voice message in its bubble: play/pause, a position bar that can be dragged, the time played
// and the whole length. The conversation's VoicePlayer plays one file at a time; this block
// follows it only while the file loaded is its own, and shows the length once it is known.
Item {
    id: note

    required property VoicePlayer player
    required property string url
    required property real maxWidth
    required property color ink

    readonly property bool current: player !== null && player.source.toString() === url
    readonly property int playerState: current ? player.state : VoicePlayer.Idle
    readonly property bool failed: player !== null && player.failedSources.indexOf(url) >= 0
    readonly property bool playing: playerState === VoicePlayer.Playing
    readonly property bool seekable: playerState === VoicePlayer.Ready
                                     || playerState === VoicePlayer.Playing
                                     || playerState === VoicePlayer.Paused
    readonly property real total: current && player.duration > 0 ? player.duration
                                  : player !== null ? (player.durations[url] || 0) : 0
    readonly property real elapsed: current ? player.position : 0

    function clock(ms: real): string {
        return player !== null ? player.clockText(ms) : "0:00"
    }

    implicitWidth: Math.min(280, maxWidth)
    implicitHeight: 52
    Accessible.role: Accessible.Grouping
    Accessible.name: qsTr("Mensagem de voz")

    IconButton {
        id: playButton
        objectName: "voicePlayButton"
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        iconName: note.playing ? "pause" : "play_arrow"
        tip: note.playing ? qsTr("Pausar áudio") : qsTr("Reproduzir áudio")
        iconColor: note.ink
        enabled: note.player !== null
        onClicked: note.player.toggle(note.url)

        BusyIndicator {
            anchors.fill: parent
            running: note.playerState === VoicePlayer.Loading
            visible: running
        }
    }

    Slider {
        id: bar
        objectName: "voicePosition"
        anchors.left: playButton.right
        anchors.right: parent.right
        y: 2
        from: 0
        to: Math.max(note.total, 1)
        enabled: note.current && note.seekable
        Accessible.name: qsTr("Posição do áudio")
        // A drag moves the handle alone; the file moves when it is let go.
        onPressedChanged: if (!pressed) note.player.seek(note.url, value)
        onMoved: if (!pressed) note.player.seek(note.url, value)

        Binding on value {
            when: !bar.pressed
            value: note.elapsed
            restoreMode: Binding.RestoreNone
        }
    }

    Label {
        objectName: "voiceTimes"
        anchors.left: bar.left
        anchors.leftMargin: 6
        anchors.right: parent.right
        anchors.top: bar.bottom
        anchors.topMargin: -6
        text: note.failed ? qsTr("Não foi possível reproduzir o áudio")
                          : note.clock(note.elapsed) + " / "
                            + (note.total > 0 ? note.clock(note.total) : "–:––")
        textFormat: Text.PlainText
        elide: Text.ElideRight
        color: note.ink
        opacity: note.failed ? 1 : 0.75
        font.pixelSize: 12
    }
}
