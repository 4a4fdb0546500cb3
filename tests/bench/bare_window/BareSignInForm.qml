import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T

// The second yardstick of the start-up benchmark: a bare window that shows what the sign-in
// screen shows (the logo, the name lines, two filled fields with their icons, the eye button and
// the filled button, in the same fonts and sizes), built from plain Qt Quick with none of the
// program around it. What the app takes beyond this is the program's own start-up work.
ApplicationWindow {
    width: 1200
    height: 780
    visible: true
    title: "Bare sign-in form"

    component Glyph: Text {
        font.family: "Material Icons"
        font.pixelSize: 24
        color: "#80000000"
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }

    component Field: T.TextField {
        id: field
        property string icon
        property alias trailing: trailingSlot.data
        implicitHeight: 52
        leftPadding: 48
        rightPadding: 48
        verticalAlignment: TextInput.AlignVCenter
        font.pixelSize: 16
        selectByMouse: true
        background: Rectangle {
            color: "white"
            radius: 10
        }
        Text {
            x: field.leftPadding
            width: field.width - field.leftPadding - field.rightPadding
            height: field.height
            verticalAlignment: Text.AlignVCenter
            text: field.placeholderText
            color: "#80000000"
            font: field.font
            elide: Text.ElideRight
            visible: field.length === 0
        }
        Glyph {
            x: 12
            anchors.verticalCenter: parent.verticalCenter
            text: field.icon
        }
        Item {
            id: trailingSlot
            width: 48
            height: field.height
            anchors.right: parent.right
        }
    }

    Rectangle {
        anchors.fill: parent
        color: "#075E54"

        FontLoader {
            source: "qrc:/bare/MaterialIcons-Subset.ttf"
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

                Item { width: 1; height: 40 }
                Image {
                    width: column.width
                    height: 150
                    source: "qrc:/bare/logo-dark.png"
                    fillMode: Image.PreserveAspectFit
                    smooth: true
                    mipmap: true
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
                    text: "de Zelvorn Sistemas"
                    horizontalAlignment: Text.AlignHCenter
                    color: Qt.rgba(1, 1, 1, 0xB3 / 255)
                    font.pixelSize: 14
                }
                Item { width: 1; height: 40 }
                Field {
                    width: column.width
                    placeholderText: "E-mail"
                    icon: "mail_outline"
                    focus: true
                }
                Item { width: 1; height: 14 }
                Field {
                    width: column.width
                    placeholderText: "Senha"
                    icon: "lock_outline"
                    echoMode: TextInput.Password
                    trailing: ToolButton {
                        anchors.centerIn: parent
                        contentItem: Glyph { text: "visibility_off" }
                    }
                }
                Item { width: 1; height: 24 }
                T.Button {
                    width: column.width
                    height: 50
                    background: Rectangle {
                        radius: 10
                        color: "#25D366"
                    }
                    contentItem: Item {
                        Label {
                            anchors.centerIn: parent
                            text: "Entrar"
                            color: "white"
                            font.pixelSize: 16
                            font.weight: Font.DemiBold
                        }
                    }
                }
            }
        }
    }
}
