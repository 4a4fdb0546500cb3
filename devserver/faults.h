#pragma once

#include "options.h"

#include <httplib.h>

#include <mutex>
#include <random>

// Faults for the client's reliability tests: a delay before every answer, and a share of
// requests answered 500 (before the route runs, so nothing changes), with the body cut in half,
// with an HTML page instead of JSON, or with the connection dropped halfway through the body
// (these three after the route ran: the change happened, the answer was lost).
//
// The draws come from one generator seeded by --seed, so a run with the same requests in the
// same order meets the same faults.
class FaultInjector {
public:
    explicit FaultInjector(const Options& options);

    // Sets the server's pre-routing step (the delay, and the failures before the route).
    void install(httplib::Server& server);
    // The faults that hit an answer after its route ran; the server's post-routing step calls
    // it last.
    void afterRoute(httplib::Response& res);

private:
    enum class Fault { None, Fail, Truncate, Garbage, Drop };
    Fault draw();

    const Options& options_;
    std::mutex mutex_;
    std::mt19937_64 rng_;
};
