pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Kovalinth

// The "Respostas rápidas" card of the settings: each reply's "/name" and text with its edit and
// delete buttons, a form (name and text) to add or edit one, and the import and export of the
// list as a file. QuickReplySettings decides; the form shows why a reply was refused.
Rectangle {
    id: section

    required property QuickReplySettings settings
    // Where Tab goes after the section's last button.
    property Item nextItem

    // The row the form edits: -1 a new reply, -2 no form.
    property int editingRow: -2

    function edit(row, name, text) {
        editingRow = row
        nameField.text = name
        textField.text = text
        problem.text = ""
        nameField.forceActiveFocus()
    }
    function save() {
        const refused = editingRow === -1
            ? settings.add(nameField.text, textField.text)
            : settings.replace(editingRow, nameField.text, textField.text)
        problem.text = refused
        if (refused === "")
            editingRow = -2
    }

    Layout.fillWidth: true
    Layout.margins: 4
    implicitHeight: content.implicitHeight + 16
    radius: 12
    color: Theme.colors.surfaceContainerLow
    border.width: Theme.highContrast ? 1 : 0
    border.color: Theme.colors.outline

    ColumnLayout {
        id: content
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.topMargin: 8
        spacing: 0

        Label {
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.bottomMargin: 4
            text: qsTr("Digite \"/\" no início da mensagem para escolher uma resposta. Variáveis: {nome}, {nome_completo}, {protocolo}, {atendente}, {saudacao}.")
            wrapMode: Text.Wrap
            color: Theme.colors.onSurfaceVariant
            font.pixelSize: 13
        }

        Repeater {
            model: section.settings.replies
            delegate: RowLayout {
                id: replyRow
                required property int index
                required property string name
                required property string text
                objectName: "quickReplySettingsRow"
                Layout.fillWidth: true
                Layout.leftMargin: 16
                Layout.rightMargin: 8
                Layout.minimumHeight: 64
                spacing: 8

                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.topMargin: 8
                    Layout.bottomMargin: 8
                    spacing: 2
                    Label {
                        Layout.fillWidth: true
                        text: "/" + replyRow.name
                        textFormat: Text.PlainText
                        color: Theme.colors.onSurface
                        font.pixelSize: 16
                        elide: Text.ElideRight
                    }
                    Label {
                        Layout.fillWidth: true
                        text: replyRow.text
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        maximumLineCount: 2
                        elide: Text.ElideRight
                        color: Theme.colors.onSurfaceVariant
                        font.pixelSize: 14
                    }
                }
                IconButton {
                    objectName: "editQuickReply"
                    iconName: "edit"
                    tip: qsTr("Editar resposta %1").arg(replyRow.name)
                    onClicked: section.edit(replyRow.index, replyRow.name, replyRow.text)
                }
                IconButton {
                    objectName: "deleteQuickReply"
                    iconName: "delete_outline"
                    tip: qsTr("Excluir resposta %1").arg(replyRow.name)
                    onClicked: section.settings.startRemove(replyRow.index)
                }
            }
        }

        // The form: a new reply, or the one being edited.
        ColumnLayout {
            objectName: "quickReplyForm"
            visible: section.editingRow !== -2
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.topMargin: 8
            spacing: 8

            FilledTextField {
                id: nameField
                objectName: "quickReplyName"
                Layout.fillWidth: true
                placeholderText: qsTr("Nome (o que vem depois da \"/\")")
                Accessible.name: qsTr("Nome da resposta")
            }
            Rectangle {
                Layout.fillWidth: true
                Layout.preferredHeight: Math.max(96, textField.implicitHeight)
                radius: Theme.fieldRadius
                color: Theme.colors.fieldFill
                border.width: textField.activeFocus ? Theme.fieldFocusBorderWidth : Theme.fieldBorderWidth
                border.color: textField.activeFocus ? Theme.colors.fieldFocusBorder : Theme.colors.fieldBorder
                TextArea {
                    id: textField
                    objectName: "quickReplyText"
                    anchors.fill: parent
                    wrapMode: TextEdit.Wrap
                    textFormat: TextEdit.PlainText
                    placeholderText: qsTr("Texto da resposta")
                    placeholderTextColor: Theme.colors.onSurfaceVariant
                    color: Theme.colors.onSurface
                    background: null
                    Accessible.name: qsTr("Texto da resposta")
                }
            }
            Label {
                id: problem
                objectName: "quickReplyProblem"
                Layout.fillWidth: true
                visible: text !== ""
                wrapMode: Text.Wrap
                color: Theme.colors.error
            }
            RowLayout {
                Layout.alignment: Qt.AlignRight
                spacing: 8
                FilledButton {
                    objectName: "cancelQuickReply"
                    flat: true
                    text: qsTr("Cancelar")
                    onClicked: section.editingRow = -2
                }
                FilledButton {
                    objectName: "saveQuickReply"
                    text: qsTr("Salvar")
                    onClicked: section.save()
                }
            }
        }

        Flow {
            Layout.fillWidth: true
            Layout.margins: 8
            spacing: 8
            FilledButton {
                id: addButton
                objectName: "addQuickReply"
                flat: true
                iconName: "add"
                text: qsTr("Nova resposta")
                onClicked: section.edit(-1, "", "")
            }
            FilledButton {
                objectName: "importQuickReplies"
                flat: true
                iconName: "file_download"
                text: qsTr("Importar")
                onClicked: section.settings.startImport()
            }
            FilledButton {
                objectName: "exportQuickReplies"
                flat: true
                KeyNavigation.tab: section.nextItem
                iconName: "upload"
                text: qsTr("Exportar")
                onClicked: section.settings.startExport()
            }
        }
    }
}
