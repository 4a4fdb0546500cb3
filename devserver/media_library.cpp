/*
 * Keeps the served files on disk and an index of them in memory, and works out what a file is from
 * its bytes. A folder has to be opened before anything is stored; storing writes the file first
 * and then enters it in the index, which is the sole source for lookups. The index is guarded by a
 * mutex, so requests may store and look up at the same time. The classification and the picture
 * size are free functions without shared state.
 */
#include "media_library.h"

#include "secrets.h"

#include <QBuffer>
#include <QDir>
#include <QImageReader>

#include <algorithm>
#include <array>
#include <fstream>
#include <stdexcept>

std::optional<std::string> MediaLibrary::open(const std::string& dir) {
    if (dir.empty()) {
        // The object is kept as a member because its destructor removes the folder; a local one
        // would delete it before the first file is stored.
        temporary_ =
            std::make_unique<QTemporaryDir>(QDir::tempPath() + "/kovalinth-devserver-XXXXXX");
        if (!temporary_->isValid())
            return "cannot create a temporary media folder: " +
                   temporary_->errorString().toStdString();
        dir_ = temporary_->path().toStdString();
        return std::nullopt;
    }
    // mkpath also succeeds when the folder exists already. Files found in it are not entered in
    // the index, so those of an earlier run are not served.
    if (!QDir().mkpath(QString::fromStdString(dir))) return "cannot create the media folder " + dir;
    dir_ = dir;
    return std::nullopt;
}

std::string MediaLibrary::store(std::string_view bytes, std::string_view extension,
                                std::string contentType) {
    const std::string name = randomHex128() + "." + std::string(extension);
    const std::string path = dir_ + "/" + name;
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Closing before the check flushes the buffer, so a full disk shows up in the stream state
        // here. The partial file is then removed and never gets into the index.
        out.close();
        if (!out) {
            std::remove(path.c_str());
            throw std::runtime_error("media file not written");
        }
    }
    // The lock covers the index alone, so a long write doesn't hold up lookups. Entering the file
    // last means that find() can't return one that is still being written.
    std::lock_guard lock(mutex_);
    files_[name] = File{path, std::move(contentType), static_cast<std::int64_t>(bytes.size())};
    return "/media/" + name;
}

std::optional<MediaLibrary::File> MediaLibrary::find(const std::string& name) const {
    std::lock_guard lock(mutex_);
    const auto it = files_.find(name);
    if (it == files_.end()) return std::nullopt;
    // Returns a copy, which stays valid after the lock is released.
    return it->second;
}

static bool startsWith(std::string_view bytes, std::string_view prefix) {
    return bytes.size() >= prefix.size() && bytes.substr(0, prefix.size()) == prefix;
}

// "Foto.JPG" gives "jpg", "a.tar.gz" gives "gz", and a name without a dot gives an empty text.
// Only ASCII letters are changed, so UTF-8 bytes pass through untouched.
static std::string lowerExtension(std::string_view name) {
    const auto dot = name.rfind('.');
    if (dot == std::string_view::npos) return {};
    std::string ext(name.substr(dot + 1));
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; });
    return ext;
}

MediaKind classifyMedia(std::string_view bytes, std::string_view clientName) {
    using namespace std::string_view_literals;
    if (startsWith(bytes, "\x89PNG\r\n\x1a\n"sv)) return {"image", "png", "image/png"};
    if (startsWith(bytes, "\xff\xd8\xff"sv)) return {"image", "jpg", "image/jpeg"};
    if (startsWith(bytes, "GIF87a"sv) || startsWith(bytes, "GIF89a"sv))
        return {"image", "gif", "image/gif"};
    // RIFF is a container shared by several formats: bytes 4 to 7 hold a size and bytes 8 to 11
    // the actual type, hence the minimum of 12 bytes.
    if (startsWith(bytes, "RIFF"sv) && bytes.size() >= 12 && bytes.substr(8, 4) == "WEBP"sv)
        return {"image", "webp", "image/webp"};
    if (startsWith(bytes, "RIFF"sv) && bytes.size() >= 12 && bytes.substr(8, 4) == "WAVE"sv)
        return {"audio", "wav", "audio/wav"};
    if (startsWith(bytes, "OggS"sv)) return {"audio", "ogg", "audio/ogg"};
    if (startsWith(bytes, "ID3"sv)) return {"audio", "mp3", "audio/mpeg"};
    // MP4 files start with a 4-byte box size, so the mark sits at offset 4. It is the same for
    // sound and video, and the client's extension settles it: "voz.M4A" is audio, other names make
    // it an mp4 document.
    if (bytes.size() >= 8 && bytes.substr(4, 4) == "ftyp"sv) {
        const std::string ext = lowerExtension(clientName);
        if (ext == "m4a") return {"audio", "m4a", "audio/mp4"};
        return {"document", "mp4", "video/mp4"};
    }
    if (startsWith(bytes, "%PDF-"sv)) return {"document", "pdf", "application/pdf"};

    // Formats without a reliable signature: trust the extension only among known ones.
    static const std::array<MediaKind, 6> byExtension = {{
        {"audio", "mp3", "audio/mpeg"},
        {"audio", "opus", "audio/ogg"},
        {"document", "txt", "text/plain; charset=utf-8"},
        {"document", "csv", "text/csv; charset=utf-8"},
        {"document", "docx", "application/octet-stream"},
        {"document", "xlsx", "application/octet-stream"},
    }};
    const std::string ext = lowerExtension(clientName);
    for (const MediaKind& kind : byExtension)
        if (kind.extension == ext) return kind;
    // Whatever is left becomes opaque bytes: "page.html" is stored as .bin and isn't served as
    // HTML.
    return {"document", "bin", "application/octet-stream"};
}

std::optional<std::pair<int, int>> pictureSize(std::string_view bytes) {
    // fromRawData doesn't copy, so `bytes` must stay alive while the reader works on it, which it
    // does within this call.
    QByteArray data = QByteArray::fromRawData(bytes.data(), qsizetype(bytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty()) return std::nullopt;
    return std::pair(size.width(), size.height());
}
