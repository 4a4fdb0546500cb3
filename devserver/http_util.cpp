/*
 * Shared steps of the route handlers: reading the token, body, fields and path id of a request,
 * and writing JSON answers. Helpers that take the response send the refusal themselves and return
 * an empty result, so the caller just returns. The field readers instead collect their errors in a
 * FieldErrors, which the handler checks after reading its fields and sends as a single 422.
 */
#include "http_util.h"

#include "sessions.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QJsonValue>
#include <QVariant>

#include <algorithm>
#include <charconv>

void sendJson(httplib::Response& res, int status, std::string body) {
    res.status = status;
    res.set_content(std::move(body), "application/json; charset=utf-8");
}

void sendMessage(httplib::Response& res, int status, std::string_view message) {
    sendJson(res, status, messageJson(message));
}

void FieldErrors::add(std::string field, std::string text) {
    errors_.emplace_back(std::move(field), std::move(text));
}

void FieldErrors::send(httplib::Response& res) const {
    JsonWriter w;
    w.beginObject();
    w.key("message").value(errors_.empty() ? std::string("Dados inválidos.") : errors_[0].second);
    w.key("errors").beginObject();
    // Several texts for one field go into that field's list, in the order they were found.
    std::vector<std::string> written;
    // Quadratic, but it keeps the order of first appearance. Errors (a, x), (b, y), (a, z) give
    // the message x and the lists a: [x, z] and b: [y]; the second a is skipped because it is
    // already in written.
    for (const auto& [field, text] : errors_) {
        if (std::find(written.begin(), written.end(), field) != written.end()) continue;
        written.push_back(field);
        w.key(field).beginArray();
        for (const auto& [other, otherText] : errors_)
            if (other == field) w.value(otherText);
        w.endArray();
    }
    w.endObject();
    w.endObject();
    sendJson(res, 422, w.take());
}

std::string bearerToken(const httplib::Request& req) {
    const std::string header = req.get_header_value("Authorization");
    static const std::string prefix = "Bearer ";
    // The prefix is compared case-sensitively, and a header with nothing after it counts as having
    // no token.
    if (header.size() <= prefix.size() || header.compare(0, prefix.size(), prefix) != 0) return {};
    return header.substr(prefix.size());
}

std::optional<Id> authenticate(const ServerContext& ctx, const httplib::Request& req,
                               httplib::Response& res) {
    const std::string token = bearerToken(req);
    if (token.empty()) {
        sendMessage(res, 401, "Não autenticado. Faça login para continuar.");
        return std::nullopt;
    }
    // Covers only the session: the id returned is not looked up in the store here, so a caller
    // that needs the user must handle a missing one.
    const auto user = ctx.sessions.userFor(token);
    if (!user) {
        sendMessage(res, 401, "Sessão expirada ou inválida. Faça login novamente.");
        return std::nullopt;
    }
    return user;
}

std::optional<QJsonObject> jsonBody(const httplib::Request& req, httplib::Response& res) {
    QJsonParseError error{};
    // fromRawData wraps the request's bytes without copying them, so req.body has to stay
    // unchanged while the parser reads it.
    const QJsonDocument doc = QJsonDocument::fromJson(
        QByteArray::fromRawData(req.body.data(), static_cast<qsizetype>(req.body.size())), &error);
    if (error.error != QJsonParseError::NoError) {
        sendMessage(res, 400, "O corpo da requisição não é um JSON válido.");
        return std::nullopt;
    }
    if (!doc.isObject()) {
        sendMessage(res, 400, "O corpo da requisição deve ser um objeto JSON.");
        return std::nullopt;
    }
    return doc.object();
}

static bool absent(const QJsonValue& v) {
    return v.isUndefined() || v.isNull();
}

std::optional<std::string> textField(const QJsonObject& object, const char* name, bool required,
                                     FieldErrors& errors) {
    // A missing key reads as undefined and is treated like an explicit null. An optional field
    // then returns none without an error, so callers tell "not given" from "wrong kind" by looking
    // at errors, not at the result.
    const QJsonValue v = object.value(QLatin1String(name));
    if (absent(v)) {
        if (required) errors.add(name, std::string("O campo ") + name + " é obrigatório.");
        return std::nullopt;
    }
    if (!v.isString()) {
        errors.add(name, std::string("O campo ") + name + " deve ser um texto.");
        return std::nullopt;
    }
    return v.toString().toStdString();
}

std::optional<Id> integerField(const QJsonObject& object, const char* name, bool required,
                               FieldErrors& errors) {
    const QJsonValue v = object.value(QLatin1String(name));
    if (absent(v)) {
        if (required) errors.add(name, std::string("O campo ") + name + " é obrigatório.");
        return std::nullopt;
    }
    // The reader keeps numbers without a fraction as 64-bit integers; all others are doubles.
    if (!v.isDouble() || v.toVariant().typeId() != QMetaType::LongLong) {
        // 7 is accepted, while 7.5 and the text "7" are refused.
        errors.add(name, std::string("O campo ") + name + " deve ser um número inteiro.");
        return std::nullopt;
    }
    return v.toInteger();
}

std::optional<bool> flagField(const QJsonObject& object, const char* name, bool required,
                              FieldErrors& errors) {
    const QJsonValue v = object.value(QLatin1String(name));
    if (absent(v)) {
        if (required) errors.add(name, std::string("O campo ") + name + " é obrigatório.");
        return std::nullopt;
    }
    if (!v.isBool()) {
        errors.add(name, std::string("O campo ") + name + " deve ser verdadeiro ou falso.");
        return std::nullopt;
    }
    return v.toBool();
}

std::optional<Id> pathId(const httplib::Request& req, std::size_t index) {
    // Index 0 is the whole matched path, so the route's first capture is 1.
    if (index >= req.matches.size()) return std::nullopt;
    const std::string text = req.matches[index].str();
    Id id = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), id);
    // Both tests are needed: ec reports empty, non-numeric or overflowing text, while ptr catches
    // trailing characters, as in "12x", where parsing succeeds but stops after "12".
    if (ec != std::errc() || ptr != text.data() + text.size()) return std::nullopt;
    return id;
}

// Takes no lock itself, and the pointer returned leads into the store. The caller therefore has to
// hold the store's mutex from before this call until it is done with the ticket.
Ticket* visibleTicket(ServerContext& ctx, const httplib::Request& req, httplib::Response& res,
                      Id userId) {
    const auto id = pathId(req, 1);
    Ticket* ticket = id ? ctx.store.ticket(*id) : nullptr;
    if (!ticket) {
        sendMessage(res, 404, "Atendimento não encontrado.");
        return nullptr;
    }
    if (!canSee(*ticket, userId)) {
        sendMessage(res, 403, "Este atendimento pertence a outro atendente.");
        return nullptr;
    }
    return ticket;
}

// Decodes each sequence to its code point, since well-formed lead and continuation bytes alone do
// not make valid UTF-8. The bytes C3 A9 give 0x03, then (0x03 << 6) | 0x29 = 0xE9, which is in
// range for two bytes.
bool isValidUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        std::size_t extra = 0;
        std::uint32_t cp = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            extra = 1;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        // i + extra is the index of the sequence's last byte; without this test a text cut
        // mid-character would be read past its end.
        if (i + extra >= text.size()) return false;
        for (std::size_t k = 1; k <= extra; ++k) {
            const auto cc = static_cast<unsigned char>(text[i + k]);
            if ((cc & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Smallest code point that needs each number of extra bytes. It rejects overlong forms: C0
        // 80 decodes to 0, below the 0x80 required for two bytes. Surrogates and values above
        // 0x10FFFF are rejected with them.
        static const std::uint32_t minimum[] = {0, 0x80, 0x800, 0x10000};
        if (cp < minimum[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += extra + 1;
    }
    return true;
}
