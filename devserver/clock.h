#pragma once

#include <cstdint>
#include <string>

// Times of the server's records: milliseconds since the Unix epoch, written on the wire as
// ISO 8601 UTC texts with microseconds ("2024-05-10T14:03:00.120000Z"), the form the usual
// REST back ends of this kind of service produce.
[[nodiscard]] std::int64_t nowMs();
[[nodiscard]] std::string isoTime(std::int64_t ms);
// Compact date for protocol numbers ("20240510").
[[nodiscard]] std::string dateStamp(std::int64_t ms);
