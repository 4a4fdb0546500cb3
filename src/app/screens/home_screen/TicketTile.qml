import QtQuick
import QtQuick.Controls
import Kovalinth

// One ticket of the inbox list: avatar, name and age, the last message and the sector chip,
// and at the end the queue position and, in the queue tab, the two arrows. Anchors only: rows
// are made and remade as the list scrolls and the search changes, so they stay light: plain
// Text, and the arrows only in the queue tab. (Not `pragma ComponentBehavior: Bound`: Qt 6.4
// refuses a bound component in a Loader.)
Item {
    id: tile

    required property int index
    required property var ticketId
    required property string displayName
    required property string initials
    required property string preview
    required property string age
    required property bool hasSector
    required property string sectorName
    required property string positionText
    required property string description
    required property bool unread

    property bool selected: false
    property bool inQueue: false
    property bool current: false      // the list's keyboard row
    property bool keyboardFocus: false
    property bool lastRow: false

    signal tapped()
    signal moveUpClicked()
    signal moveDownClicked()

    implicitHeight: 72
    Accessible.role: Accessible.Button
    Accessible.name: qsTr("Conversa com %1").arg(displayName)
    Accessible.description: description
    Accessible.selected: selected
    Accessible.onPressAction: tapped()

    Rectangle {
        anchors.fill: parent
        color: tile.selected ? Qt.rgba(Theme.colors.primary.r, Theme.colors.primary.g,
                                       Theme.colors.primary.b, 0.12)
                             : hover.hovered ? Qt.rgba(Theme.colors.onSurface.r,
                                                       Theme.colors.onSurface.g,
                                                       Theme.colors.onSurface.b, 0.04)
                                             : "transparent"
    }
    HoverHandler {
        id: hover
    }
    TapHandler {
        onTapped: tile.tapped()
    }

    Avatar {
        id: avatar
        anchors.left: parent.left
        anchors.leftMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        initials: tile.initials
    }

    Text {
        id: name
        anchors.left: avatar.right
        anchors.leftMargin: 12
        anchors.right: unreadDot.visible ? unreadDot.left : ageText.left
        anchors.rightMargin: 8
        y: 14
        text: tile.displayName
        textFormat: Text.PlainText
        elide: Text.ElideRight
        maximumLineCount: 1
        color: Theme.colors.onSurface
        font.pixelSize: 15
        font.weight: tile.unread ? Font.Bold : Font.DemiBold
    }
    // The customer wrote since the attendant last looked.
    Rectangle {
        id: unreadDot
        objectName: "unreadDot"
        visible: tile.unread
        anchors.right: ageText.left
        anchors.rightMargin: 6
        anchors.verticalCenter: name.verticalCenter
        width: 10
        height: 10
        radius: 5
        // The accent the controls use: it stands out on the dark list too.
        color: Theme.highContrast ? Theme.colors.primary : Theme.colors.brightGreen
    }
    Text {
        id: ageText
        objectName: "age"
        anchors.right: trailing.left
        anchors.rightMargin: 8
        anchors.baseline: name.baseline
        text: tile.age
        color: Theme.colors.onSurfaceVariant
        font.pixelSize: 12
    }

    Text {
        id: message
        anchors.left: name.left
        anchors.right: chip.visible ? chip.left : trailing.left
        anchors.rightMargin: 8
        anchors.top: name.bottom
        anchors.topMargin: 4
        text: tile.preview
        textFormat: Text.PlainText
        elide: Text.ElideRight
        maximumLineCount: 1
        wrapMode: Text.NoWrap
        color: Theme.colors.onSurfaceVariant
        font.pixelSize: 13
    }
    Rectangle {
        id: chip
        objectName: "sectorChip"
        visible: tile.hasSector
        anchors.right: trailing.left
        anchors.rightMargin: 8
        anchors.verticalCenter: message.verticalCenter
        width: Math.min(chipText.implicitWidth + 12, 120)
        height: 20
        radius: 6
        color: Theme.highContrast ? "transparent" : Theme.colors.secondaryContainer
        border.width: Theme.highContrast ? 1 : 0
        border.color: Theme.colors.outline
        Text {
            id: chipText
            anchors.fill: parent
            anchors.leftMargin: 6
            anchors.rightMargin: 6
            verticalAlignment: Text.AlignVCenter
            horizontalAlignment: Text.AlignHCenter
            text: tile.sectorName
            textFormat: Text.PlainText
            elide: Text.ElideRight
            color: Theme.highContrast ? Theme.colors.onSurface : Theme.colors.onSecondaryContainer
            font.pixelSize: 11
        }
    }

    Row {
        id: trailing
        anchors.right: parent.right
        anchors.rightMargin: tile.inQueue ? 4 : 16
        anchors.verticalCenter: parent.verticalCenter
        spacing: 0
        Text {
            objectName: "position"
            anchors.verticalCenter: parent.verticalCenter
            visible: tile.positionText.length > 0
            rightPadding: tile.inQueue ? 4 : 0
            text: tile.positionText
            color: Theme.colors.primary
            font.pixelSize: 14
            font.bold: true
        }
        // The arrows exist only in the queue tab: the other tabs' rows stay light.
        Loader {
            active: tile.inQueue
            visible: active
            // Only the keyboard row's arrows are on the Tab chain, right after the list.
            sourceComponent: Row {
                IconButton {
                    objectName: "moveUpButton"
                    width: 36
                    height: 36
                    iconSize: 20
                    focusPolicy: tile.current ? Qt.StrongFocus : Qt.NoFocus
                    iconName: "arrow_upward"
                    tip: qsTr("Subir na fila")
                    onClicked: tile.moveUpClicked()
                }
                IconButton {
                    objectName: "moveDownButton"
                    width: 36
                    height: 36
                    iconSize: 20
                    focusPolicy: tile.current ? Qt.StrongFocus : Qt.NoFocus
                    iconName: "arrow_downward"
                    tip: qsTr("Descer na fila")
                    onClicked: tile.moveDownClicked()
                }
            }
        }
    }

    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.leftMargin: 72
        height: 1
        visible: !tile.lastRow
        color: Theme.colors.divider
    }

    FocusRing {
        anchors.margins: 1
        shown: tile.current && tile.keyboardFocus
    }
}
