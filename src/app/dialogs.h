#pragma once
// Dialogs: the awaitable modal dialogs of the program. C++ asks for a dialog and co_awaits its
// closing; QML (DialogHost) draws it and reports back with finish(). In tests a scripted
// presenter answers instead of QML, so every flow that shows a dialog runs in plain QtTest.

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <exception>
#include <functional>

class QQmlEngine;
class QJSEngine;

// One dialog on screen: what was asked, and how it ended.
struct DialogRequest {
    int id = 0;
    QString kind;  // "error"
    QString title;
    QString message;
};

// Resolves when its dialog closes; one per request.
class PendingDialog : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    bool done = false;
    QVariant result;
Q_SIGNALS:
    void finished();
};

class Dialogs : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using Presenter = std::function<void(const DialogRequest&)>;

    // No default argument: QML must take the program's instance from create(), never build
    // one of its own (it prefers a default constructor when there is one).
    explicit Dialogs(QObject* parent);
    ~Dialogs() override;

    static Dialogs* create(QQmlEngine*, QJSEngine*);
    static void setInstance(Dialogs* dialogs);
    [[nodiscard]] static Dialogs* instance();

    static QString defaultErrorTitle();
    static QString emptyMessageText();

    // The error dialog: the error's display text under `title`; resolves once it is closed.
    QCoro::Task<> showAppErrorDialog(const std::exception& error,
                                     QString title = defaultErrorTitle());
    QCoro::Task<> showAppErrorDialog(QString message, QString title = defaultErrorTitle());

    // Tests: answer requests here instead of in QML. The presenter may call finish() at once.
    void setPresenter(Presenter presenter) { m_presenter = std::move(presenter); }

    // QML calls this when the dialog with `id` has closed, however it was closed.
    Q_INVOKABLE void finish(int id, const QVariant& result = {});

Q_SIGNALS:
    void errorDialogRequested(int id, const QString& title, const QString& message);

private:
    QCoro::Task<QVariant> present(DialogRequest request);

    Presenter m_presenter;
    int m_nextId = 1;
    QHash<int, QPointer<PendingDialog>> m_pending;
};
