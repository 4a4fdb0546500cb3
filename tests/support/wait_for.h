#pragma once
// Runs a task to completion in a nested event loop and hands back its result or rethrows its
// exception. QCoro 0.8's own waitFor() never returns when the task throws (the exception stays
// inside the task and its loop is never quit), so tests that expect failures use this instead.

#include "errors.h"

#include <QCoroTask>
#include <QString>

#include <exception>
#include <optional>
#include <type_traits>

namespace detail_wait {

template <typename T>
QCoro::Task<std::optional<T>> capture(QCoro::Task<T> task, std::exception_ptr& error) {
    try {
        co_return co_await std::move(task);
    } catch (...) {
        error = std::current_exception();
    }
    co_return std::nullopt;
}

inline QCoro::Task<bool> captureVoid(QCoro::Task<> task, std::exception_ptr& error) {
    try {
        co_await std::move(task);
    } catch (...) {
        error = std::current_exception();
    }
    co_return true;
}

}  // namespace detail_wait

template <typename T>
T waitOrThrow(QCoro::Task<T>&& task) {
    std::exception_ptr error;
    if constexpr (std::is_void_v<T>) {
        QCoro::waitFor(detail_wait::captureVoid(std::move(task), error));
        if (error) std::rethrow_exception(error);
    } else {
        std::optional<T> result = QCoro::waitFor(detail_wait::capture(std::move(task), error));
        if (error) std::rethrow_exception(error);
        return std::move(*result);
    }
}

// The text form of the failure `task` ends in, or an empty text when it succeeds.
template <typename T>
QString failureOf(QCoro::Task<T> task) {
    try {
        waitOrThrow(std::move(task));
    } catch (const Failure& failure) {
        return failure.textForm();
    }
    return {};
}
