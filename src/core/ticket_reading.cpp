#include "ticket_reading.h"

#include "api_service.h"

#include <QCoroFuture>
#include <QPromise>
#include <QThreadPool>

#include <exception>
#include <memory>

namespace {

// Answers up to this size are read on the spot.
constexpr qsizetype kReadOnTheSpot = 64 * 1024;

struct ReadTickets {
    QList<Ticket> tickets;
    std::exception_ptr error;
};

QFuture<ReadTickets> readOnWorker(HttpResponse answer) {
    auto promise = std::make_shared<QPromise<ReadTickets>>();
    QFuture<ReadTickets> future = promise->future();
    promise->start();
    QThreadPool::globalInstance()->start([promise, answer = std::move(answer)] {
        ReadTickets result;
        try {
            result.tickets = ApiService::ticketsFrom(answer);
        } catch (...) {
            result.error = std::current_exception();
        }
        promise->addResult(std::move(result));
        promise->finish();
    });
    return future;
}

}  // namespace

QCoro::Task<QList<Ticket>> readTickets(HttpResponse answer) {
    if (answer.body.size() <= kReadOnTheSpot) co_return ApiService::ticketsFrom(answer);
    QFuture<ReadTickets> future = readOnWorker(std::move(answer));
    ReadTickets read = co_await future;
    if (read.error) std::rethrow_exception(read.error);
    co_return std::move(read.tickets);
}
