import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import QtQuick.Templates as T
import Kovalinth

// The sign-in screen: draws the form; LoginScreenState decides.
Rectangle {
    id: screen

    color: Theme.colors.brand

    LoginScreenState {
        id: state
    }

    Flickable {
        id: scroller
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.implicitHeight + 2 * 28
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: column
            x: 28
            y: 28
            width: scroller.width - 2 * 28
            spacing: 0

            Item { Layout.preferredHeight: 40 }

            Image {
                Layout.fillWidth: true
                Layout.preferredHeight: 150
                source: "qrc:/qt-project.org/imports/Kovalinth/assets/logo-dark.png"
                fillMode: Image.PreserveAspectFit
                smooth: true
                mipmap: true
                Accessible.role: Accessible.Graphic
                Accessible.name: "Logo De Zelvorn Sistemas"
            }

            Item { Layout.preferredHeight: 18 }

            Label {
                Layout.fillWidth: true
                text: "Kovalinth"
                horizontalAlignment: Text.AlignHCenter
                color: "white"
                font.pixelSize: 26
                font.weight: Font.DemiBold
            }

            Item { Layout.preferredHeight: 6 }

            Label {
                Layout.fillWidth: true
                text: qsTr("de Zelvorn Sistemas")
                horizontalAlignment: Text.AlignHCenter
                color: Qt.rgba(1, 1, 1, 0xB3 / 255)
                font.pixelSize: 14
            }

            Item { Layout.preferredHeight: 40 }

            FilledTextField {
                id: emailField
                objectName: "emailField"
                Layout.fillWidth: true
                placeholderText: qsTr("E-mail")
                leadingIcon: "mail_outline"
                inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
                text: state.email
                onTextEdited: state.email = text
                focus: true
                KeyNavigation.tab: passwordField
                Accessible.name: qsTr("E-mail")
            }

            Item { Layout.preferredHeight: 14 }

            FilledTextField {
                id: passwordField
                objectName: "passwordField"
                Layout.fillWidth: true
                placeholderText: qsTr("Senha")
                leadingIcon: "lock_outline"
                echoMode: state.hidePassword ? TextInput.Password : TextInput.Normal
                text: state.password
                onTextEdited: state.password = text
                onAccepted: state.login()
                Accessible.name: qsTr("Senha")
                trailing: ToolButton {
                    objectName: "eyeButton"
                    anchors.centerIn: parent
                    focusPolicy: Qt.NoFocus
                    contentItem: Icon {
                        name: state.hidePassword ? "visibility_off" : "visibility"
                        color: Theme.colors.onSurfaceVariant
                    }
                    onClicked: state.toggleHidePassword()
                    Accessible.name: state.hidePassword ? qsTr("Mostrar senha") : qsTr("Ocultar senha")
                }
            }

            Item { Layout.preferredHeight: 24 }

            T.Button {
                id: signInButton
                objectName: "signInButton"
                Layout.fillWidth: true
                Layout.preferredHeight: 50
                enabled: !state.busy
                onClicked: state.login()
                Accessible.name: qsTr("Entrar")

                background: Rectangle {
                    radius: 10
                    color: Theme.colors.brightGreen
                    opacity: signInButton.down ? 0.85 : 1
                }
                contentItem: Item {
                    Label {
                        anchors.centerIn: parent
                        visible: !state.busy
                        text: qsTr("Entrar")
                        color: "white"
                        font.pixelSize: 16
                        font.weight: Font.DemiBold
                    }
                    BusyIndicator {
                        anchors.centerIn: parent
                        visible: state.busy
                        running: state.busy
                        width: 22
                        height: 22
                        Material.accent: "white"
                    }
                }
            }
        }
    }
}
