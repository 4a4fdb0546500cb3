#pragma once
// What the fuzz targets share: the input as Qt bytes, and a check that stops the run with a
// message when a property the target states does not hold (a finding, like a crash).

#include <QByteArray>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

// The fuzzer's input without a copy; valid during the call only.
inline QByteArray fuzzInput(const uint8_t* data, size_t size) {
    return QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
}

#define FUZZ_CHECK(condition)                                                           \
    do {                                                                                \
        if (!(condition)) {                                                             \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
            std::abort();                                                               \
        }                                                                               \
    } while (false)
