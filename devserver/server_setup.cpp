/*
 * Assembles the server in one pass: it chooses TLS or plain HTTP, sets the connection and size
 * limits, adds the handlers for refusals and exceptions, then the route groups and last the hook
 * that runs on every finished answer. Handlers keep references to the context's options and to the
 * fault injector, so both must live as long as the returned server. A null result comes with its
 * reason in the error string.
 */
#include "server_setup.h"

#include "answer_validation.h"
#include "faults.h"
#include "options.h"
#include "routes.h"

#include <fstream>

namespace {

// Room for the multipart framing and the text fields around the file itself.
constexpr std::size_t kMultipartOverhead = 256 * 1024;

std::string refusalFor(int status, const Options& options) {
    switch (status) {
        case 400:
            return "Requisição inválida.";
        case 404:
            return "Recurso não encontrado.";
        case 405:
            return "Método não permitido.";
        case 413:
            // Integer division drops any part of a megabyte: 16777216 bytes reads as 16 MB, and
            // 1572864 bytes as 1 MB.
            return "O arquivo excede o limite de " +
                   std::to_string(options.uploadLimitBytes / (1024 * 1024)) + " MB.";
        case 414:
            return "Endereço longo demais.";
        default:
            return "Não foi possível processar a requisição.";
    }
}

bool readable(const std::string& path) {
    return std::ifstream(path).good();
}

}  // namespace

std::unique_ptr<httplib::Server> makeServer(ServerContext& ctx, FaultInjector& faults,
                                            std::string& error) {
    const Options& options = ctx.options;
    std::unique_ptr<httplib::Server> server;
    // The certificate path alone decides on TLS; the key path is looked at only then. Testing both
    // files for reading first gives an unreadable path its own error, apart from a pair that loads
    // badly.
    if (!options.certFile.empty()) {
        if (!readable(options.certFile) || !readable(options.keyFile)) {
            error = "cannot read the certificate or the key file";
            return nullptr;
        }
        server =
            std::make_unique<httplib::SSLServer>(options.certFile.c_str(), options.keyFile.c_str());
    } else {
        server = std::make_unique<httplib::Server>();
    }
    if (!server->is_valid()) {
        error = "the certificate and key do not make a valid TLS setup";
        return nullptr;
    }

    // Enough workers for a client's pooled connections, the test suites and a load generator
    // at once; keep-alive connections are reused for as long as they are busy.
    server->new_task_queue = [] { return new httplib::ThreadPool(16); };
    server->set_keep_alive_max_count(100000);
    // Small answers on a kept-alive connection would otherwise wait for the peer's delayed ACK.
    server->set_tcp_nodelay(true);
    // The library's limit covers the whole body, so it must exceed the file limit: with 16 MiB
    // allowed, it is 16777216 + 262144 = 17039360 bytes.
    server->set_payload_max_length(static_cast<std::size_t>(options.uploadLimitBytes) +
                                   kMultipartOverhead);

    server->set_error_handler(httplib::Server::HandlerWithResponse(
        [&options](const httplib::Request&, httplib::Response& res) {
            // The library also comes here for error statuses set by the routes. A body already
            // written there is kept, and only bare refusals get the generic text.
            if (!res.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
            res.set_content(messageJson(refusalFor(res.status, options)),
                            "application/json; charset=utf-8");
            return httplib::Server::HandlerResponse::Handled;
        }));
    server->set_exception_handler(
        [](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
            res.status = 500;
            res.set_content(messageJson("Erro interno do servidor."),
                            "application/json; charset=utf-8");
        });

    addAuthRoutes(*server, ctx);
    addTicketRoutes(*server, ctx);
    addWorkflowRoutes(*server, ctx);
    addMessageRoutes(*server, ctx);
    addMediaRoutes(*server, ctx);

    faults.install(*server);
    // afterRoute comes second, so it works on the answer as validation and compression left it.
    server->set_post_routing_handler([&faults](const httplib::Request& req, httplib::Response& res) {
        validateAndCompress(req, res);
        faults.afterRoute(res);
    });
    return server;
}
