#include "errors.h"

Failure::Failure(QString textForm) : m_textForm(std::move(textForm)), m_utf8(m_textForm.toUtf8()) {}

ApiError::ApiError(QString message)
    : Failure(QStringLiteral("Exception: ") + message), m_message(std::move(message)) {}

QString errorMessage(const QString& textForm) {
    QString text = textForm;
    const qsizetype at = text.indexOf(QLatin1String("Exception: "));
    if (at >= 0) text.remove(at, 11);
    return text.trimmed();
}

QString errorMessage(const std::exception& error) {
    if (const auto* failure = dynamic_cast<const Failure*>(&error))
        return errorMessage(failure->textForm());
    return errorMessage(QString::fromUtf8(error.what()));
}
