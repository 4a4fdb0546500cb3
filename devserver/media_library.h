#pragma once

#include <QTemporaryDir>

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

// The files the server hands out under "/media/": the pictures, audio and document generated at
// start and every upload.
//
// The server names every file itself (128 random bits and an extension of its own choosing), so
// no name sent by a client ever reaches the file system, and the URLs cannot be guessed: media
// are served without a token, as the client's image loader sends none.
class MediaLibrary {
public:
    struct File {
        std::string path;
        std::string contentType;
        std::int64_t size = 0;
    };

    // Uses `dir` (created when missing) or, when empty, a private temporary folder that is
    // removed with the library. Returns an error text on failure.
    [[nodiscard]] std::optional<std::string> open(const std::string& dir);

    // Writes the bytes under a fresh name and returns the URL path ("/media/<name>"). Throws
    // std::runtime_error when the file cannot be written.
    [[nodiscard]] std::string store(std::string_view bytes, std::string_view extension,
                                    std::string contentType);

    [[nodiscard]] std::optional<File> find(const std::string& name) const;

private:
    std::unique_ptr<QTemporaryDir> temporary_;
    std::string dir_;
    mutable std::mutex mutex_;
    std::map<std::string, File> files_;
};

// What an uploaded file is, decided from its first bytes and, failing that, from the extension
// of the name the client gave.
struct MediaKind {
    std::string mediaType;  // "image", "audio" or "document"
    std::string extension;  // of the stored file, from a fixed list
    std::string contentType;
};
[[nodiscard]] MediaKind classifyMedia(std::string_view bytes, std::string_view clientName);

// The pixel size of a picture, read from its header only; nothing when it is no picture Qt
// can read.
[[nodiscard]] std::optional<std::pair<int, int>> pictureSize(std::string_view bytes);
