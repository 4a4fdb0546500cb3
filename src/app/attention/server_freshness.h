#pragma once
// ServerFreshness: the program's one Freshness (freshness.h), fed by the polls of the inbox and
// of the conversation, for the thin line those screens show while the server does not answer
// ("Sem conexão com o servidor — tentando de novo…", "Atualizado às 14:32").
//
// Shared because the server is: when any list gets a good answer after the connection was
// stale, returned() tells every screen to load at once and to go back to its rhythm, so both
// lists catch up together instead of each waiting for its next tick (or its longest back-off).
// A screen reader is told through `announcement`, which changes once on each drop and once on
// each return. AppContext builds it; screen states take instance(), which tests may leave empty.

#include "freshness.h"
#include "program_instance.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

class ServerFreshness : public QObject, public ProgramInstance<ServerFreshness> {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool offline READ offline NOTIFY offlineChanged)
    // "Atualizado às 14:32" (the last good answer, local time); "" before the first.
    Q_PROPERTY(QString updatedText READ updatedText NOTIFY offlineChanged)
    Q_PROPERTY(QString announcement READ announcement NOTIFY announcementChanged)
public:
    // Milliseconds since the epoch.
    using Clock = std::function<qint64()>;

    // Not default-constructible on purpose: QML then takes the program's instance (create())
    // rather than building one of its own.
    explicit ServerFreshness(Clock clock, QObject* parent = nullptr);
    [[nodiscard]] static Clock systemClock();

    // A poll of some list got a good answer, or failed.
    void answered();
    void failed();
    // The time passing (a timer calls it when the connection may have turned stale).
    void check();

    [[nodiscard]] bool offline() const { return m_state.offline(); }
    [[nodiscard]] QString updatedText() const;
    [[nodiscard]] const QString& announcement() const { return m_announcement; }

Q_SIGNALS:
    void offlineChanged();
    void announcementChanged();
    // A good answer after the connection was stale: every list loads again now.
    void returned();

private:
    void apply(Freshness::Change change);

    Clock m_clock;
    Freshness m_state;
    QTimer m_staleTimer;
    QString m_announcement;
};
