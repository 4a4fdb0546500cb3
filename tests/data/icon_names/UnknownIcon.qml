import QtQuick
import Kovalinth

// An icon the font does not have, for the build's icon check to report (line 6).
Item {
    Icon { name: "not_in_the_font" }
    Icon { name: "close" }
    State { name: "not_an_icon_either" }
}
