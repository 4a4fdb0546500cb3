#pragma once

#include "json_writer.h"
#include "store.h"

#include <httplib.h>

#include <QJsonObject>

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class Sessions;
class MediaLibrary;
struct Options;

// What every route needs: the state, the sessions, the media files and the options.
struct ServerContext {
    Store& store;
    Sessions& sessions;
    MediaLibrary& media;
    const Options& options;
};

void sendJson(httplib::Response& res, int status, std::string body);
// A refusal: {"message": text} with the status.
void sendMessage(httplib::Response& res, int status, std::string_view message);

// Field errors of invalid input, answered as 422 {"message": first text, "errors": {...}}.
class FieldErrors {
public:
    void add(std::string field, std::string text);
    [[nodiscard]] bool empty() const { return errors_.empty(); }
    void send(httplib::Response& res) const;

private:
    std::vector<std::pair<std::string, std::string>> errors_;
};

// The attendant behind the request's bearer token; answers 401 and returns none otherwise.
[[nodiscard]] std::optional<Id> authenticate(const ServerContext& ctx, const httplib::Request& req,
                                             httplib::Response& res);
// The bearer token of the request ("" when there is none).
[[nodiscard]] std::string bearerToken(const httplib::Request& req);

// The request body as a JSON object; answers 400 and returns none otherwise.
[[nodiscard]] std::optional<QJsonObject> jsonBody(const httplib::Request& req,
                                                  httplib::Response& res);

// Typed members of a request object. Each returns none and records a field error when the
// member is present with another kind; `required` also records one when it is absent or null.
[[nodiscard]] std::optional<std::string> textField(const QJsonObject& object, const char* name,
                                                   bool required, FieldErrors& errors);
[[nodiscard]] std::optional<Id> integerField(const QJsonObject& object, const char* name,
                                             bool required, FieldErrors& errors);
[[nodiscard]] std::optional<bool> flagField(const QJsonObject& object, const char* name,
                                            bool required, FieldErrors& errors);

// The decimal id captured by the route's pattern at `index`; none when it does not fit.
[[nodiscard]] std::optional<Id> pathId(const httplib::Request& req, std::size_t index);

// The ticket of the path, visible to the attendant. Answers 404 for an unknown id and 403 for a
// ticket of another attendant, and returns null then.
[[nodiscard]] Ticket* visibleTicket(ServerContext& ctx, const httplib::Request& req,
                                    httplib::Response& res, Id userId);

[[nodiscard]] bool isValidUtf8(std::string_view text);
