import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Kovalinth

// The sign-in screen: draws the form; LoginScreenState decides. A plain Column, not a layout: the
// layouts' module would be the one import its type waits for the interface thread to set up,
// while that thread draws the first frame.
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

        Column {
            id: column
            x: 28
            y: 28
            width: scroller.width - 2 * 28
            spacing: 0

            Item { width: 1; height: 40 }

            LogoBlock {
                width: column.width
                height: 150
            }

            Item { width: 1; height: 18 }

            Label {
                width: column.width
                text: "Kovalinth"
                horizontalAlignment: Text.AlignHCenter
                color: "white"
                font.pixelSize: 26
                font.weight: Font.DemiBold
            }

            Item { width: 1; height: 6 }

            Label {
                width: column.width
                text: qsTr("de Zelvorn Sistemas")
                horizontalAlignment: Text.AlignHCenter
                color: Qt.rgba(1, 1, 1, 0xB3 / 255)
                font.pixelSize: 14
            }

            Item { width: 1; height: 40 }

            FilledTextField {
                id: emailField
                objectName: "emailField"
                width: column.width
                placeholderText: qsTr("E-mail")
                leadingIcon: "mail_outline"
                inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
                text: state.email
                onTextEdited: state.email = text
                focus: true
                KeyNavigation.tab: passwordField
                Accessible.name: qsTr("E-mail")
            }

            Item { width: 1; height: 14 }

            FilledTextField {
                id: passwordField
                objectName: "passwordField"
                width: column.width
                placeholderText: qsTr("Senha")
                leadingIcon: "lock_outline"
                echoMode: state.hidePassword ? TextInput.Password : TextInput.Normal
                text: state.password
                onTextEdited: state.password = text
                onAccepted: state.startLogin()
                Accessible.name: qsTr("Senha")
                KeyNavigation.tab: eyeButton
                trailing: IconButton {
                    id: eyeButton
                    objectName: "eyeButton"
                    anchors.centerIn: parent
                    focusPolicy: Qt.TabFocus
                    KeyNavigation.tab: signInButton
                    iconName: state.hidePassword ? "visibility_off" : "visibility"
                    tip: state.hidePassword ? qsTr("Mostrar senha") : qsTr("Ocultar senha")
                    onClicked: state.toggleHidePassword()
                }
            }

            Item { width: 1; height: 24 }

            FilledButton {
                id: signInButton
                objectName: "signInButton"
                width: column.width
                height: 50
                radius: 10
                fontSize: 16
                fillColor: Theme.colors.brightGreen
                textColor: "white"
                text: qsTr("Entrar")
                busy: state.busy
                enabled: !state.busy
                onClicked: state.startLogin()
                KeyNavigation.tab: emailField
            }
        }
    }
}
