import QtQuick
import QtQuick.Dialogs
import Kovalinth

// The operating system's file dialog for Dialogs.pickFile (open) and Dialogs.pickSaveFile
// (the option "save"): answers the chosen file's URL, or nothing when cancelled, then goes away.
FileDialog {
    required property int requestId
    required property string titleText
    required property string messageText
    property var requestOptions: ({})
    property bool reported: false

    function report(url) {
        if (reported)
            return
        reported = true
        Dialogs.finish(requestId, url)
        destroy()
    }

    title: titleText
    fileMode: requestOptions.save ? FileDialog.SaveFile : FileDialog.OpenFile
    nameFilters: requestOptions.nameFilters ?? []
    onAccepted: report(selectedFile)
    onRejected: report(undefined)
}
