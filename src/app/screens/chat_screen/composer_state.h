#pragma once
// ComposerState: the live composer of the conversation on screen, for QML: the text field's
// text, the attachment strip, the reply/edit context bar and the send button's busy state. It
// holds one ComposerDraft; ChatScreenState swaps drafts in and out when the ticket changes and
// DraftStore reaches it for a ticket that is on screen.

#include "screens/chat_screen/composer_draft.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>

class ComposerState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The conversation screen owns its composer.")
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(bool hasAttachment READ hasAttachment NOTIFY changed)
    Q_PROPERTY(QString attachmentName READ attachmentName NOTIFY changed)
    Q_PROPERTY(Mode mode READ mode NOTIFY changed)
    Q_PROPERTY(QString contextText READ contextText NOTIFY changed)
    // The context bar shows: a mode, or a file of a draft kept on disk that is gone.
    Q_PROPERTY(bool showsContext READ showsContext NOTIFY changed)
    Q_PROPERTY(bool sending READ sending NOTIFY sendingChanged)
public:
    enum Mode { Normal, Reply, Edit };
    Q_ENUM(Mode)

    using QObject::QObject;

    [[nodiscard]] const ComposerDraft& draft() const { return m_draft; }
    // Replaces the whole draft (another ticket on screen).
    void setDraft(ComposerDraft draft);
    // Takes the draft out, leaving an empty composer.
    ComposerDraft takeDraft();
    // Changes the draft and announces what changed.
    void modify(const std::function<void(ComposerDraft&)>& change);

    [[nodiscard]] const QString& text() const { return m_draft.text; }
    void setText(const QString& text);
    [[nodiscard]] bool hasAttachment() const { return m_draft.attachment.has_value(); }
    [[nodiscard]] QString attachmentName() const;
    [[nodiscard]] Mode mode() const;
    // "Editando mensagem", or "Respondendo: " and the answered message's text; "" otherwise.
    // A missing file's notice follows (or stands alone in normal mode).
    [[nodiscard]] QString contextText() const;
    [[nodiscard]] bool showsContext() const;
    [[nodiscard]] bool sending() const { return m_sending; }
    void setSending(bool sending);

    // The attachment strip's close button.
    Q_INVOKABLE void clearAttachment();
    // The context bar's close button.
    Q_INVOKABLE void closeContext();
    // Escape in the conversation; returns whether a mode was left.
    Q_INVOKABLE bool leaveMode();

Q_SIGNALS:
    void textChanged();
    void changed();
    void sendingChanged();
    // The draft changed in any way (text, file, mode).
    void edited();

private:
    ComposerDraft m_draft;
    bool m_sending = false;
};
