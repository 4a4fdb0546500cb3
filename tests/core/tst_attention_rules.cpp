// The attention rules: which ticket is unread, and which change earns a notification.

#include "attention_rules.h"

#include <QTest>

namespace {

// Feeds tables of plain values to isUnread() and notificationFor() and compares their answers; no
// window, clock or server takes part. Unread rows combine a seen moment, a last-message moment and
// the newest message. Notification rows pair a ticket change with a context, each built by copying
// a base case and altering what the row is about, so a wrong answer points at that one condition.
// An empty expected title means that no notification may come back.
const QDateTime kT1 = QDateTime::fromString(QStringLiteral("2026-12-14T10:00:00Z"), Qt::ISODate);
const QDateTime kT2 = QDateTime::fromString(QStringLiteral("2026-12-14T10:05:00Z"), Qt::ISODate);

// The flag in the middle is true when the customer wrote the message; the rows for the attendant's
// own sends build the struct directly with false.
NewestMessage customer(qint64 id, const QString& body) {
    return {id, true, body};
}

// A new customer message in an own open ticket, nobody looking: the case every row varies.
TicketChange ownMessage() {
    TicketChange change;
    change.ticketId = 41;
    change.ownOpen = true;
    change.newMessage = true;
    change.contactName = QStringLiteral("Maria");
    change.newest = customer(900, QStringLiteral("Oi, tudo bem?\nPreciso de ajuda"));
    return change;
}

// A ticket that has just entered the queue: wasInQueue keeps its default, and the row for a ticket
// already waiting sets it to true. The preview and the newest message share the first line "Bom
// dia", so the expected body is the same whichever of them supplies it.
TicketChange queueEntry() {
    TicketChange change;
    change.ticketId = 52;
    change.inQueue = true;
    change.newMessage = true;
    change.contactName = QStringLiteral("João");
    change.listPreview = QStringLiteral("Bom dia\nquero um orçamento");
    change.newest = customer(950, QStringLiteral("Bom dia"));
    return change;
}

}  // namespace

// These types travel through the test tables as QVariant values. The macro has to stand at global
// scope, hence after the unnamed namespace closes.
Q_DECLARE_METATYPE(std::optional<QDateTime>)
Q_DECLARE_METATYPE(std::optional<NewestMessage>)
Q_DECLARE_METATYPE(TicketChange)
Q_DECLARE_METATYPE(AttentionContext)

class TestAttentionRules : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void unread_data() {
        QTest::addColumn<std::optional<QDateTime>>("seen");
        QTest::addColumn<std::optional<QDateTime>>("last");
        QTest::addColumn<std::optional<NewestMessage>>("newest");
        QTest::addColumn<bool>("unread");
        // Declared as optionals because a value streamed into a row must have exactly its column's
        // type; a bare NewestMessage would not match.
        const std::optional<NewestMessage> fromCustomer = customer(1, QStringLiteral("oi"));
        const std::optional<NewestMessage> ownSend = NewestMessage{2, false, QStringLiteral("olá")};
        const std::optional<QDateTime> none;
        QTest::newRow("customer wrote after it was seen") << std::optional(kT1) << std::optional(kT2) << fromCustomer << true;
        // Equality counts as seen: 10:05 against 10:05 is read, while 10:00 against 10:05 in the
        // row above is unread.
        QTest::newRow("seen at its last message") << std::optional(kT2) << std::optional(kT2) << fromCustomer << false;
        QTest::newRow("never seen") << none << std::optional(kT2) << fromCustomer << true;
        QTest::newRow("attendant wrote last") << std::optional(kT1) << std::optional(kT2) << ownSend << false;
        // With no newest message known, its writer is unknown too, so the ticket stays read
        // although 10:05 is later than 10:00.
        QTest::newRow("messages not read yet") << std::optional(kT1) << std::optional(kT2) << std::optional<NewestMessage>() << false;
        // Moments compare as instants, whatever zone the server wrote them in.
        QTest::newRow("same instant, other zone")
            << std::optional(kT2) << std::optional(kT2.toOffsetFromUtc(-3 * 3600)) << fromCustomer << false;
    }
    // In the row with the other zone, 10:05 UTC is set against 07:05 at three hours behind UTC;
    // comparing the clock digits instead of the instants would treat them as different.
    void unread() {
        QFETCH(std::optional<QDateTime>, seen);
        QFETCH(std::optional<QDateTime>, last);
        QFETCH(std::optional<NewestMessage>, newest);
        QFETCH(bool, unread);
        QCOMPARE(isUnread(seen, last, newest), unread);
    }

    void notification_data() {
        QTest::addColumn<TicketChange>("change");
        QTest::addColumn<AttentionContext>("context");
        QTest::addColumn<QString>("title");  // empty: no notification
        QTest::addColumn<QString>("body");

        // The rows depend on the defaults of AttentionContext: notifications on, message text
        // shown, not a first load, and no message notified yet.
        const AttentionContext away;  // window inactive, nothing shown
        AttentionContext active = away;
        active.windowActive = true;
        // Copied from `active`, so it has both the active window and ticket 41 on screen. The
        // inactive variant below differs from it in the window flag alone.
        AttentionContext showing41 = active;
        showing41.shownTicketId = 41;
        AttentionContext showing41Inactive = away;
        showing41Inactive.shownTicketId = 41;
        AttentionContext first = away;
        first.firstLoad = true;
        AttentionContext off = away;
        off.notificationsOn = false;
        AttentionContext noText = away;
        noText.showMessageText = false;
        AttentionContext alreadyTold = away;
        // The same id that ownMessage() gives its message, so this message counts as already
        // announced.
        alreadyTold.lastNotifiedMessageId = 900;

        const QString maria = QStringLiteral("Maria");
        // Only the first line of the two-line message is expected in the body; "Preciso de ajuda"
        // is cut off.
        const QString line = QStringLiteral("Oi, tudo bem?");
        QTest::newRow("message, window inactive") << ownMessage() << away << maria << line;
        QTest::newRow("message, active window shows another") << ownMessage() << active << maria << line;
        // Silence takes both conditions, an active window and this very ticket on screen. The rows
        // on either side meet just one of them and still notify.
        QTest::newRow("message, its conversation on screen") << ownMessage() << showing41 << QString() << QString();
        QTest::newRow("message, shown in an inactive window") << ownMessage() << showing41Inactive << maria << line;
        QTest::newRow("message, text hidden") << ownMessage() << noText << maria << QStringLiteral("Nova mensagem");
        QTest::newRow("message, first load") << ownMessage() << first << QString() << QString();
        QTest::newRow("message, notifications off") << ownMessage() << off << QString() << QString();
        QTest::newRow("message, repeated poll") << ownMessage() << alreadyTold << QString() << QString();

        // The newest message, id 900, is still filled in; the cleared flag alone must keep the
        // ticket quiet.
        TicketChange unchanged = ownMessage();
        unchanged.newMessage = false;
        QTest::newRow("message, same moment as last poll") << unchanged << away << QString() << QString();
        TicketChange ownSend = ownMessage();
        // Id 901 is new and newMessage stays true, so the writer flag is what stops the
        // notification.
        ownSend.newest = NewestMessage{901, false, QStringLiteral("Já verifico")};
        QTest::newRow("own send") << ownSend << away << QString() << QString();
        TicketChange othersTicket = ownMessage();
        othersTicket.ownOpen = false;
        QTest::newRow("another attendant's ticket") << othersTicket << away << QString() << QString();
        TicketChange media = ownMessage();
        // An empty body falls back to the same fixed text as hidden message text, so the attendant
        // never gets a blank notification.
        media.newest->body.clear();
        QTest::newRow("message without text") << media << away << maria << QStringLiteral("Nova mensagem");

        // Queue entries swap the roles: the title is fixed and the contact's name moves into the
        // body. With the text hidden the name stands alone, without the colon.
        const QString queued = QStringLiteral("Novo atendimento na fila");
        QTest::newRow("queue entry") << queueEntry() << away << queued << QStringLiteral("João: Bom dia");
        QTest::newRow("queue entry, active window") << queueEntry() << active << queued << QStringLiteral("João: Bom dia");
        QTest::newRow("queue entry, text hidden") << queueEntry() << noText << queued << QStringLiteral("João");
        QTest::newRow("queue entry, first load") << queueEntry() << first << QString() << QString();
        QTest::newRow("queue entry, notifications off") << queueEntry() << off << QString() << QString();
        // Entering the queue is what notifies, not being in it: with wasInQueue and inQueue both
        // true, even a new message gives nothing.
        TicketChange stillQueued = queueEntry();
        stillQueued.wasInQueue = true;
        QTest::newRow("still in the queue, new message") << stillQueued << away << QString() << QString();
    }
    void notification() {
        QFETCH(TicketChange, change);
        QFETCH(AttentionContext, context);
        QFETCH(QString, title);
        QFETCH(QString, body);
        const std::optional<Notification> got = notificationFor(change, context);
        // Checked before `got` is dereferenced. Rows expecting silence stop at the return below,
        // so their body column is not compared.
        QCOMPARE(got.has_value(), !title.isEmpty());
        if (!got) return;
        QCOMPARE(got->ticketId, change.ticketId);
        QCOMPARE(got->title, title);
        QCOMPARE(got->body, body);
    }
};

QTEST_GUILESS_MAIN(TestAttentionRules)
#include "tst_attention_rules.moc"
