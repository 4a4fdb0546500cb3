#pragma once
// The failures of the program. Every failure is an exception with a text form: ApiError is the
// program's own (its text form is "Exception: " + message, which errorMessage() strips again);
// the lower layers (network, decoding, JSON kinds, files) have text forms of their own.
// No text form ever carries the bearer token or a password.

#include <QString>

#include <exception>

// Base of every failure: carries the text form shown (after errorMessage) to the attendant.
class Failure : public std::exception {
public:
    explicit Failure(QString textForm);
    [[nodiscard]] const QString& textForm() const noexcept { return m_textForm; }
    const char* what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_textForm;
    QByteArray m_utf8;
};

// A plain error raised by the program itself with a message meant for the attendant.
class ApiError : public Failure {
public:
    explicit ApiError(QString message);
    [[nodiscard]] const QString& message() const noexcept { return m_message; }

private:
    QString m_message;
};

// The transport failed: no network, name not resolved, refused, reset, TLS refused, timed out.
class NetworkError : public Failure {
public:
    using Failure::Failure;
};

// A body could not be decoded as text or parsed as JSON.
class FormatError : public Failure {
public:
    using Failure::Failure;
};

// A JSON value of the wrong kind, a required key missing, or a number out of range. A failure
// about a key keeps the key's path, so that a nested record's failure names where it happened
// ("contact.id") rather than only the inner key.
class TypeError : public Failure {
public:
    explicit TypeError(QString textForm);
    // `pattern` is the whole text with "%1" where the quoted key path goes.
    TypeError(QString pattern, QString keyPath);

    // The same failure as seen from the object that holds it under `key`: "key.path".
    [[nodiscard]] TypeError within(QStringView key) const;

private:
    QString m_pattern;
    QString m_keyPath;
};

// A local file could not be opened or read.
class FileError : public Failure {
public:
    using Failure::Failure;
};

class QFileDevice;

// Why a file operation failed, as a short clause for a sentence that names the file ("sem
// permissão de acesso"). Qt's own errorString is the system's text, often English.
[[nodiscard]] QString fileFailureReason(const QFileDevice& file);

// The display text of any failure: its text form without the first "Exception: " and trimmed.
[[nodiscard]] QString errorMessage(const std::exception& error);
[[nodiscard]] QString errorMessage(const QString& textForm);
