// kovalinth-devserver: the demo and test server of the Kovalinth client. See --help.

#include "http_util.h"
#include "life.h"
#include "media_library.h"
#include "options.h"
#include "seed.h"
#include "server_setup.h"
#include "sessions.h"

#include <QCoreApplication>

#include <pthread.h>
#include <signal.h>

#include <cstdio>
#include <thread>

namespace {

std::string originOf(const Options& options, int port) {
    const std::string host =
        options.host.find(':') != std::string::npos ? "[" + options.host + "]" : options.host;
    return (options.certFile.empty() ? "http://" : "https://") + host + ":" + std::to_string(port);
}

}  // namespace

int main(int argc, char** argv) {
    // SIGINT and SIGTERM are taken by one thread with sigwait; every other thread, started
    // after this, inherits the blocked mask. SIGUSR1 wakes that thread when the server ends
    // on its own.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGUSR1);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // A client that hangs up in the middle of an answer would otherwise end the whole process;
    // with SIGPIPE ignored, the write fails with an error instead.
    signal(SIGPIPE, SIG_IGN);

    // Image writers (the seeded pictures) are found through the application's plugin paths.
    QCoreApplication app(argc, argv);

    std::vector<std::string> args(argv + 1, argv + argc);
    const ParsedOptions parsed = parseOptions(args);
    // Without options the run ends here: the help text goes to stdout with code 0, a complaint to
    // stderr with code 2.
    if (!parsed.options) {
        std::fputs(parsed.text.c_str(), parsed.exitCode == 0 ? stdout : stderr);
        return parsed.exitCode;
    }
    const Options& options = *parsed.options;

    MediaLibrary media;
    if (const auto error = media.open(options.mediaDir)) {
        std::fprintf(stderr, "kovalinth-devserver: %s\n", error->c_str());
        return 1;
    }
    Store store;
    Sessions sessions;
    try {
        seedCompany(store, media, options);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kovalinth-devserver: cannot build the demo data: %s\n", e.what());
        return 1;
    }

    ServerContext ctx{store, sessions, media, options};
    FaultInjector faults(options);
    std::string error;
    const auto server = makeServer(ctx, faults, error);
    if (!server) {
        std::fprintf(stderr, "kovalinth-devserver: %s\n", error.c_str());
        return 1;
    }
    int port = options.port;
    // Port 0 lets the system choose, and the assignment inside the condition keeps the chosen port
    // for the printed origin. On failure `port` no longer holds what was asked for, so the message
    // below quotes options.port.
    const bool bound = port == 0 ? (port = server->bind_to_any_port(options.host)) > 0
                                 : server->bind_to_port(options.host, port);
    if (!bound) {
        std::fprintf(stderr, "kovalinth-devserver: cannot listen on %s port %d\n",
                     options.host.c_str(), options.port);
        return 1;
    }

    std::printf("%s\n", originOf(options, port).c_str());
    std::printf("Conta de demonstração: %s / senha: %s\n", kDemoEmail, kDemoPassword);
    std::printf("Clientela simulada: %s. Ctrl+C encerra.\n", options.life ? "ligada" : "desligada");
    // Into a pipe stdout is buffered in blocks, so without the flush a script waiting for the
    // origin would see nothing while the server runs.
    std::fflush(stdout);

    std::thread signalWaiter([&] {
        int received = 0;
        sigwait(&stopSignals, &received);
        server->stop();
    });
    LifeSimulation life(store, options.seed);
    if (options.life) life.start();

    const bool ok = server->listen_after_bind();

    life.stop();
    // If the server ended on its own, the waiter still sits in sigwait and the join would hang
    // without this signal. The join itself is required: destroying a joinable std::thread
    // terminates the program.
    pthread_kill(signalWaiter.native_handle(), SIGUSR1);
    signalWaiter.join();
    return ok ? 0 : 1;
}
