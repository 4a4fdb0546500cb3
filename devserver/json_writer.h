#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Streaming JSON writer for the server's answers.
//
// The answers are part of the contract the client is tested against, so they are written by hand
// rather than through QJsonDocument: keys come out in the order they are written (QJsonObject
// sorts them) and whole numbers are written as whole numbers (never 7.0). Commas are placed by
// the writer; callers only open, fill and close containers.
class JsonWriter {
public:
    JsonWriter& beginObject();
    JsonWriter& endObject();
    JsonWriter& beginArray();
    JsonWriter& endArray();

    // Writes the key of the next member of the current object.
    JsonWriter& key(std::string_view name);

    JsonWriter& value(std::string_view text);
    JsonWriter& value(const char* text) { return value(std::string_view(text)); }
    JsonWriter& value(const std::string& text) { return value(std::string_view(text)); }
    JsonWriter& value(std::int64_t number);
    JsonWriter& value(int number) { return value(static_cast<std::int64_t>(number)); }
    JsonWriter& value(bool flag);
    JsonWriter& null();

    // Absent optionals are written as null.
    JsonWriter& value(const std::optional<std::string>& text);
    JsonWriter& value(const std::optional<std::int64_t>& number);

    // Takes the text written so far; the writer is empty afterwards.
    [[nodiscard]] std::string take();

    // A JSON string literal (with quotes) for the given UTF-8 text.
    [[nodiscard]] static std::string quote(std::string_view text);

private:
    void beforeValue();
    static void appendQuoted(std::string& out, std::string_view text);

    std::string out_;
    // One entry per open container: whether it already holds a member.
    std::vector<bool> hasMember_;
    bool afterKey_ = false;
};

// {"message": text}, the shape of every refusal.
[[nodiscard]] std::string messageJson(std::string_view message);
