pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kovalinth

// A titled list to choose one row from: `requestOptions.rows` is a model with the roles "title",
// "subtitle" and "initials", drawn lazily, so it may be long. Clicking a row or Enter on it
// reports the row's index; "Cancelar", Escape or a click outside report -1.
ModalDialog {
    id: dialog

    property int chosen: -1
    readonly property var rows: requestOptions.rows ?? null

    function pick(row: int) {
        chosen = row
        close()
    }

    contentItem: ColumnLayout {
        spacing: 16

        DialogTexts {
            titleText: dialog.titleText
            messageText: dialog.messageText
        }

        ListView {
            id: list
            objectName: "pickerList"
            Layout.preferredWidth: 380
            Layout.fillWidth: true
            // As tall as its rows while the window holds them, scrolling beyond that.
            Layout.preferredHeight: Math.min(contentHeight,
                                             Math.max(120, (dialog.parent ? dialog.parent.height : 600) - 240))
            clip: true
            focus: true
            model: dialog.rows
            currentIndex: count > 0 ? 0 : -1
            keyNavigationEnabled: true
            boundsBehavior: Flickable.StopAtBounds
            highlightMoveDuration: 0
            Accessible.role: Accessible.List
            Accessible.name: dialog.titleText
            ScrollBar.vertical: ScrollBar {}

            // The keyboard's place is marked once the keyboard is in use.
            property bool keyboardUsed: false
            Keys.onPressed: event => {
                keyboardUsed = true
                event.accepted = false
            }
            Keys.onReturnPressed: if (currentIndex >= 0) dialog.pick(currentIndex)
            Keys.onEnterPressed: if (currentIndex >= 0) dialog.pick(currentIndex)

            delegate: ItemDelegate {
                id: row
                required property int index
                required property string title
                required property string subtitle
                required property string initials
                objectName: "pickerRow"
                width: ListView.view.width
                implicitHeight: 64
                focusPolicy: Qt.NoFocus
                readonly property bool current: ListView.isCurrentItem && list.activeFocus
                                                && list.keyboardUsed
                background: Rectangle {
                    color: row.hovered || row.down || row.current
                           ? Theme.colors.surfaceContainerHighest : "transparent"
                    // Inside the row: the list clips what lies outside it.
                    Rectangle {
                        anchors.fill: parent
                        anchors.margins: 2
                        radius: 4
                        color: "transparent"
                        border.width: 2
                        border.color: Theme.colors.focus
                        visible: row.current
                    }
                    // The divider between rows.
                    Rectangle {
                        visible: row.index > 0
                        anchors.left: parent.left
                        anchors.right: parent.right
                        anchors.top: parent.top
                        height: 1
                        color: Theme.colors.divider
                    }
                }
                contentItem: RowLayout {
                    spacing: 14
                    Avatar {
                        initials: row.initials
                        size: 40
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2
                        Label {
                            Layout.fillWidth: true
                            text: row.title
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            color: Theme.colors.onSurface
                            font.pixelSize: 15
                            font.weight: Font.Medium
                        }
                        Label {
                            Layout.fillWidth: true
                            visible: text.length > 0
                            text: row.subtitle
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            color: Theme.colors.onSurfaceVariant
                            font.pixelSize: 13
                        }
                    }
                }
                Accessible.name: subtitle.length > 0 ? title + ", " + subtitle : title
                onClicked: dialog.pick(index)
            }
        }

        FilledButton {
            objectName: "pickerCancelButton"
            Layout.alignment: Qt.AlignRight
            flat: true
            text: qsTr("Cancelar")
            onClicked: dialog.close()
        }
    }

    onClosed: finishWith(chosen)
}
