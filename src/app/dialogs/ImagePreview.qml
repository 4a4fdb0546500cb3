pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Kovalinth

// A picture over the whole window on black, fitted so all of it shows; the wheel zooms at the
// pointer, dragging pans, a double click goes back and forth between fitted and 2.5x. When the
// picture cannot be loaded a white line says so. The close button (or Escape) ends it.
Popup {
    id: preview

    required property int requestId
    required property string titleText
    required property string messageText
    property var requestOptions: ({})

    readonly property url source: requestOptions.url ?? ""
    readonly property real minZoom: 1
    readonly property real maxZoom: 8
    property real zoom: 1

    // The picture's fitted size at zoom 1.
    readonly property real fitScale: picture.implicitWidth > 0 && picture.implicitHeight > 0
        ? Math.min(viewer.width / picture.implicitWidth, viewer.height / picture.implicitHeight)
        : 1

    // Zooms to `to`, keeping the picture's point under (x, y) of the viewer where it is.
    function zoomAt(to, x, y) {
        const next = Math.max(minZoom, Math.min(maxZoom, to))
        const ratio = next / zoom
        const px = viewer.contentX + x, py = viewer.contentY + y
        zoom = next
        viewer.returnToBounds()
        viewer.contentX = Math.max(0, Math.min(viewer.contentWidth - viewer.width, px * ratio - x))
        viewer.contentY = Math.max(0, Math.min(viewer.contentHeight - viewer.height, py * ratio - y))
    }

    parent: Overlay.overlay
    x: 0
    y: 0
    width: parent.width
    height: parent.height
    modal: true
    focus: true
    padding: 0
    margins: 0
    closePolicy: Popup.CloseOnEscape
    Overlay.modal: Rectangle {
        color: "black"
    }
    // A fade, not the style's zoom: the picture stands still while it appears.
    enter: Transition {
        NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 120 }
    }
    exit: Transition {
        NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 120 }
    }
    background: Rectangle {
        color: "black"
    }

    contentItem: Item {
        Flickable {
            id: viewer
            objectName: "previewViewer"
            anchors.fill: parent
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            contentWidth: Math.max(width, picture.implicitWidth * preview.fitScale * preview.zoom)
            contentHeight: Math.max(height, picture.implicitHeight * preview.fitScale * preview.zoom)

            Image {
                id: picture
                objectName: "previewImage"
                width: implicitWidth * preview.fitScale * preview.zoom
                height: implicitHeight * preview.fitScale * preview.zoom
                x: (viewer.contentWidth - width) / 2
                y: (viewer.contentHeight - height) / 2
                source: preview.source
                // Decoded for the window (and some zoom), never at the camera's full size.
                sourceSize.width: Math.ceil(preview.width * Screen.devicePixelRatio * 2)
                sourceSize.height: Math.ceil(preview.height * Screen.devicePixelRatio * 2)
                asynchronous: true
                smooth: true
                mipmap: true
                Accessible.role: Accessible.Graphic
                Accessible.name: qsTr("Imagem")
            }

            WheelHandler {
                target: null
                acceptedDevices: PointerDevice.Mouse | PointerDevice.TouchPad
                onWheel: event => {
                    const steps = event.angleDelta.y / 120
                    preview.zoomAt(preview.zoom * Math.pow(1.25, steps), point.position.x,
                                   point.position.y)
                }
            }
            TapHandler {
                onDoubleTapped: eventPoint => preview.zoomAt(preview.zoom > 1 ? 1 : 2.5,
                                                             eventPoint.position.x,
                                                             eventPoint.position.y)
            }
            PinchHandler {
                target: null
                property real startZoom: 1
                onActiveChanged: if (active) startZoom = preview.zoom
                onActiveScaleChanged: preview.zoomAt(startZoom * activeScale,
                                                     centroid.position.x, centroid.position.y)
            }
        }

        BusyIndicator {
            anchors.centerIn: parent
            running: picture.status === Image.Loading
            visible: running
        }

        Label {
            objectName: "previewFailure"
            anchors.centerIn: parent
            visible: picture.status === Image.Error
            text: qsTr("Não foi possível carregar a imagem")
            color: "white"
            font.pixelSize: 16
        }

        IconButton {
            id: closeButton
            objectName: "previewCloseButton"
            anchors.top: parent.top
            anchors.right: parent.right
            anchors.topMargin: 40
            anchors.rightMargin: 20
            iconName: "close"
            iconSize: 28
            iconColor: "white"
            tip: qsTr("Fechar")
            onClicked: preview.close()
        }
    }

    onClosed: {
        Dialogs.finish(requestId)
        destroy()
    }
}
