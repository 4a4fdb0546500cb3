#pragma once
// The multipart/form-data body of a file upload (RFC 7578), laid out byte for byte:
//
//   --<boundary>\r\n
//   content-disposition: form-data; name="<field>"\r\n
//   [content-type: text/plain; charset=utf-8\r\n          only for a value that is not ASCII
//    content-transfer-encoding: binary\r\n]
//   \r\n
//   <value as UTF-8>\r\n
//   ... one such block per text field, in the order given ...
//   --<boundary>\r\n
//   content-type: application/octet-stream\r\n
//   content-disposition: form-data; name="<file field>"; filename="<file name>"\r\n
//   \r\n
//   <the file's bytes>\r\n
//   --<boundary>--\r\n
//
// Line breaks (CR, LF, CRLF) in names and the file name are written "%0D%0A" and double quotes
// "%22", as browsers do. Part header names are lower case.
//
// The file is never held in memory: MultipartDevice reads it from disk as the request is sent,
// between the header bytes and the trailer held in memory. Its length is taken when the file is
// opened, so the request carries an exact Content-Length.

#include <QByteArray>
#include <QFile>
#include <QIODevice>
#include <QList>
#include <QString>

#include <memory>
#include <utility>

// A seekable read-only device over head bytes, a file on disk, and tail bytes. A file that
// shrinks while it is read makes the read fail rather than send a short body; a failed read
// carries its reason for HttpClient (HttpClient::bodyFailureProperty).
class MultipartDevice : public QIODevice {
    Q_OBJECT
public:
    // Opens the file and the device; throws FileError when the file cannot be opened.
    MultipartDevice(QByteArray head, const QString& filePath, QByteArray tail,
                    QObject* parent = nullptr);

    [[nodiscard]] bool isSequential() const override { return false; }
    [[nodiscard]] qint64 size() const override;
    bool seek(qint64 pos) override;
    [[nodiscard]] bool atEnd() const override { return m_pos >= size(); }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    // Ends a read with the text `pattern` (its %1 is the file), for HttpClient to report.
    qint64 fail(const QString& pattern);

    QByteArray m_head;
    QFile m_file;
    qint64 m_fileSize = 0;
    QByteArray m_tail;
    qint64 m_pos = 0;
};

struct MultipartForm {
    QByteArray boundary = randomBoundary();
    QList<std::pair<QString, QString>> fields;  // text fields, in order, before the file
    QString fileField;
    QString fileName;
    QString filePath;

    // "multipart/form-data; boundary=<boundary>"
    [[nodiscard]] QByteArray contentType() const;
    // Every byte before the file's content, and every byte after it.
    [[nodiscard]] QByteArray head() const;
    [[nodiscard]] QByteArray tail() const;
    // The whole body as a device. Throws FileError when the file cannot be opened.
    [[nodiscard]] std::unique_ptr<MultipartDevice> open() const;

    // A boundary of 48 random letters and digits (about 285 bits) after a fixed prefix.
    [[nodiscard]] static QByteArray randomBoundary();
    // The last component of a path; empty when the path ends with a separator.
    [[nodiscard]] static QString fileNameOf(const QString& path);
    // A field name or file name as written inside its quotes.
    [[nodiscard]] static QByteArray escapeName(const QString& name);
};
