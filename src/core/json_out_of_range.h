#pragma once
// Numbers that simdjson's DOM cannot hold. It refuses the whole text for one integer beyond 64
// bits or one number beyond the double range, even under a key that nobody reads. This is the
// slow path for that rare text: the number is written anew as one the DOM holds, still out of
// the int64 range, so that only a reader of that very key fails ("out of range").

#include <QByteArray>

#include <optional>

// The text with each such number rewritten: an integer beyond the int64/uint64 range as its
// nearest double ("1e+29"), a number beyond the double range as 1e308 or -1e308. Strings are
// left alone, and so are malformed numbers (the parser reports those). nullopt when no number
// needed rewriting.
[[nodiscard]] std::optional<QByteArray> rewriteOutOfRangeNumbers(const QByteArray& json);
