#pragma once

#include "faults.h"
#include "http_util.h"

#include <memory>

// Builds the HTTP (or, with a certificate, HTTPS) server with every route, the JSON answers
// for the library's own refusals (unknown path, oversized body) and the fault injection.
// `faults` must outlive the server. Returns null with `error` set when the certificate or key
// cannot be loaded.
[[nodiscard]] std::unique_ptr<httplib::Server> makeServer(ServerContext& ctx, FaultInjector& faults,
                                                          std::string& error);
