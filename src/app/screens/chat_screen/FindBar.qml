pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Kovalinth

// The find bar under the conversation's header: the field, "3 de 12", the arrows and the close
// button. Enter goes to the next match (further back), Shift+Enter to the previous one, Escape
// closes. ConversationFind decides; the list scrolls from ChatScreen.
Rectangle {
    id: bar

    required property ConversationFind find
    readonly property bool hasKeyboard: field.activeFocus

    // Closed from the bar (Escape, its X): the keyboard goes back to the message.
    signal dismissed()

    function focusField() {
        field.forceActiveFocus()
        field.selectAll()
    }

    objectName: "findBar"
    visible: find.shown
    implicitHeight: visible ? 52 : 0
    color: Theme.colors.surfaceContainerHigh

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 12
        anchors.rightMargin: 8
        spacing: 4

        Icon {
            name: "search"
            color: Theme.colors.onSurfaceVariant
        }
        TextField {
            id: field
            objectName: "findField"
            Layout.fillWidth: true
            placeholderText: qsTr("Buscar na conversa")
            Accessible.name: qsTr("Buscar na conversa")
            text: bar.find.query
            color: Theme.colors.onSurface
            placeholderTextColor: Theme.colors.onSurfaceVariant
            selectByMouse: true
            onTextEdited: bar.find.query = text
            Keys.onPressed: event => {
                if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
                    if (event.modifiers & Qt.ShiftModifier)
                        bar.find.previous()
                    else
                        bar.find.next()
                    event.accepted = true
                } else if (event.key === Qt.Key_Escape) {
                    bar.find.close()
                    bar.dismissed()
                    event.accepted = true
                }
            }
        }
        Label {
            objectName: "findStatus"
            text: bar.find.statusText
            color: Theme.colors.onSurfaceVariant
            font.pixelSize: 13
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        IconButton {
            objectName: "findPrevious"
            iconName: "expand_more"
            tip: qsTr("Resultado anterior")
            enabled: bar.find.count > 0
            onClicked: bar.find.previous()
        }
        IconButton {
            objectName: "findNext"
            iconName: "expand_less"
            tip: qsTr("Próximo resultado")
            enabled: bar.find.count > 0
            onClicked: bar.find.next()
        }
        IconButton {
            objectName: "findClose"
            iconName: "close"
            tip: qsTr("Fechar a busca")
            onClicked: {
                bar.find.close()
                bar.dismissed()
            }
        }
    }
}
