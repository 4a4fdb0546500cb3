#pragma once
// A bound on the wait for a keychain operation. A keychain job cannot be called back once
// started (QtKeychain has no cancel), so an operation that has not answered in time goes on
// after the caller has given up on it. Its outcome is then handed to `late`, so that the caller
// can undo what it did (a token written where nobody will look for it any more).

#include "keychain_token_store.h"

#include <QCoreApplication>
#include <QCoroSignal>
#include <QCoroTask>
#include <QObject>

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

class KeychainOperationSettled : public QObject {
    Q_OBJECT
Q_SIGNALS:
    void settled();
};

namespace keychain_patience_detail {

template <typename T>
struct Outcome {
    KeychainOperationSettled notifier;
    bool done = false;
    bool abandoned = false;
    std::optional<T> value;
    std::exception_ptr error;
    std::function<void(bool succeeded)> late;
    std::shared_ptr<const void> owner;
};

// Runs on its own: `outcome` lives as long as the operation, whoever still waits for it.
template <typename T>
QCoro::Task<> settle(QCoro::Task<T> operation, std::shared_ptr<Outcome<T>> outcome) {
    try {
        outcome->value = co_await std::move(operation);
    } catch (...) {
        outcome->error = std::current_exception();
    }
    outcome->done = true;
    if (!outcome->abandoned) {
        Q_EMIT outcome->notifier.settled();
    } else if (outcome->late) {
        outcome->late(!outcome->error);
    }
    outcome->owner.reset();
}

inline QCoro::Task<bool> asSuccess(QCoro::Task<> operation) {
    co_await std::move(operation);
    co_return true;
}

}  // namespace keychain_patience_detail

// The operation's result, or KeychainTimeout when it has not answered within `patience`; its
// own failures pass through. `owner`, the object that runs the operation, is kept alive until
// the operation has answered. `late(succeeded)` is called if it answers after the time-out.
template <typename T>
QCoro::Task<T> withinPatience(QCoro::Task<T> operation, std::shared_ptr<const void> owner,
                              std::chrono::milliseconds patience,
                              std::function<void(bool succeeded)> late = {}) {
    using namespace keychain_patience_detail;
    auto outcome = std::make_shared<Outcome<T>>();
    outcome->late = std::move(late);
    outcome->owner = std::move(owner);
    settle(std::move(operation), outcome);
    if (!outcome->done) {
        auto settled = qCoro(&outcome->notifier, &KeychainOperationSettled::settled, patience);
        const auto answered = co_await std::move(settled);
        if (!answered && !outcome->done) {
            outcome->abandoned = true;
            throw KeychainTimeout(QCoreApplication::translate(
                "TokenStore", "O cofre de senhas do sistema não respondeu a tempo."));
        }
    }
    if (outcome->error) std::rethrow_exception(outcome->error);
    co_return std::move(*outcome->value);
}

inline QCoro::Task<> withinPatience(QCoro::Task<> operation, std::shared_ptr<const void> owner,
                                    std::chrono::milliseconds patience,
                                    std::function<void(bool succeeded)> late = {}) {
    QCoro::Task<bool> succeeded = keychain_patience_detail::asSuccess(std::move(operation));
    co_await withinPatience<bool>(std::move(succeeded), std::move(owner), patience,
                                  std::move(late));
}
