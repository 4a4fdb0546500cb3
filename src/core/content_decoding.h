#pragma once
// The body of an answer sent with a Content-Encoding, made plain again. HttpClient asks for
// gzip itself instead of leaving it to Qt, which would inflate every answer on the thread that
// reads it (the interface's): a long conversation is megabytes once inflated.

#include <QByteArray>

// The Accept-Encoding that HttpClient sends: the codings inflateBody() reads.
inline constexpr char kAcceptedEncodings[] = "gzip, deflate";

// Whether a body with this Content-Encoding value needs inflateBody() (gzip, x-gzip or
// deflate; any case, spaces around). An empty value or "identity" is plain already.
[[nodiscard]] bool isDeflated(const QByteArray& contentEncoding);

// The plain bytes of a gzip or zlib body (told apart by their header; gzip members one after
// another are read in turn). Throws NetworkError with the unreadable-answer text for bytes that
// are no such body, one cut short, or one that would inflate past 10 MiB at a ratio above 40
// to 1 (what Qt refuses as a likely archive bomb).
[[nodiscard]] QByteArray inflateBody(const QByteArray& packed);
