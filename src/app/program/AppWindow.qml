import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Kovalinth

// The program's window: the theme's colours on the Material controls, the icon font and the host
// of every dialog. The program, the view tests and the screenshot and benchmark harnesses put
// their content into this one window, so what they show is drawn as the program draws it.
ApplicationWindow {
    title: "Kovalinth"
    width: 1200
    height: 780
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

    DialogHost {}
}
