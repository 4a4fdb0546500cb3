#include "screens/chat_screen/composer_draft.h"

#include <QFile>
#include <QFileInfo>

OwnedFile::~OwnedFile() { QFile::remove(m_path); }

Attachment Attachment::ofFile(const QString& path) {
    return {path, QFileInfo(path).fileName(), nullptr};
}

QString joinedOnOwnLines(const QString& first, const QString& second) {
    if (first.isEmpty()) return second;
    if (second.isEmpty()) return first;
    return first + QLatin1Char('\n') + second;
}

bool ComposerDraft::isEmpty() const {
    return text.isEmpty() && !attachment && !replyTo && !editing && !asideText;
}

void ComposerDraft::endEdit() {
    if (!editing) return;
    editing.reset();
    text = asideText.value_or(QString());
    asideText.reset();
}

void ComposerDraft::startReply(const Message& message) {
    endEdit();
    replyTo = message;
}

void ComposerDraft::startEdit(const Message& message) {
    if (!editing) asideText = text;
    replyTo.reset();
    editing = message;
    text = message.body.value_or(QString());
}

void ComposerDraft::closeContext() {
    if (editing) {
        endEdit();
    } else if (replyTo) {
        text.clear();
    }
    replyTo.reset();
}

bool ComposerDraft::leaveMode() {
    if (editing) {
        endEdit();
        return true;
    }
    if (replyTo) {
        replyTo.reset();
        return true;
    }
    return false;
}

void ComposerDraft::restoreFailed(const QString& failedText,
                                  const std::optional<Attachment>& failedFile) {
    text = joinedOnOwnLines(failedText, text);
    if (!attachment) attachment = failedFile;
}

void ComposerDraft::finishSent(const std::optional<Message>& sentReplyTo,
                               const std::optional<Message>& sentEditing) {
    if (sentEditing && editing && editing->id == sentEditing->id) {
        // The text typed while the edit went out stays, after the text set aside.
        const QString typed = text;
        endEdit();
        text = joinedOnOwnLines(text, typed);
    }
    if (sentReplyTo && replyTo && replyTo->id == sentReplyTo->id) replyTo.reset();
}
