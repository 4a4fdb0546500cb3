import QtQuick
import Kovalinth

// The company's logo as the program shows it (sign-in screen, inbox bar).
Image {
    source: "qrc:/qt-project.org/imports/Kovalinth/assets/logo-dark.png"
    fillMode: Image.PreserveAspectFit
    smooth: true
    mipmap: true
    Accessible.role: Accessible.Graphic
    Accessible.name: qsTr("Logo De Zelvorn Sistemas")
}
