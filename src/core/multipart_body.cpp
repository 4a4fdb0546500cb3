/*
 * Lays out an upload body as three stretches, header bytes, the file on disk and trailer bytes,
 * and serves them as one seekable device. MultipartForm renders the outer stretches from its
 * fields and a single boundary, and open() hands them with the file path to MultipartDevice, which
 * maps one position onto the three. The form must be complete before open(), because the bytes are
 * rendered at that moment. contentType() has to come from the same form as the body, or the
 * boundaries will not match.
 */
#include "multipart_body.h"

#include "errors.h"
#include "http_client.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <algorithm>
#include <cstring>

MultipartDevice::MultipartDevice(QByteArray head, const QString& filePath, QByteArray tail,
                                 QObject* parent)
    : QIODevice(parent), m_head(std::move(head)), m_file(filePath), m_tail(std::move(tail)) {
    const QFileInfo info(filePath);
    const QString shown = QDir::toNativeSeparators(filePath);
    if (info.isDir())
        throw FileError(
            tr("Não foi possível enviar \"%1\": é uma pasta, não um arquivo.").arg(shown));
    // The reason is sorted out only after the open has failed, so a missing file gets its own
    // message instead of a hint about permissions.
    if (!m_file.open(QIODevice::ReadOnly)) {
        if (!info.exists()) throw FileError(tr("O arquivo \"%1\" não foi encontrado.").arg(shown));
        throw FileError(tr("Não foi possível ler o arquivo \"%1\". Verifique se ele está "
                           "acessível e se você tem permissão para abri-lo.")
                            .arg(shown));
    }
    m_fileSize = m_file.size();
    // Unbuffered keeps QIODevice from reading ahead. With its buffer, m_pos would run past what
    // the consumer has received and atEnd() would turn true too early.
    QIODevice::open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

// Returns -1 so that readData() can pass the result straight on as its own error value.
qint64 MultipartDevice::fail(const QString& pattern) {
    const QString text = pattern.arg(QDir::toNativeSeparators(m_file.fileName()));
    setErrorString(text);
    setProperty(HttpClient::bodyFailureProperty, text);
    return -1;
}

qint64 MultipartDevice::size() const {
    return m_head.size() + m_fileSize + m_tail.size();
}

bool MultipartDevice::seek(qint64 pos) {
    // The end position itself is valid; a read from there returns 0. The file is not moved here,
    // as readData() aligns it when needed.
    if (pos < 0 || pos > size()) return false;
    m_pos = pos;
    return QIODevice::seek(pos);
}

// Fills the buffer across stretch borders. With 200 head, 1000 file and 60 tail bytes, a read of
// 300 at position 1190 takes the last 10 file bytes, then the 60 tail bytes, and returns 70.
qint64 MultipartDevice::readData(char* data, qint64 maxSize) {
    qint64 done = 0;
    while (done < maxSize && m_pos < size()) {
        const qint64 want = maxSize - done;
        qint64 got = 0;
        if (m_pos < m_head.size()) {
            got = std::min(want, m_head.size() - m_pos);
            std::memcpy(data + done, m_head.constData() + m_pos, size_t(got));
        } else if (m_pos < m_head.size() + m_fileSize) {
            const qint64 offset = m_pos - m_head.size();
            // Reads in sequence skip the seek; after a jump or a rewind the file is brought back
            // in line with m_pos.
            if (m_file.pos() != offset && !m_file.seek(offset))
                return fail(tr("Não foi possível ler o arquivo \"%1\" durante o envio."));
            got = m_file.read(data + done, std::min(want, m_fileSize - offset));
            if (got < 0) return fail(tr("Não foi possível ler o arquivo \"%1\" durante o envio."));
            // No bytes before m_fileSize is reached means the file is now shorter. Without this
            // exit the loop would never advance.
            if (got == 0) return fail(tr("O arquivo \"%1\" foi alterado durante o envio."));
        } else {
            const qint64 offset = m_pos - m_head.size() - m_fileSize;
            got = std::min(want, m_tail.size() - offset);
            std::memcpy(data + done, m_tail.constData() + offset, size_t(got));
        }
        done += got;
        m_pos += got;
    }
    return done;
}

namespace {

bool isAscii(const QString& text) {
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

}  // namespace

QByteArray MultipartForm::randomBoundary() {
    static constexpr char symbols[] =
        "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    QByteArray boundary = QByteArrayLiteral("kovalinth-boundary-");
    auto* random = QRandomGenerator::system();
    // bounded(62) yields 0 to 61, which leaves out the array's closing NUL. Prefix and symbols
    // make 19 + 48 = 67 characters, within the 70 that MIME allows a boundary.
    for (int i = 0; i < 48; ++i) boundary += symbols[random->bounded(62)];
    return boundary;
}

QString MultipartForm::fileNameOf(const QString& path) {
#ifdef Q_OS_WIN
    const qsizetype cut =
        std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
#else
    const qsizetype cut = path.lastIndexOf(QLatin1Char('/'));
#endif
    // Without a separator cut is -1, so the whole text is returned; "docs/a.pdf" has cut 4 and
    // gives "a.pdf".
    return path.mid(cut + 1);
}

QByteArray MultipartForm::escapeName(const QString& name) {
    // CRLF stands first in the pattern so that the pair becomes one "%0D%0A" and not two.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    QString escaped = name;
    escaped.replace(lineBreak, QStringLiteral("%0D%0A"));
    escaped.replace(QLatin1Char('"'), QLatin1String("%22"));
    return escaped.toUtf8();
}

QByteArray MultipartForm::contentType() const {
    return QByteArrayLiteral("multipart/form-data; boundary=") + boundary;
}

QByteArray MultipartForm::head() const {
    QByteArray out;
    for (const auto& [name, value] : fields) {
        out += "--" + boundary + "\r\n";
        out += "content-disposition: form-data; name=\"" + escapeName(name) + "\"\r\n";
        if (!isAscii(value)) {
            out +=
                "content-type: text/plain; charset=utf-8\r\n"
                "content-transfer-encoding: binary\r\n";
        }
        out += "\r\n" + value.toUtf8() + "\r\n";
    }
    out += "--" + boundary + "\r\n";
    out += "content-type: application/octet-stream\r\n";
    out += "content-disposition: form-data; name=\"" + escapeName(fileField) + "\"; filename=\"" +
           escapeName(fileName) + "\"\r\n\r\n";
    return out;
}

QByteArray MultipartForm::tail() const {
    // The leading line break belongs to the delimiter, not to the file, so the file's last byte
    // needs no newline of its own.
    return "\r\n--" + boundary + "--\r\n";
}

std::unique_ptr<MultipartDevice> MultipartForm::open() const {
    return std::make_unique<MultipartDevice>(head(), filePath, tail());
}
