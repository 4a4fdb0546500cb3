pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Kovalinth

// The "Ações" button of an open ticket and its menu: transfer, back to the queue, finish, each
// started on `workflow`; closing the menu without a choice starts nothing.
IconButton {
    id: button

    required property TicketWorkflow workflow

    objectName: "ticketMenuButton"
    iconName: "more_vert"
    iconColor: Theme.colors.onAppBar
    tip: qsTr("Ações")
    Accessible.role: Accessible.ButtonMenu
    onClicked: menu.open()

    component TicketMenuEntry: MenuItem {
        id: entry
        required property string value
        required property string iconName
        objectName: "menu_" + value
        Accessible.name: text
        background: Rectangle {
            implicitHeight: 48
            color: entry.highlighted || entry.hovered || entry.down
                   ? Theme.colors.surfaceContainerHighest : "transparent"
            FocusRing {
                shown: entry.visualFocus
            }
        }
        contentItem: RowLayout {
            spacing: 12
            Icon {
                name: entry.iconName
                color: Theme.colors.onSurfaceVariant
            }
            Label {
                Layout.fillWidth: true
                text: entry.text
                textFormat: Text.PlainText
                color: Theme.colors.onSurface
                font.pixelSize: 15
            }
        }
    }

    Menu {
        id: menu
        objectName: "ticketMenu"
        y: button.height
        x: button.width - width
        modal: false
        Material.background: Theme.colors.surfaceContainer
        background: Rectangle {
            implicitWidth: 220
            color: Theme.colors.surfaceContainer
            radius: 4
            border.width: Theme.highContrast ? 2 : 0
            border.color: Theme.colors.outline
        }

        TicketMenuEntry {
            value: "transfer"
            text: qsTr("Transferir")
            iconName: "swap_horiz"
            onTriggered: button.workflow.startTransfer()
        }
        TicketMenuEntry {
            value: "queue"
            text: qsTr("Voltar para a fila")
            iconName: "format_list_numbered"
            onTriggered: button.workflow.startReturnToQueue()
        }
        TicketMenuEntry {
            value: "close"
            text: qsTr("Concluir")
            iconName: "check_circle_outline"
            onTriggered: button.workflow.startClose()
        }
    }
}
