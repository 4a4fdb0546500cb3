/*
 * Builds JSON text by appending to one string, with a stack of flags, one per open container, that
 * decides where commas go. Keys, values and container openings pass through beforeValue first, so
 * callers never write separators. Nesting is not checked: callers must pair each begin with its
 * end and follow each key with one value.
 */
#include "json_writer.h"

#include <cstdio>

JsonWriter& JsonWriter::beginObject() {
    beforeValue();
    out_ += '{';
    hasMember_.push_back(false);
    return *this;
}

JsonWriter& JsonWriter::endObject() {
    out_ += '}';
    hasMember_.pop_back();
    return *this;
}

JsonWriter& JsonWriter::beginArray() {
    beforeValue();
    out_ += '[';
    hasMember_.push_back(false);
    return *this;
}

JsonWriter& JsonWriter::endArray() {
    out_ += ']';
    hasMember_.pop_back();
    return *this;
}

JsonWriter& JsonWriter::key(std::string_view name) {
    beforeValue();
    appendQuoted(out_, name);
    out_ += ':';
    // Tells the next value that it belongs to this key, so that no comma lands after the colon.
    afterKey_ = true;
    return *this;
}

JsonWriter& JsonWriter::value(std::string_view text) {
    beforeValue();
    appendQuoted(out_, text);
    return *this;
}

JsonWriter& JsonWriter::value(std::int64_t number) {
    beforeValue();
    out_ += std::to_string(number);
    return *this;
}

JsonWriter& JsonWriter::value(bool flag) {
    beforeValue();
    out_ += flag ? "true" : "false";
    return *this;
}

JsonWriter& JsonWriter::null() {
    beforeValue();
    out_ += "null";
    return *this;
}

JsonWriter& JsonWriter::value(const std::optional<std::string>& text) {
    return text ? value(std::string_view(*text)) : null();
}

JsonWriter& JsonWriter::value(const std::optional<std::int64_t>& number) {
    return number ? value(*number) : null();
}

std::string JsonWriter::take() {
    // Swapping and then resetting the state lets the same writer start a new document.
    std::string result;
    result.swap(out_);
    hasMember_.clear();
    afterKey_ = false;
    return result;
}

// For {"a":1,"b":2}, key a finds the flag false and sets it, value 1 only clears afterKey_, and
// key b finds the flag true and writes the comma. At the top level the stack is empty and nothing
// is written.
void JsonWriter::beforeValue() {
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    if (!hasMember_.empty()) {
        if (hasMember_.back()) out_ += ',';
        hasMember_.back() = true;
    }
}

std::string JsonWriter::quote(std::string_view text) {
    std::string out;
    appendQuoted(out, text);
    return out;
}

void JsonWriter::appendQuoted(std::string& out, std::string_view text) {
    out += '"';
    for (const char c : text) {
        // Where char is signed, bytes of multi-byte UTF-8 characters are negative and would look
        // like control characters; unsigned, they are 0x80 or more and are copied as they are.
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x20 && c != '"' && c != '\\') {
            out += c;
            continue;
        }
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            default:
                if (u < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", u);
                    out += buf;
                } else {
                    out += c;
                }
        }
    }
    out += '"';
}

std::string messageJson(std::string_view message) {
    JsonWriter w;
    w.beginObject().key("message").value(message).endObject();
    return w.take();
}
