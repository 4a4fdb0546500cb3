pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Kovalinth

// The ticket's details and its internal observations, in a modal sheet from the bottom of the
// window. It draws what `ticketNotes` holds: the detail rows, the observations (edited in place,
// kept there when the sheet closes) and whether a save is under way. It closes by its X button, a
// click outside, Escape, dragging it down, and after a successful save.
Popup {
    id: sheet

    required property TicketNotes ticketNotes

    // How far the attendant has dragged the sheet down, and the part of its height still below
    // the window while it rises.
    property real dragOffset: 0
    property real rise: 0

    objectName: "ticketDetailsSheet"
    parent: Overlay.overlay
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    width: parent ? Math.min(parent.width, 640) : 640
    height: parent ? Math.min(implicitHeight, parent.height) : implicitHeight
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? parent.height - height + dragOffset + rise * height : 0
    margins: 0
    padding: 0

    Overlay.modal: Rectangle {
        color: Qt.rgba(0, 0, 0, 0.54)
    }
    enter: Transition {
        NumberAnimation { target: sheet; property: "rise"; from: 1; to: 0; duration: 150; easing.type: Easing.OutCubic }
    }
    background: Rectangle {
        color: Theme.colors.surfaceContainerLow
        radius: 28
        border.width: Theme.highContrast ? 2 : 0
        border.color: Theme.colors.outline
        // Square bottom corners: the sheet stands on the window's edge.
        Rectangle {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.leftMargin: parent.border.width
            anchors.rightMargin: parent.border.width
            height: 28
            color: parent.color
        }
    }

    onAboutToShow: {
        dragOffset = 0
        ticketNotes.shown = true
    }
    onClosed: ticketNotes.shown = false

    Connections {
        target: sheet.ticketNotes
        function onSaved() { sheet.close() }
    }

    contentItem: ColumnLayout {
        spacing: 0

        // The header: the title, the X, and the place to grab the sheet to drag it down.
        RowLayout {
            id: header
            Layout.fillWidth: true
            Layout.leftMargin: 18
            Layout.topMargin: 18
            Layout.rightMargin: 18
            Layout.bottomMargin: 8
            spacing: 8

            Label {
                objectName: "detailsTitle"
                Layout.fillWidth: true
                text: qsTr("Detalhes do Atendimento")
                color: Theme.colors.onSurface
                font.pixelSize: 16
                font.weight: 700
                elide: Text.ElideRight
                Accessible.role: Accessible.Heading
            }
            IconButton {
                id: closeButton
                objectName: "detailsCloseButton"
                iconName: "close"
                tip: qsTr("Fechar")
                onClicked: sheet.close()
            }

            DragHandler {
                id: drag
                target: null
                xAxis.enabled: false
                onCentroidChanged: {
                    if (active)
                        sheet.dragOffset = Math.max(0, centroid.scenePosition.y - centroid.scenePressPosition.y)
                }
                onActiveChanged: {
                    if (active)
                        return
                    // Far enough down closes it; a short drag lets it spring back.
                    if (sheet.dragOffset > Math.min(120, sheet.height / 4))
                        sheet.close()
                    else
                        sheet.dragOffset = 0
                }
            }
        }

        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 1
            color: Theme.colors.divider
        }

        Flickable {
            id: scroller
            objectName: "detailsScroller"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.preferredHeight: contentHeight
            contentWidth: width
            contentHeight: body.implicitHeight
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {}

            ColumnLayout {
                id: body
                x: 18
                width: scroller.width - 36
                spacing: 0

                Repeater {
                    model: sheet.ticketNotes.detailRows
                    delegate: RowLayout {
                        id: row
                        required property var modelData
                        objectName: "detailRow"
                        Layout.fillWidth: true
                        Layout.preferredHeight: 56
                        spacing: 16
                        Accessible.role: Accessible.StaticText
                        Accessible.name: modelData.label + ": " + modelData.value

                        Icon {
                            name: row.modelData.icon
                            color: Theme.colors.primary
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 2
                            Label {
                                objectName: "detailLabel"
                                Layout.fillWidth: true
                                text: row.modelData.label
                                textFormat: Text.PlainText
                                color: Theme.colors.onSurface
                                font.pixelSize: 15
                                elide: Text.ElideRight
                            }
                            Label {
                                objectName: "detailValue"
                                Layout.fillWidth: true
                                text: row.modelData.value
                                textFormat: Text.PlainText
                                color: Theme.colors.onSurfaceVariant
                                font.pixelSize: 13
                                elide: Text.ElideRight
                            }
                        }
                    }
                }

                Label {
                    Layout.fillWidth: true
                    Layout.topMargin: 12
                    text: qsTr("Observações do atendimento")
                    color: Theme.colors.onSurfaceVariant
                    font.pixelSize: 13
                    font.weight: 700
                    Accessible.role: Accessible.Heading
                }

                // The outlined field, three lines high; longer notes scroll inside it.
                Rectangle {
                    Layout.fillWidth: true
                    Layout.topMargin: 6
                    Layout.preferredHeight: 3 * fieldMetrics.lineSpacing + notes.topPadding
                                            + notes.bottomPadding + 2
                    radius: 8
                    color: "transparent"
                    border.width: notes.activeFocus ? 2 : Theme.highContrast ? 2 : 1
                    border.color: notes.activeFocus ? Theme.colors.primary : Theme.colors.outline

                    FontMetrics {
                        id: fieldMetrics
                        font: notes.font
                    }

                    ScrollView {
                        anchors.fill: parent
                        anchors.margins: 1
                        ScrollBar.horizontal.policy: ScrollBar.AlwaysOff

                        TextArea {
                            id: notes
                            objectName: "observationsField"
                            placeholderText: qsTr("Adicione anotações internas...")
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
                            leftPadding: 12
                            rightPadding: 12
                            background: null
                            Accessible.name: qsTr("Observações do atendimento")

                            Component.onCompleted: text = sheet.ticketNotes.observations
                            onTextChanged: sheet.ticketNotes.observations = text
                        }
                    }

                    Connections {
                        target: sheet.ticketNotes
                        // Text the state put there (another ticket, a draft); typing comes
                        // back equal and keeps the cursor where it is.
                        function onObservationsChanged() {
                            if (notes.text === sheet.ticketNotes.observations)
                                return
                            notes.text = sheet.ticketNotes.observations
                            notes.cursorPosition = notes.length
                        }
                    }
                }

                FilledButton {
                    objectName: "saveObservationsButton"
                    Layout.alignment: Qt.AlignRight
                    Layout.topMargin: 10
                    Layout.bottomMargin: 18
                    iconName: "save"
                    text: sheet.ticketNotes.saving ? qsTr("Salvando...") : qsTr("Salvar Observações")
                    enabled: !sheet.ticketNotes.saving
                    onClicked: sheet.ticketNotes.startSave()
                }
            }
        }
    }
}
