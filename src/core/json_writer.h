#pragma once
// A JSON object writer that keeps keys in the order they are added. Request bodies are part of
// the wire contract key by key, and Qt's own writer sorts keys, so bodies are written here.
// Whole numbers are written without a decimal point; text is escaped as JSON requires (quotes,
// backslash, control characters; a lone surrogate as \uXXXX) and everything else goes out as
// UTF-8.

#include <QByteArray>
#include <QString>

class JsonObjectWriter {
public:
    JsonObjectWriter& add(QStringView key, QStringView text);
    JsonObjectWriter& add(QStringView key, const char* text) = delete;
    JsonObjectWriter& add(QStringView key, qint64 number);
    JsonObjectWriter& add(QStringView key, bool flag);

    // The object as UTF-8 JSON text, e.g. {"user_id":7,"message":"Olá"}.
    [[nodiscard]] QByteArray toJson() const { return m_out + '}'; }

    // A JSON string literal (with its quotes) for `text`.
    [[nodiscard]] static QByteArray quote(QStringView text);

private:
    void key(QStringView key);
    QByteArray m_out = QByteArrayLiteral("{");
};
