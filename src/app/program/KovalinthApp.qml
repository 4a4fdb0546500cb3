import QtQuick
import Kovalinth

// The root: shows the boot page, the sign-in screen or the inbox, as AuthState says. Signing in
// and out only change AuthState; the swap happens here.
AppWindow {
    id: window

    minimumWidth: 420
    minimumHeight: 560
    title: TicketWatch.windowTitle

    // A notification was activated: the window comes to the front; the inbox opens the ticket.
    Connections {
        target: TicketWatch
        function onOpenRequested() {
            window.show()
            window.raise()
            window.requestActivate()
        }
    }

    // A screen reader hears once that the server stopped answering, and once that it is back.
    Item {
        objectName: "freshnessAnnouncer"
        width: 1
        height: 1
        Accessible.role: Accessible.AlertMessage
        Accessible.name: ServerFreshness.announcement
    }

    // The sign-in screen's type, loaded on the type loader's thread (its imports with their
    // plugins, its property caches) from the moment the boot page is built, while the first frame
    // is drawn and the boot runs, so that a boot that ends signed out finds it loaded or loading.
    // Not before the boot page: the page's own type, loaded at once, would wait behind it. Held
    // so the engine keeps it.
    property Component signInScreenType: null

    // Each screen by its file, so a screen's types are loaded when it is first shown, not all
    // of them before the first frame.
    Loader {
        id: screen
        anchors.fill: parent
        focus: true
        source: !AuthState.ready ? "BootPage.qml"
                                 : AuthState.isLoggedIn ? "HomeScreen.qml" : "LoginScreen.qml"
        onLoaded: {
            if (!AuthState.ready && window.signInScreenType === null)
                window.signInScreenType = Qt.createComponent("LoginScreen.qml", Component.Asynchronous)
        }
    }
}
