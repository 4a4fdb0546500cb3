#pragma once
// ComposerDraft: everything the attendant has put into one ticket's composer and not sent yet:
// the text, the attached file, and the message being answered or edited. It is what a ticket
// keeps while the attendant looks elsewhere (DraftStore) and what the live composer edits
// (ComposerState); the mode changes are written once, here, for both.

#include "records.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

// A file this program wrote for an attachment (a pasted picture): removed from disk when the
// last attachment that holds it goes away.
class OwnedFile {
public:
    explicit OwnedFile(QString path) : m_path(std::move(path)) {}
    ~OwnedFile();
    OwnedFile(const OwnedFile&) = delete;
    OwnedFile& operator=(const OwnedFile&) = delete;
    [[nodiscard]] const QString& path() const { return m_path; }

private:
    QString m_path;
};

struct Attachment {
    QString path;  // the local file that is uploaded
    QString name;  // what the attachment strip shows
    std::shared_ptr<const OwnedFile> owned;  // set when the program wrote the file itself

    static Attachment ofFile(const QString& path);
    friend bool operator==(const Attachment& a, const Attachment& b) { return a.path == b.path; }
};

// What a send took out of the composer: its text, its file and the mode it went in (the message
// answered or edited). A send that fails gives it all back together.
struct SentDraft {
    QString text;
    std::optional<Attachment> attachment;
    std::optional<Message> replyTo;
    std::optional<Message> editing;
};

struct ComposerDraft {
    QString text;
    std::optional<Attachment> attachment;
    std::optional<Message> replyTo;
    std::optional<Message> editing;
    // What was typed before "Editar" put the message's text into the field; given back when
    // edit mode ends.
    std::optional<QString> asideText;
    // Failed sends whose mode the attendant had left meanwhile (edit mode for a message, say,
    // while a reply failed). Each comes back, whole, when the composer is back in normal mode;
    // never merged into another mode's text, where the next send would carry it to the wrong
    // message.
    QList<SentDraft> failedAside;
    // The name of a file this draft held when it was kept on disk and that was gone when it came
    // back: the context bar says so until closed.
    std::optional<QString> missingAttachment;

    [[nodiscard]] bool isEmpty() const;

    // Reply mode for `message`; the typed text stays (edit mode ending gives its text back).
    void startReply(const Message& message);
    // Edit mode for `message`: the field takes the message's text; what was typed is set aside.
    void startEdit(const Message& message);
    // The context bar's close button: leaves either mode. In reply mode the field empties; in
    // edit mode the text set aside comes back. The missing file's notice goes too.
    void closeContext();
    // Escape: leaves reply mode keeping the text, or edit mode as the close button does.
    // Returns whether there was a mode to leave.
    bool leaveMode();
    // A send, upload or edit failed. In the mode it went in, its text goes back in front of
    // what was typed meanwhile (on its own line), its file back unless another was chosen
    // meanwhile. In another mode it waits in failedAside.
    void restoreFailed(const SentDraft& failed);
    // A send in the mode of `sentReplyTo`/`sentEditing` succeeded: that mode ends, unless the
    // attendant has chosen another meanwhile.
    void finishSent(const std::optional<Message>& sentReplyTo,
                    const std::optional<Message>& sentEditing);

private:
    void endEdit();
    [[nodiscard]] bool inModeOf(const SentDraft& sent) const;
    // In normal mode, the first failed send set aside comes back in its own mode.
    void bringBackFailed();
};

// `first` and `second` on lines of their own; either alone when the other is empty.
[[nodiscard]] QString joinedOnOwnLines(const QString& first, const QString& second);
