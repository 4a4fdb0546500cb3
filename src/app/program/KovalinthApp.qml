import QtQuick
import Kovalinth

// The root: shows the boot page, the sign-in screen or the inbox, as AuthState says. Signing in
// and out only change AuthState; the swap happens here.
AppWindow {
    id: window

    minimumWidth: 420
    minimumHeight: 560

    // The sign-in screen's type, compiled on the type loader's thread while the boot runs (the
    // boot starts after the boot page's first frame), so that a boot without a stored session
    // shows it without waiting for its compilation. Held so the engine keeps it.
    property Component signInScreen: null

    Connections {
        target: window
        enabled: window.signInScreen === null && !AuthState.ready
        function onFrameSwapped() {
            window.signInScreen = Qt.createComponent("LoginScreen.qml", Component.Asynchronous)
        }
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
}
