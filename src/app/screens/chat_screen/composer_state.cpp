/*
 * Wraps one ComposerDraft and turns changes to it into signals for QML and for DraftStore. Most
 * changes go through modify(), which lets the draft's own methods do the work and then announces
 * the result; setText() writes directly, as typing touches nothing but the text. Both end in
 * edited(), which DraftStore uses to copy and save the draft.
 */
#include "screens/chat_screen/composer_state.h"

#include "screens/chat_screen/message_presentation.h"

void ComposerState::modify(const std::function<void(ComposerDraft&)>& change) {
    const QString textBefore = m_draft.text;
    change(m_draft);
    Q_EMIT changed();
    if (m_draft.text != textBefore) Q_EMIT textChanged();
    Q_EMIT edited();
}

void ComposerState::setDraft(ComposerDraft draft) {
    modify([&draft](ComposerDraft& d) { d = std::move(draft); });
}

ComposerDraft ComposerState::takeDraft() {
    ComposerDraft taken;
    // Swapped out before any signal is emitted, so listeners already see the empty composer.
    modify([&taken](ComposerDraft& d) { std::swap(taken, d); });
    return taken;
}

void ComposerState::setText(const QString& text) {
    // The field handing back the text it was just given stops here and starts no save.
    if (text == m_draft.text) return;
    m_draft.text = text;
    Q_EMIT textChanged();
    Q_EMIT edited();
}

QString ComposerState::attachmentName() const {
    return m_draft.attachment ? m_draft.attachment->name : QString();
}

ComposerState::Mode ComposerState::mode() const {
    if (m_draft.editing) return Edit;
    if (m_draft.replyTo) return Reply;
    return Normal;
}

QString ComposerState::contextText() const {
    QString mode;
    if (m_draft.editing)
        mode = tr("Editando mensagem");
    else if (m_draft.replyTo)
        mode = tr("Respondendo: %1").arg(bubble::replyContextOf(*m_draft.replyTo));
    if (!m_draft.missingAttachment) return mode;
    const QString missing =
        tr("O anexo %1 não foi encontrado e saiu do rascunho.").arg(*m_draft.missingAttachment);
    // arg() with both strings fills the places in one pass, so a "%2" inside the answered message
    // stays as typed.
    return mode.isEmpty() ? missing : tr("%1 · %2").arg(mode, missing);
}

bool ComposerState::showsContext() const {
    return mode() != Normal || m_draft.missingAttachment.has_value();
}

void ComposerState::setSending(bool sending) {
    if (sending == m_sending) return;
    m_sending = sending;
    Q_EMIT sendingChanged();
}

void ComposerState::clearAttachment() {
    modify([](ComposerDraft& d) { d.attachment.reset(); });
}

void ComposerState::closeContext() {
    modify([](ComposerDraft& d) { d.closeContext(); });
}

bool ComposerState::leaveMode() {
    bool left = false;
    modify([&left](ComposerDraft& d) { left = d.leaveMode(); });
    return left;
}
