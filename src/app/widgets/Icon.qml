import QtQuick

// A Material Icons glyph by its ligature name ("mail_outline", "close", ...). The font holds
// only the icons of assets/fonts/icon-names.txt; the build checks every name given here as a
// literal, and to widget properties that hand a name on to an Icon, which are called `icon`,
// `iconName` or end in `Icon` (leadingIcon).
Text {
    property string name
    property real size: 24

    text: name
    font.family: "Material Icons"
    font.pixelSize: size
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
    textFormat: Text.PlainText
    Accessible.ignored: true
}
