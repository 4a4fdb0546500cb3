import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Kovalinth

// The inbox column: the four status tabs, the search field and the list area, which shows the
// progress indicator, the error view, the tickets or the empty text, as the state says.
//
// Not `pragma ComponentBehavior: Bound`: Qt 6.4 refuses to build a bound component from a
// Repeater ("outside its creation context").
Rectangle {
    id: column

    required property HomeScreenState homeState

    function focusSearch() {
        searchField.forceActiveFocus()
        searchField.selectAll()
    }

    // The keyboard is only ever on what the list area shows. When the list (or the error
    // view's button) it was on is hidden, it goes to what replaces it: the search field beside
    // the spinner and the empty text, "Tentar novamente" in the error view. Keys never act on a
    // hidden list. `keyboardLeftList` remembers that the search field holds the keyboard only
    // because the list it was on was hidden (a visible load shows the spinner before the error).
    property bool keyboardLeftList: false
    function keepKeyboardOnShown() {
        const fromListArea = list.activeFocus || errorBox.hasKeyboard
                             || (keyboardLeftList && searchField.activeFocus)
        keyboardLeftList = false
        if (!fromListArea)
            return
        switch (column.homeState.listArea) {
        case HomeScreenState.TicketsArea:
            if (!searchField.activeFocus)
                list.forceActiveFocus(Qt.TabFocusReason)
            break
        case HomeScreenState.ErrorArea:
            errorBox.takeKeyboard()
            keyboardLeftList = true
            break
        default:
            searchField.forceActiveFocus(Qt.TabFocusReason)
            keyboardLeftList = true
        }
    }
    Connections {
        target: column.homeState
        function onListAreaChanged() { column.keepKeyboardOnShown() }
    }

    color: Theme.colors.pageBackground

    Flickable {
        id: tabStrip
        objectName: "tabStrip"
        anchors.left: parent.left
        anchors.right: parent.right
        height: 64
        contentWidth: tabs.width
        flickableDirection: Flickable.HorizontalFlick
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Row {
            id: tabs
            Repeater {
                model: column.homeState.tabs
                delegate: StatusTab {
                    required property var modelData
                    objectName: "statusTab_" + modelData.code
                    label: modelData.label
                    iconName: modelData.icon
                    count: column.homeState.counts[modelData.code] ?? 0
                    unread: column.homeState.unreadByTab[modelData.code] ?? 0
                    selected: column.homeState.status === modelData.code
                    onClicked: column.homeState.changeStatus(modelData.code)
                }
            }
        }
    }

    FilledTextField {
        id: searchField
        objectName: "searchField"
        anchors.top: tabStrip.bottom
        anchors.topMargin: 8
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 12
        anchors.rightMargin: 12
        implicitHeight: 48
        font.pixelSize: 15
        leadingIcon: "search"
        placeholderText: qsTr("Buscar por nome, telefone ou mensagem...")
        Accessible.name: qsTr("Buscar")
        onTextEdited: column.homeState.query = text
        // Down from the search goes to the list, as in a combined search box, when it shows.
        Keys.onDownPressed: if (list.visible) list.forceActiveFocus()
        trailing: IconButton {
            id: clearButton
            objectName: "clearSearchButton"
            anchors.centerIn: parent
            visible: column.homeState.query.length > 0
            iconName: "close"
            tip: qsTr("Limpar busca")
            onClicked: {
                searchField.clear()
                column.homeState.query = ""
                searchField.forceActiveFocus()
            }
        }
    }

    Item {
        id: listArea
        anchors.top: searchField.bottom
        anchors.topMargin: 8
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        clip: true

        BusyIndicator {
            objectName: "progressIndicator"
            anchors.centerIn: parent
            visible: column.homeState.listArea === HomeScreenState.ProgressArea
            running: visible
        }

        ErrorBox {
            id: errorBox
            objectName: "errorBox"
            anchors.fill: parent
            visible: column.homeState.listArea === HomeScreenState.ErrorArea
            onRetry: column.homeState.reload()
        }

        // Kept while hidden, so that its scroll position and keyboard row survive.
        ListView {
            id: list
            objectName: "ticketList"
            anchors.fill: parent
            visible: column.homeState.listArea === HomeScreenState.TicketsArea
            model: column.homeState.tickets
            activeFocusOnTab: true
            keyNavigationEnabled: true
            currentIndex: -1
            boundsBehavior: Flickable.DragAndOvershootBounds
            reuseItems: true
            cacheBuffer: 0
            ScrollBar.vertical: ScrollBar {}
            Accessible.role: Accessible.List
            Accessible.name: qsTr("Atendimentos")

            onActiveFocusChanged: if (activeFocus && currentIndex < 0 && count > 0) currentIndex = 0
            Keys.onReturnPressed: open()
            Keys.onEnterPressed: open()
            Keys.onSpacePressed: open()
            function open() {
                if (visible && currentItem)
                    column.homeState.openTicket((currentItem as TicketTile).ticketId)
            }

            PullToRefresh {
                target: list
                onTriggered: column.homeState.reload()
            }

            delegate: TicketTile {
                id: tile
                width: ListView.view.width
                selected: column.homeState.hasSelection && column.homeState.selectedId === ticketId
                inQueue: column.homeState.inQueue
                current: ListView.isCurrentItem
                keyboardFocus: list.activeFocus
                lastRow: index === list.count - 1
                onTapped: {
                    list.currentIndex = index
                    column.homeState.openTicket(ticketId)
                }
                onMoveUpClicked: column.homeState.startMoveUp(ticketId)
                onMoveDownClicked: column.homeState.startMoveDown(ticketId)
                // A pooled row (its ticket filtered out or gone) is hidden, so that a screen
                // reader never lists it among the rows shown.
                ListView.onPooled: visible = false
                ListView.onReused: visible = true
            }
        }

        Flickable {
            id: empty
            objectName: "emptyView"
            anchors.fill: parent
            visible: column.homeState.listArea === HomeScreenState.EmptyArea
            contentWidth: width
            contentHeight: height + 1
            PullToRefresh {
                target: empty
                onTriggered: column.homeState.reload()
            }
            Label {
                objectName: "emptyText"
                y: 80
                width: empty.width
                leftPadding: 24
                rightPadding: 24
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: column.homeState.emptyText
                color: Theme.colors.onSurfaceVariant
                font.pixelSize: 15
            }
        }
    }
}
