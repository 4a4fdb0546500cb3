/*
 * Builds the text forms of failures and turns them back into what the attendant reads. A failure
 * about a JSON key can be rebuilt with a longer path as it passes outward through nested records.
 * errorMessage() accepts both the program's own failures and other standard exceptions.
 */
#include "errors.h"

#include <QCoreApplication>
#include <QFileDevice>
#include <QFileInfo>

// The UTF-8 copy is kept as a member because what() returns a pointer into it. It is converted
// from m_textForm, which must stay declared before it.
Failure::Failure(QString textForm) : m_textForm(std::move(textForm)), m_utf8(m_textForm.toUtf8()) {}

// The base is initialised before the member, so `message` is still whole when the text form is
// built and is moved only afterwards.
ApiError::ApiError(QString message)
    : Failure(QStringLiteral("Exception: ") + message), m_message(std::move(message)) {}

TypeError::TypeError(QString textForm) : Failure(std::move(textForm)) {}

TypeError::TypeError(QString pattern, QString keyPath)
    : Failure(pattern.arg(keyPath)), m_pattern(std::move(pattern)), m_keyPath(std::move(keyPath)) {}

TypeError TypeError::within(QStringView key) const {
    // Without a pattern there is no path to extend. With one, the path "id" within "contact"
    // becomes "contact.id", and the text is built anew from the pattern.
    if (m_pattern.isEmpty()) return *this;
    return TypeError(m_pattern, key.toString() + QLatin1Char('.') + m_keyPath);
}

QString fileFailureReason(const QFileDevice& file) {
    const auto tr = [](const char* text) { return QCoreApplication::translate("files", text); };
    switch (file.error()) {
        case QFileDevice::ResourceError:
            return tr("não há espaço ou recursos suficientes no disco");
        case QFileDevice::PermissionsError:
            return tr("sem permissão de acesso");
        // One error code covers several causes, so the path is examined. The folder test comes
        // first because a folder also passes exists().
        case QFileDevice::OpenError: {
            const QFileInfo info(file.fileName());
            if (info.isDir()) return tr("há uma pasta com esse nome");
            if (info.exists()) return tr("sem permissão de acesso ou arquivo em uso");
            return tr("a pasta não existe ou não permite criar arquivos");
        }
        case QFileDevice::ReadError:
            return tr("erro de leitura no disco");
        case QFileDevice::WriteError:
            return tr("erro de gravação no disco");
        case QFileDevice::RemoveError:
            return tr("o arquivo não pôde ser apagado");
        case QFileDevice::RenameError:
            return tr("o arquivo anterior não pôde ser substituído");
        default:
            return tr("erro de acesso ao arquivo");
    }
}

QString errorMessage(const QString& textForm) {
    QString text = textForm;
    const qsizetype at = text.indexOf(QLatin1String("Exception: "));
    // 11 is the length of "Exception: ". Only the first occurrence goes, wherever it stands in the
    // text.
    if (at >= 0) text.remove(at, 11);
    return text.trimmed();
}

QString errorMessage(const std::exception& error) {
    if (const auto* failure = dynamic_cast<const Failure*>(&error))
        return errorMessage(failure->textForm());
    return errorMessage(QString::fromUtf8(error.what()));
}
