#pragma once
// startDetached: runs a task that nobody awaits (an invokable called from QML, a timer's tick)
// to its end. QCoro 0.8 silently drops an exception that escapes such a task, and with it the
// error the attendant should have seen; here it leaves a warning in the caller's category
// instead. The screens' coroutines report their own failures, so a line from here is a fault.

#include <QCoroTask>
#include <QLoggingCategory>

// `task` has already started (QCoro tasks run until their first suspension when created);
// `what` names it in the log. `category` is a logging category with static lifetime.
void startDetached(QCoro::Task<> task, const QLoggingCategory& category, const char* what);
