#include "detached_task.h"

#include "errors.h"

#include <exception>
#include <utility>

namespace {

// Defined here, not in the header: the logging macros' helper types have internal linkage, and
// a coroutine frame that holds one must not be an inline function's.
QCoro::Task<> runToEnd(QCoro::Task<> task, const QLoggingCategory& category, const char* what) {
    try {
        co_await std::move(task);
    } catch (const std::exception& error) {
        qCWarning(category).noquote() << what << "failed:" << errorMessage(error);
    } catch (...) {
        qCWarning(category) << what << "failed";
    }
}

}  // namespace

void startDetached(QCoro::Task<> task, const QLoggingCategory& category, const char* what) {
    runToEnd(std::move(task), category, what);
}
