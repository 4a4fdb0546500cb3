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

// A JSON value of the wrong kind, or a required key missing.
class TypeError : public Failure {
public:
    using Failure::Failure;
};

// A local file could not be opened or read.
class FileError : public Failure {
public:
    using Failure::Failure;
};

// The display text of any failure: its text form without the first "Exception: " and trimmed.
[[nodiscard]] QString errorMessage(const std::exception& error);
[[nodiscard]] QString errorMessage(const QString& textForm);
