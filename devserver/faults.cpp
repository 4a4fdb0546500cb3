#include "faults.h"

#include "json_writer.h"

#include <chrono>
#include <memory>
#include <thread>

namespace {
// The library has written the framing headers (Content-Length) into the response by the time
// the post-routing step runs, so every change of the body here sets them again.
//
// The fault drawn for the request this worker thread is handling, from the pre-routing step to
// the post-routing step of the same request.
thread_local int pendingFault = 0;
}  // namespace

FaultInjector::FaultInjector(const Options& options)
    : options_(options), rng_(options.seed ^ 0x5eed) {}

FaultInjector::Fault FaultInjector::draw() {
    std::lock_guard lock(mutex_);
    const double r = std::uniform_real_distribution<double>(0, 1)(rng_);
    double edge = options_.failRate;
    if (r < edge) return Fault::Fail;
    if (r < (edge += options_.truncateRate)) return Fault::Truncate;
    if (r < (edge += options_.garbageRate)) return Fault::Garbage;
    if (r < (edge += options_.dropRate)) return Fault::Drop;
    return Fault::None;
}

void FaultInjector::install(httplib::Server& server) {
    const bool anyFault =
        options_.failRate + options_.truncateRate + options_.garbageRate + options_.dropRate > 0;
    if (options_.delayMs == 0 && !anyFault) return;

    server.set_pre_routing_handler(
        [this, anyFault](const httplib::Request&, httplib::Response& res) {
            if (options_.delayMs > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(options_.delayMs));
            const Fault fault = anyFault ? draw() : Fault::None;
            pendingFault = static_cast<int>(fault);
            if (fault != Fault::Fail) return httplib::Server::HandlerResponse::Unhandled;
            pendingFault = 0;
            res.status = 500;
            res.set_content(messageJson("Falha simulada no servidor."),
                            "application/json; charset=utf-8");
            return httplib::Server::HandlerResponse::Handled;
        });
}

void FaultInjector::afterRoute(httplib::Response& res) {
    const auto fault = static_cast<Fault>(pendingFault);
    pendingFault = 0;
    switch (fault) {
        case Fault::Truncate:
            // A complete answer whose body is cut: the length announced matches what is sent.
            res.body.resize(res.body.size() / 2);
            res.headers.erase("Content-Length");
            res.set_header("Content-Length", std::to_string(res.body.size()));
            break;
        case Fault::Garbage:
            res.status = 200;
            res.headers.erase("Content-Length");
            res.headers.erase("Content-Encoding");
            res.headers.erase("ETag");
            res.set_content("<html><body><h1>502 Bad Gateway</h1></body></html>",
                            "text/html; charset=utf-8");
            res.set_header("Content-Length", std::to_string(res.body.size()));
            break;
        case Fault::Drop: {
            // Announce the whole body, send half of it, then give up: the client sees the
            // connection close in the middle of the answer.
            auto body = std::make_shared<std::string>(std::move(res.body));
            res.body.clear();
            res.headers.erase("Content-Length");
            const std::string type = res.get_header_value("Content-Type");
            res.headers.erase("Content-Type");
            const std::size_t length = std::max<std::size_t>(body->size(), 2);
            res.set_content_provider(
                length, type.empty() ? "application/json" : type,
                [body](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                    if (offset > 0) return false;
                    sink.write(body->data(), body->size() / 2);
                    return false;
                });
            res.set_header("Content-Length", std::to_string(length));
            break;
        }
        default:
            break;
    }
}
