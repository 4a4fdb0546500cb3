#pragma once
// failureOf: awaits an operation and hands back what went wrong as the text the error dialog
// shows, so a screen's action reads "do it; if it failed, say so" without a try block each.
// QCoro tasks start at once; the task's failure is rethrown here when it is awaited. A failure
// that is not a std::exception gives an empty text (the dialog then says its generic one).

#include "errors.h"

#include <QCoroTask>
#include <QString>

#include <exception>
#include <optional>

// The display text of `task`'s failure; nothing when it succeeded.
template <typename T>
QCoro::Task<std::optional<QString>> failureOf(QCoro::Task<T> task) {
    try {
        co_await std::move(task);
    } catch (const std::exception& error) {
        co_return errorMessage(error);
    } catch (...) {
        co_return QString();
    }
    co_return std::nullopt;
}

// The same for an operation with a result, which is moved into `result` when it succeeds.
// `result` must outlive the returned task (a local of the awaiting coroutine does).
template <typename T>
QCoro::Task<std::optional<QString>> failureOf(QCoro::Task<T> task, T& result) {
    try {
        result = co_await std::move(task);
    } catch (const std::exception& error) {
        co_return errorMessage(error);
    } catch (...) {
        co_return QString();
    }
    co_return std::nullopt;
}
