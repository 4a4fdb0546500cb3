// Loopback load on kovalinth-devserver: requests per second for the ticket list of an attendant
// with 1,000 open tickets and for a 5,000-message conversation, over several keep-alive
// connections. Prints figures only; it never fails on a time.

#include <httplib.h>

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

namespace {

constexpr int kConnections = 4;
constexpr int kMaxRequests = 4000;                  // per scenario, over all connections
constexpr auto kMaxTime = std::chrono::seconds(8);  // per scenario

// `failed` counts both missing answers and any status other than 200; `seconds` is wall time over
// all the workers.
struct Figures {
    int ok = 0;
    int failed = 0;
    double seconds = 0;
    std::size_t bytes = 0;  // of one answer
};

// Runs one scenario: the workers draw requests from a shared counter until it or the time runs
// out, and the totals are read once all have joined.
Figures measure(const std::string& host, int port, const std::string& token,
                const std::string& path) {
    std::atomic<int> issued{0}, ok{0}, failed{0};
    std::atomic<std::size_t> bytes{0};
    const auto start = std::chrono::steady_clock::now();
    const auto deadline = start + kMaxTime;
    std::vector<std::thread> workers;
    for (int c = 0; c < kConnections; ++c) {
        // Each worker has its own client, hence its own connection. Capturing locals by reference
        // is sound only because the threads are joined before this function returns.
        workers.emplace_back([&] {
            httplib::Client client(host, port);
            client.set_keep_alive(true);
            client.set_tcp_nodelay(true);
            const httplib::Headers headers{{"Authorization", "Bearer " + token},
                                           {"Accept", "application/json"}};
            // fetch_add returns the value before the addition, so 0 to 3999 pass and at most 4000
            // requests go out. The counter itself runs past the limit, so ok + failed is the real
            // total. The deadline is checked only between requests; one already under way is
            // finished.
            while (issued.fetch_add(1) < kMaxRequests &&
                   std::chrono::steady_clock::now() < deadline) {
                const auto res = client.Get(path.c_str(), headers);
                if (res && res->status == 200) {
                    ++ok;
                    // The last writer wins, so the size is representative only while a path's
                    // answers are equally long.
                    bytes = res->body.size();
                } else {
                    ++failed;
                }
            }
        });
    }
    for (auto& w : workers) w.join();
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    return {ok.load(), failed.load(), elapsed.count(), bytes.load()};
}

// The time per request is as one connection sees it: 4000 answers in 2 s over 4 connections give
// 2000 req/s and 2.00 ms. KB is a whole division by 1024, rounding down.
void report(const char* name, const Figures& f) {
    std::printf("%-44s %8.0f req/s  %6.2f ms/req/conn  %6zu KB/answer  (%d ok, %d failed)\n", name,
                f.seconds > 0 ? f.ok / f.seconds : 0.0,
                f.ok > 0 ? f.seconds * 1000.0 * kConnections / f.ok : 0.0, f.bytes / 1024, f.ok,
                f.failed);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QProcess server;
    server.setProgram(QStringLiteral(KOVALINTH_DEVSERVER_PATH));
    // With port 0 the port is not known beforehand; it is read from the first line the server
    // prints.
    server.setArguments({"--port", "0", "--no-life", "--tickets", "1000", "--messages", "5000"});
    server.start();
    if (!server.waitForStarted(10000)) {
        std::fprintf(stderr, "bench_devserver: the server did not start\n");
        return 1;
    }
    // Ends with a full line, or when the server exits or stays silent for 60 s. In the latter
    // cases the line read may be empty, which the check of the two parts below catches.
    while (!server.canReadLine() && server.waitForReadyRead(60000)) {
    }
    const QString origin = QString::fromUtf8(server.readLine()).trimmed();
    const QStringList hostPort = QString(origin).remove("http://").split(':');
    if (hostPort.size() != 2) {
        std::fprintf(stderr, "bench_devserver: no origin from the server\n");
        server.kill();
        server.waitForFinished();
        return 1;
    }
    const std::string host = hostPort[0].toStdString();
    const int port = hostPort[1].toInt();

    httplib::Client client(host, port);
    const auto login =
        client.Post("/api/auth/login", R"({"email":"ana.lima@demo.test","password":"demo1234"})",
                    "application/json");
    // A refused login, a body that is not JSON and a missing field all end as an empty token, so
    // one test below covers them.
    const std::string token = login && login->status == 200
                                  ? QJsonDocument::fromJson(QByteArray::fromStdString(login->body))
                                        .object()
                                        .value("token")
                                        .toString()
                                        .toStdString()
                                  : std::string();
    int result = 0;
    // Sets the result instead of returning, so that the server is still shut down below.
    if (token.empty()) {
        std::fprintf(stderr, "bench_devserver: sign-in failed\n");
        result = 1;
    } else {
        std::printf("kovalinth-devserver on loopback, %d keep-alive connections\n", kConnections);
        report("GET /api/tickets?status=open (1,000 tickets)",
               measure(host, port, token, "/api/tickets?status=open"));
        report("GET /api/tickets/1/messages (5,000 messages)",
               measure(host, port, token, "/api/tickets/1/messages"));
        report("GET /api/tickets/stats", measure(host, port, token, "/api/tickets/stats"));
    }
    // Asks the server to quit and gives it up to 20 s, before the QProcess goes out of scope.
    server.terminate();
    server.waitForFinished(20000);
    return result;
}
