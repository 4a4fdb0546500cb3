/*
 * Takes uploads into a ticket and serves the stored files back. An upload is checked in two
 * stages: the form on its own, with field errors gathered into one answer, and then the ticket
 * under the exclusive store lock. After that the file is classified and written, and a message
 * pointing to its URL is appended. Serving goes the other way, from the name in the URL through
 * the media library's index to a stream read in pieces.
 */
#include "routes.h"

#include "media_library.h"
#include "options.h"

#include <fstream>
#include <memory>
#include <mutex>

namespace {

// A client's file name is shown as the body of a document; it is never used as a path. Names
// that try to be one are refused outright, so a mistake elsewhere cannot turn them into one.
bool acceptableFileName(const std::string& name) {
    if (name.empty() || name.size() > 255 || name == "." || name == "..") return false;
    if (!isValidUtf8(name)) return false;
    for (const char c : name) {
        // Where char is signed, the bytes of accented letters are negative and would count as
        // control characters below 0x20, so "ação.pdf" would be refused without this conversion.
        const auto u = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || c == ':' || u < 0x20 || u == 0x7F) return false;
    }
    // Refuses names that begin with two dots; "a..b.txt" passes.
    return name.find("..") != 0;
}

std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

std::string megabytes(std::int64_t bytes) {
    // Rounds down, which loses nothing for a limit set by --upload-limit-mb, as that is a whole
    // number of megabytes.
    return std::to_string(bytes / (1024 * 1024));
}

void upload(ServerContext& ctx, const httplib::Request& req, httplib::Response& res) {
    const auto me = authenticate(ctx, req, res);
    if (!me) return;
    if (!req.is_multipart_form_data())
        return sendMessage(res, 400, "Envie o arquivo como multipart/form-data.");

    FieldErrors errors;
    const auto fileParts = req.files.count("file");
    if (fileParts == 0) errors.add("file", "O arquivo é obrigatório.");
    if (fileParts > 1) errors.add("file", "Envie um arquivo por vez.");
    // Null unless there is exactly one file part. The other cases have added an error above, so
    // once the error check below has passed `file` can be used without a test.
    const httplib::MultipartFormData* file =
        fileParts == 1 ? &req.files.find("file")->second : nullptr;
    if (file && !acceptableFileName(file->filename))
        errors.add("file", "Nome de arquivo inválido.");
    else if (file && file->content.empty())
        errors.add("file", "O arquivo está vazio.");

    std::string caption;
    if (req.has_file("caption")) {
        caption = trimmed(req.get_file_value("caption").content);
        // The limit counts bytes after trimming, not characters.
        if (!isValidUtf8(caption) || caption.size() > 64 * 1024)
            errors.add("caption", "Legenda inválida.");
    }
    std::optional<Id> replied;
    if (req.has_file("replied_to_id")) {
        const std::string text = req.get_file_value("replied_to_id").content;
        try {
            std::size_t used = 0;
            replied = std::stoll(text, &used);
            // stoll stops at the first character that isn't a digit, so "12abc" gives 12 with 3 of
            // 5 characters used and is refused. Text without a number or out of range throws and
            // leaves `replied` empty, which ends in the same error.
            if (used != text.size() || *replied <= 0) replied.reset();
        } catch (...) {
        }
        if (!replied) errors.add("replied_to_id", "O campo replied_to_id deve ser um número.");
    }
    if (!errors.empty()) return errors.send(res);
    if (static_cast<std::int64_t>(file->content.size()) > ctx.options.uploadLimitBytes)
        return sendMessage(
            res, 413,
            "O arquivo excede o limite de " + megabytes(ctx.options.uploadLimitBytes) + " MB.");

    // Taken after the checks that need no store, and held to the end because `t` and the appended
    // message are used until the answer is written. The file is written under it too.
    std::unique_lock lock(ctx.store.mutex);
    Ticket* t = visibleTicket(ctx, req, res, *me);
    if (!t) return;
    // Looked up in this ticket's messages, so a reply can't point into another conversation. It
    // has to wait for the lock, unlike the other field checks.
    if (replied && !Store::message(*t, *replied)) {
        errors.add("replied_to_id", "A mensagem respondida não existe neste atendimento.");
        return errors.send(res);
    }
    if (!isServing(*t, *me))
        return sendMessage(res, 409, "Aceite o atendimento antes de enviar mensagens.");

    const MediaKind kind = classifyMedia(file->content, file->filename);
    Message m;
    m.type = "sent";
    m.userId = *me;
    // A document without a caption is shown by its name, as messaging apps do.
    m.body = caption.empty() && kind.mediaType == "document" ? file->filename : caption;
    m.mediaType = kind.mediaType;
    if (kind.mediaType == "image") {
        // A picture whose header Qt can't read is still accepted; its message just carries no
        // size.
        if (const auto size = pictureSize(file->content)) {
            m.mediaWidth = size->first;
            m.mediaHeight = size->second;
        }
    }
    m.repliedToId = replied;
    try {
        // The file goes first: if writing fails, no message has been appended that would point to
        // a missing file.
        m.mediaUrl = ctx.media.store(file->content, kind.extension, kind.contentType);
    } catch (const std::exception&) {
        return sendMessage(res, 500, "Não foi possível guardar o arquivo.");
    }
    JsonWriter w;
    writeMessage(w, *t, ctx.store.append(*t, std::move(m)));
    sendJson(res, 201, w.take());
}

void serveMedia(ServerContext& ctx, const httplib::Request& req, httplib::Response& res) {
    const auto file = ctx.media.find(req.matches[1].str());
    // The stream is shared because the content provider below runs after this function has
    // returned, and a std::ifstream can't be copied into the std::function that holds the
    // callback.
    auto stream = file ? std::make_shared<std::ifstream>(file->path, std::ios::binary) : nullptr;
    if (!stream || !*stream) return sendMessage(res, 404, "Arquivo não encontrado.");
    res.set_header("X-Content-Type-Options", "nosniff");
    res.set_header("Cache-Control", "private, max-age=86400");
    // Anything but pictures and sound is offered as a download, so an uploaded document isn't
    // opened as a page of this origin. The nosniff header keeps browsers from guessing another
    // type.
    if (file->contentType.rfind("image/", 0) != 0 && file->contentType.rfind("audio/", 0) != 0)
        res.set_header("Content-Disposition", "attachment");
    res.set_content_provider(
        static_cast<std::size_t>(file->size), file->contentType,
        [stream](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
            char buffer[64 * 1024];
            // Seeks on every call because the library passes the offset it wants, which need not
            // start at 0 for a range request. At most 64 KiB are sent per call and the library
            // calls again for the rest; returning false breaks the transfer off when the file is
            // shorter than announced.
            stream->seekg(static_cast<std::streamoff>(offset));
            const auto want = std::min(length, sizeof buffer);
            stream->read(buffer, static_cast<std::streamsize>(want));
            const auto got = stream->gcount();
            if (got <= 0) return false;
            sink.write(buffer, static_cast<std::size_t>(got));
            return true;
        });
}

}  // namespace

void addMediaRoutes(httplib::Server& server, ServerContext& ctx) {
    server.Post(
        R"(/api/tickets/(\d+)/upload)",
        [&ctx](const httplib::Request& req, httplib::Response& res) { upload(ctx, req, res); });
    // The pattern has to fit the names that store() gives out: 32 hex digits and an extension of 2
    // to 4 characters. A longer extension added to classifyMedia would be stored but not
    // reachable.
    server.Get(
        R"(/media/([0-9a-f]{32}\.[a-z0-9]{2,4}))",
        [&ctx](const httplib::Request& req, httplib::Response& res) { serveMedia(ctx, req, res); });
}
