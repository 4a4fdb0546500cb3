/*
 * Moves one ticket's unsent text, file and mode between normal, reply and edit. At most one of
 * replyTo and editing is set: startReply() ends an edit, startEdit() drops a reply, and
 * bringBackFailed() acts only in normal mode. The calls that return to normal mode finish with
 * bringBackFailed(), so a failed send set aside gets its turn once the composer is free.
 */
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
    return text.isEmpty() && !attachment && !replyTo && !editing && !asideText &&
           failedAside.isEmpty();
}

void ComposerDraft::endEdit() {
    if (!editing) return;
    editing.reset();
    // Overwrites the edited text; a caller that still needs it must copy it first, as finishSent()
    // does.
    text = asideText.value_or(QString());
    asideText.reset();
}

void ComposerDraft::startReply(const Message& message) {
    endEdit();
    replyTo = message;
}

void ComposerDraft::startEdit(const Message& message) {
    // Going from one edit straight to another keeps the first text set aside: with "abc" typed,
    // then two messages edited in turn, endEdit() still gives back "abc".
    if (!editing) asideText = text;
    replyTo.reset();
    editing = message;
    text = message.body.value_or(QString());
}

void ComposerDraft::closeContext() {
    missingAttachment.reset();
    if (editing) {
        endEdit();
    } else if (replyTo) {
        text.clear();
    }
    replyTo.reset();
    bringBackFailed();
}

bool ComposerDraft::leaveMode() {
    if (editing) {
        endEdit();
    } else if (replyTo) {
        replyTo.reset();
    } else {
        return false;
    }
    bringBackFailed();
    return true;
}

namespace {

bool sameMessage(const std::optional<Message>& a, const std::optional<Message>& b) {
    // Two empty optionals match; otherwise the id decides, so a message whose body changed
    // meanwhile is still the same one.
    return a.has_value() == b.has_value() && (!a || a->id == b->id);
}

}  // namespace

bool ComposerDraft::inModeOf(const SentDraft& sent) const {
    return sameMessage(editing, sent.editing) && sameMessage(replyTo, sent.replyTo);
}

void ComposerDraft::restoreFailed(const SentDraft& failed) {
    if (!inModeOf(failed)) {
        failedAside.append(failed);
        bringBackFailed();
        return;
    }
    text = joinedOnOwnLines(failed.text, text);
    if (!attachment) attachment = failed.attachment;
}

void ComposerDraft::bringBackFailed() {
    if (editing || replyTo || failedAside.isEmpty()) return;
    const SentDraft failed = failedAside.takeFirst();
    if (failed.editing) {
        // As "Editar" does: what was typed is set aside until the edit ends.
        asideText = text;
        editing = failed.editing;
        text = failed.text;
    } else {
        // A send that failed in normal mode has no replyTo, so the composer stays normal and
        // further failures wait for the next call.
        replyTo = failed.replyTo;
        text = joinedOnOwnLines(failed.text, text);
    }
    if (!attachment) attachment = failed.attachment;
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
    bringBackFailed();
}
