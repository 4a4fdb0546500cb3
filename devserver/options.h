#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The command line of kovalinth-devserver. Every option has a default that gives the demo:
// the seeded company on 127.0.0.1:8080 with the simulated clientele running.
struct Options {
    std::string host = "127.0.0.1";
    int port = 8080;
    // The demo attendant's open list holds this many tickets (at least the seeded ones); the
    // queue, pending and closed lists get a quarter of it each.
    int tickets = 0;
    // The showcase conversation (the demo attendant's first ticket) holds this many messages.
    int messages = 0;
    bool life = true;
    int delayMs = 0;
    double failRate = 0;
    double truncateRate = 0;
    double garbageRate = 0;
    double dropRate = 0;
    std::uint64_t seed = 20240501;
    std::string certFile;
    std::string keyFile;
    std::int64_t uploadLimitBytes = 64LL * 1024 * 1024;
    bool dataShape = false;  // answer ticket lists as {"data": [...]}
    std::string mediaDir;    // empty: a private temporary folder, removed at exit
};

struct ParsedOptions {
    std::optional<Options> options;  // none when the program should only print `text` and exit
    std::string text;                // help, or the error that stopped the parse
    int exitCode = 0;
};

[[nodiscard]] ParsedOptions parseOptions(const std::vector<std::string>& args);
