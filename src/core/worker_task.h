#pragma once
// onWorker: runs `work` on the global thread pool and resumes the awaiting coroutine with its
// result, on the awaiting thread. What `work` throws is rethrown there. For reading answers of
// megabytes without holding the interface.
//
// `work` must touch nothing the awaiting thread changes meanwhile: give it its input by value.

#include <QCoroFuture>
#include <QCoroTask>
#include <QFuture>
#include <QPromise>
#include <QThreadPool>

#include <exception>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

template <typename Work>
QCoro::Task<std::invoke_result_t<Work&>> onWorker(Work work) {
    using Result = std::invoke_result_t<Work&>;
    struct Outcome {
        std::optional<Result> value;
        std::exception_ptr error;
    };
    auto promise = std::make_shared<QPromise<Outcome>>();
    QFuture<Outcome> future = promise->future();
    promise->start();
    QThreadPool::globalInstance()->start([promise, work = std::move(work)]() mutable {
        Outcome outcome;
        try {
            outcome.value.emplace(work());
        } catch (...) {
            outcome.error = std::current_exception();
        }
        promise->addResult(std::move(outcome));
        promise->finish();
    });
    Outcome awaited = co_await future;
    // The future's store keeps its own copy of the result until its watcher goes, later, on
    // this thread; taken out of it, the result is freed wherever its last holder lets it go.
    awaited = {};
    Outcome outcome = future.takeResult();
    if (outcome.error) std::rethrow_exception(outcome.error);
    co_return std::move(*outcome.value);
}
