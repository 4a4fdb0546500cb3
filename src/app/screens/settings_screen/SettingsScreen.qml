import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Kovalinth

// The settings page, pushed over the inbox; the back arrow returns to it.
Page {
    id: screen

    background: Rectangle {
        color: Theme.colors.pageBackground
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
            ToolButton {
                id: backButton
                objectName: "backButton"
                focusPolicy: Qt.StrongFocus
                contentItem: Icon {
                    name: "arrow_back"
                    color: Theme.colors.onAppBar
                }
                onClicked: screen.StackView.view.pop()
                ToolTip.visible: hovered
                ToolTip.text: qsTr("Voltar")
                Accessible.name: qsTr("Voltar")
                FocusRing {
                    shown: backButton.visualFocus
                    radiusOfParent: backButton.width / 2
                }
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
}
