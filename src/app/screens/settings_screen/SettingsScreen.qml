pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import QtQuick.Templates as T
import Kovalinth

// The settings page, pushed over the inbox; the back arrow returns to it. It draws the start-up
// switch, the theme rows, the company block and the about block; SettingsScreenState decides.
Page {
    id: screen

    // Scrolls the list so that a control reached with Tab is in sight.
    function reveal(item: Item) {
        const top = item.mapToItem(column, 0, 0).y + column.y - 8
        const bottom = top + item.height + 16
        if (top < scroller.contentY)
            scroller.contentY = Math.max(0, top)
        else if (bottom > scroller.contentY + scroller.height)
            scroller.contentY = Math.min(scroller.contentHeight - scroller.height,
                                         bottom - scroller.height)
    }

    background: Rectangle {
        color: Theme.colors.pageBackground
    }

    SettingsScreenState {
        id: state
    }

    Component.onCompleted: {
        state.startLoad()
        backButton.forceActiveFocus()
    }

    // A heading over a card: 13 px, bold, in the muted text colour.
    component SectionTitle: Label {
        Layout.fillWidth: true
        Layout.topMargin: 6
        Layout.bottomMargin: 8
        color: Theme.colors.onSurfaceVariant
        font.pixelSize: 13
        font.weight: Font.Bold
    }

    // A card as the rest of the app draws them: rounded, filled, no border line except in the
    // high-contrast theme, where every surface is black and needs an edge.
    component SettingsCard: Rectangle {
        default property alias content: inner.data
        Layout.fillWidth: true
        Layout.margins: 4
        implicitHeight: inner.implicitHeight
        radius: 12
        color: Theme.colors.surfaceContainerLow
        border.width: Theme.highContrast ? 1 : 0
        border.color: Theme.colors.outline
        ColumnLayout {
            id: inner
            anchors.left: parent.left
            anchors.right: parent.right
            spacing: 0
        }
    }

    // A list row: leading icon, title and subtitle lines.
    component InfoRow: RowLayout {
        id: row
        property string iconName
        property string title
        property var lines: []
        property int subtitleSize: 14

        Layout.fillWidth: true
        Layout.minimumHeight: lines.length > 0 ? 72 : 56
        Layout.leftMargin: 16
        Layout.rightMargin: 24
        spacing: 16

        Icon {
            Layout.alignment: Qt.AlignVCenter
            name: row.iconName
            color: Theme.colors.onSurfaceVariant
        }
        ColumnLayout {
            Layout.fillWidth: true
            Layout.topMargin: 8
            Layout.bottomMargin: 8
            Layout.alignment: Qt.AlignVCenter
            spacing: 2
            Label {
                Layout.fillWidth: true
                text: row.title
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: Theme.colors.onSurface
                font.pixelSize: 16
            }
            Repeater {
                model: row.lines
                Label {
                    required property string modelData
                    Layout.fillWidth: true
                    text: modelData
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignLeft
                    color: Theme.colors.onSurfaceVariant
                    font.pixelSize: row.subtitleSize
                }
            }
        }
    }

    // A theme row: the radio button, its title and an optional subtitle, the whole row clickable.
    // It never checks itself: it shows `selected`, which follows the state's selected theme.
    component ThemeRow: RadioButton {
        id: themeRow
        property bool selected: false
        property string subtitle
        property color activeColor: "#25D366"

        Layout.fillWidth: true
        Layout.minimumHeight: subtitle.length > 0 ? 72 : 56
        // The circle sits where the other rows have their icon.
        leftPadding: 18
        rightPadding: 24
        checkable: false
        autoExclusive: false
        checked: selected
        focusPolicy: Qt.StrongFocus
        Material.accent: activeColor
        Accessible.role: Accessible.RadioButton
        Accessible.name: text
        Accessible.description: subtitle
        Accessible.checkable: true
        Accessible.checked: selected

        contentItem: ColumnLayout {
            spacing: 2
            Label {
                Layout.fillWidth: true
                leftPadding: 56 - themeRow.leftPadding
                text: themeRow.text
                color: Theme.colors.onSurface
                font.pixelSize: 16
                wrapMode: Text.Wrap
            }
            Label {
                Layout.fillWidth: true
                visible: themeRow.subtitle.length > 0
                leftPadding: 56 - themeRow.leftPadding
                text: themeRow.subtitle
                color: Theme.colors.onSurfaceVariant
                font.pixelSize: 14
                wrapMode: Text.Wrap
            }
        }
        FocusRing {
            shown: themeRow.visualFocus
            anchors.margins: 2
            radiusOfParent: 8
        }
    }

    // Material 3's switch: a wide track in the active colour with a white thumb when on, an
    // outlined track with a small thumb when off. It does not flip itself: it shows `value`.
    component SettingsSwitch: T.Switch {
        id: toggle
        property bool value: false
        property color activeColor: "#25D366"

        implicitWidth: 52
        implicitHeight: 32
        checkable: false
        checked: value
        focusPolicy: Qt.StrongFocus
        Accessible.checkable: true
        Accessible.checked: value

        indicator: Rectangle {
            anchors.fill: parent
            radius: height / 2
            color: toggle.value ? toggle.activeColor : Theme.colors.surfaceContainerHighest
            border.width: toggle.value ? 0 : 2
            border.color: Theme.colors.outline

            Rectangle {
                readonly property real size: toggle.value || toggle.down ? 24 : 16
                width: size
                height: size
                radius: size / 2
                anchors.verticalCenter: parent.verticalCenter
                x: toggle.value ? parent.width - width - 4 : (parent.height - height) / 2
                color: toggle.value ? "white" : Theme.colors.outline
                Behavior on x {
                    NumberAnimation { duration: 120 }
                }
            }
            FocusRing {
                shown: toggle.visualFocus
                radiusOfParent: parent.radius
            }
        }
        contentItem: Item {}
    }

    // One switch of a card: an icon, the title and an optional subtitle, the switch at the end.
    component SwitchRow: RowLayout {
        id: switchRow
        property string iconName
        property string title
        property string subtitle
        property bool value: false
        property alias switchItem: rowSwitch
        property string switchName
        property Item nextItem
        signal toggled()

        Layout.fillWidth: true
        Layout.minimumHeight: 64
        Layout.leftMargin: 16
        Layout.rightMargin: 24
        spacing: 16
        Icon {
            name: switchRow.iconName
            color: Theme.colors.primary
        }
        ColumnLayout {
            Layout.fillWidth: true
            Layout.topMargin: 8
            Layout.bottomMargin: 8
            spacing: 2
            Label {
                Layout.fillWidth: true
                text: switchRow.title
                color: Theme.colors.onSurface
                font.pixelSize: 16
                wrapMode: Text.Wrap
            }
            Label {
                Layout.fillWidth: true
                visible: switchRow.subtitle !== ""
                text: switchRow.subtitle
                color: Theme.colors.onSurfaceVariant
                font.pixelSize: 12
                wrapMode: Text.Wrap
            }
        }
        SettingsSwitch {
            id: rowSwitch
            objectName: switchRow.switchName
            Layout.preferredWidth: 52
            Layout.preferredHeight: 32
            value: switchRow.value
            onClicked: switchRow.toggled()
            onActiveFocusChanged: if (activeFocus) screen.reveal(rowSwitch)
            Accessible.name: switchRow.title
            KeyNavigation.tab: switchRow.nextItem
        }
    }

    header: ToolBar {
        height: 56
        Material.elevation: 0
        background: Rectangle {
            color: Theme.colors.appBar
        }
        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 4
            spacing: 8
            IconButton {
                id: backButton
                objectName: "backButton"
                KeyNavigation.tab: startupSwitch
                iconName: "arrow_back"
                iconColor: Theme.colors.onAppBar
                tip: qsTr("Voltar")
                onClicked: screen.StackView.view.pop()
            }
            Label {
                Layout.fillWidth: true
                text: qsTr("Configurações")
                color: Theme.colors.onAppBar
                font.pixelSize: 20
                font.weight: Font.Medium
            }
        }
    }

    Flickable {
        id: scroller
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.implicitHeight + 2 * 16
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: column
            x: 16
            y: 16
            width: scroller.width - 2 * 16
            spacing: 0

            SectionTitle {
                text: qsTr("Inicialização")
            }
            SettingsCard {
                RowLayout {
                    Layout.fillWidth: true
                    Layout.minimumHeight: 72
                    Layout.leftMargin: 16
                    Layout.rightMargin: 24
                    spacing: 16
                    Icon {
                        name: "power_settings_new"
                        color: Theme.colors.primary
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        Layout.topMargin: 8
                        Layout.bottomMargin: 8
                        spacing: 2
                        Label {
                            objectName: "startupTitle"
                            Layout.fillWidth: true
                            text: state.startupTitle
                            color: Theme.colors.onSurface
                            font.pixelSize: 16
                            wrapMode: Text.Wrap
                        }
                        Label {
                            Layout.fillWidth: true
                            text: qsTr("Abre o app automaticamente ao ligar o computador")
                            color: Theme.colors.onSurfaceVariant
                            font.pixelSize: 12
                            wrapMode: Text.Wrap
                        }
                    }
                    Item {
                        Layout.preferredWidth: 52
                        Layout.preferredHeight: 32
                        BusyIndicator {
                            objectName: "startupProgress"
                            anchors.centerIn: parent
                            width: 24
                            height: 24
                            visible: state.loading
                            running: visible
                        }
                        SettingsSwitch {
                            id: startupSwitch
                            objectName: "startupSwitch"
                            anchors.fill: parent
                            visible: !state.loading
                            value: state.startWithSystem
                            onClicked: state.startToggleStartup(!value)
                            onActiveFocusChanged: if (activeFocus) screen.reveal(startupSwitch)
                            Accessible.name: state.startupTitle
                            KeyNavigation.tab: darkRow
                        }
                    }
                }
            }

            SectionTitle {
                Layout.topMargin: 18 + 6
                text: qsTr("Aparência")
            }
            SettingsCard {
                ThemeRow {
                    id: darkRow
                    objectName: "themeRow_dark"
                    selected: state.selectedTheme === "dark"
                    onClicked: state.startSetTheme("dark")
                    onActiveFocusChanged: if (activeFocus) screen.reveal(darkRow)
                    text: qsTr("Escuro (padrão WhatsApp)")
                    KeyNavigation.tab: lightRow
                }
                ThemeRow {
                    id: lightRow
                    objectName: "themeRow_light"
                    selected: state.selectedTheme === "light"
                    onClicked: state.startSetTheme("light")
                    onActiveFocusChanged: if (activeFocus) screen.reveal(lightRow)
                    text: qsTr("Claro")
                    KeyNavigation.tab: hcRow
                }
                ThemeRow {
                    id: hcRow
                    objectName: "themeRow_hc"
                    selected: state.selectedTheme === "hc"
                    onClicked: state.startSetTheme("hc")
                    onActiveFocusChanged: if (activeFocus) screen.reveal(hcRow)
                    text: qsTr("Alto contraste")
                    subtitle: qsTr("Contraste reforçado para acessibilidade")
                    activeColor: "#FFEB3B"
                    KeyNavigation.tab: notifyRow.switchItem
                }
            }

            SectionTitle {
                Layout.topMargin: 18 + 6
                text: qsTr("Notificações")
            }
            SettingsCard {
                SwitchRow {
                    id: notifyRow
                    switchName: "notificationsSwitch"
                    iconName: "notifications"
                    title: qsTr("Mostrar notificações")
                    subtitle: qsTr("Avisa quando entra um atendimento na fila ou um cliente escreve")
                    value: state.notifications.showNotifications
                    onToggled: state.notifications.startSet(NotificationSettings.ShowNotifications, !value)
                    nextItem: soundRow.switchItem
                }
                SwitchRow {
                    id: soundRow
                    switchName: "soundSwitch"
                    iconName: "music_note"
                    title: qsTr("Tocar som")
                    value: state.notifications.playSound
                    onToggled: state.notifications.startSet(NotificationSettings.PlaySound, !value)
                    nextItem: textRow.switchItem
                }
                SwitchRow {
                    id: textRow
                    switchName: "messageTextSwitch"
                    iconName: "chat"
                    title: qsTr("Mostrar o texto da mensagem")
                    subtitle: qsTr("Desligado, a notificação diz só \"Nova mensagem\"")
                    value: state.notifications.showMessageText
                    onToggled: state.notifications.startSet(NotificationSettings.ShowMessageText, !value)
                    nextItem: trayRow.visible ? trayRow.switchItem : spellRow.switchItem
                }
                SwitchRow {
                    id: trayRow
                    visible: state.notifications.trayAvailable
                    switchName: "keepInTraySwitch"
                    iconName: "desktop_windows"
                    title: qsTr("Manter na bandeja ao fechar")
                    subtitle: qsTr("Fechar a janela deixa o Kovalinth na bandeja, recebendo atendimentos")
                    value: state.notifications.keepInTray
                    onToggled: state.notifications.startSet(NotificationSettings.KeepInTray, !value)
                    nextItem: spellRow.switchItem
                }
            }

            SectionTitle {
                Layout.topMargin: 18 + 6
                text: qsTr("Escrita")
            }
            SettingsCard {
                SwitchRow {
                    id: spellRow
                    switchName: "spellCheckSwitch"
                    iconName: "description"
                    title: qsTr("Verificar ortografia")
                    subtitle: qsTr("Sublinha as palavras escritas errado na mensagem")
                    value: Spelling.enabled
                    onToggled: Spelling.setEnabled(!value)
                    // On into the quick replies' buttons, in their order.
                }
            }

            SectionTitle {
                Layout.topMargin: 18 + 6
                text: qsTr("Respostas rápidas")
            }
            QuickReplySection {
                id: quickReplySection
                objectName: "quickReplySection"
                settings: state.quickReplies
                nextItem: backButton
            }

            SectionTitle {
                Layout.topMargin: 18 + 6
                text: qsTr("Ambiente da empresa")
            }
            SettingsCard {
                // The toolkit's own card colour, unlike the cards around it.
                color: Theme.colors.card

                BusyIndicator {
                    objectName: "companyProgress"
                    Layout.alignment: Qt.AlignHCenter
                    Layout.margins: 20
                    visible: state.loading
                    running: visible
                }
                InfoRow {
                    objectName: "connectionsRow"
                    visible: !state.loading
                    iconName: "link"
                    title: state.connectionsTitle
                    lines: state.connectionLines
                }
                Rectangle {
                    visible: !state.loading
                    Layout.fillWidth: true
                    Layout.preferredHeight: 1
                    color: Theme.colors.divider
                }
                InfoRow {
                    objectName: "sectorsRow"
                    visible: !state.loading
                    iconName: "account_tree"
                    title: state.sectorsTitle
                    lines: [state.sectorsText]
                }
            }

            SectionTitle {
                Layout.topMargin: 18 + 6
                text: qsTr("Sobre")
            }
            SettingsCard {
                InfoRow {
                    objectName: "serverRow"
                    iconName: "cloud_queue"
                    title: qsTr("Servidor")
                    lines: [state.serverAddress]
                    subtitleSize: 12
                }
                InfoRow {
                    objectName: "versionRow"
                    iconName: "info_outline"
                    title: qsTr("Versão")
                    lines: [state.version]
                }
            }
        }
    }
}
