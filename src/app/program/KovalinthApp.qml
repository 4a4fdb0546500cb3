import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Kovalinth

// The root: applies the current theme and shows the boot page, the sign-in screen or the inbox,
// as AuthState says. Signing in and out only change AuthState; the swap happens here.
ApplicationWindow {
    id: window

    title: "Kovalinth"
    width: 1200
    height: 780
    minimumWidth: 420
    minimumHeight: 560
    visible: true
    color: Theme.colors.pageBackground

    Material.theme: Theme.dark ? Material.Dark : Material.Light
    Material.primary: Theme.colors.primary
    Material.accent: Theme.highContrast ? Theme.colors.primary : Theme.colors.brightGreen
    Material.background: Theme.colors.pageBackground
    Material.foreground: Theme.colors.onSurface

    FontLoader {
        source: "qrc:/fonts/MaterialIcons-Subset.ttf"
    }

    // Each screen by its file, so a screen's types are loaded when it is first shown, not all
    // of them before the first frame.
    Loader {
        id: screen
        anchors.fill: parent
        focus: true
        source: !AuthState.ready ? "BootPage.qml"
                                 : AuthState.isLoggedIn ? "HomeScreen.qml" : "LoginScreen.qml"
    }

    DialogHost {}
}
