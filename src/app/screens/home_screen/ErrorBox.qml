import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kovalinth

// The list area after a failed visible load: a scrollable column (so that pulling it down
// reloads) with a cloud-off icon, a short text and "Tentar novamente".
Flickable {
    id: box

    signal retry()

    // The keyboard comes here from the hidden list (see InboxColumn.qml).
    readonly property bool hasKeyboard: retryButton.activeFocus
    function takeKeyboard() {
        retryButton.forceActiveFocus(Qt.TabFocusReason)
    }

    contentWidth: width
    contentHeight: Math.max(height + 1, column.implicitHeight + 100 + 24)

    PullToRefresh {
        target: box
        onTriggered: box.retry()
    }

    ColumnLayout {
        id: column
        y: 100
        width: box.width
        spacing: 16

        Icon {
            Layout.alignment: Qt.AlignHCenter
            name: "cloud_off"
            size: 56
            color: Theme.colors.onSurfaceVariant
        }
        Label {
            Layout.fillWidth: true
            Layout.leftMargin: 24
            Layout.rightMargin: 24
            text: qsTr("Não foi possível atualizar agora.")
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            color: Theme.colors.onSurface
            font.pixelSize: 15
        }
        FilledButton {
            id: retryButton
            objectName: "retryButton"
            Layout.alignment: Qt.AlignHCenter
            iconName: "refresh"
            text: qsTr("Tentar novamente")
            onClicked: box.retry()
        }
    }
}
