// Drafts kept on disk in the attendant's store: a restart brings them back (text, mode, file,
// the text an edit set aside, failed sends, observations typed), a burst of typing is written
// once after a second, a file gone comes back named in the context bar, a corrupt file is set
// aside, another attendant never sees them, and signing out removes them.
#include "attendant_store.h"
#include "chat_rig.h"
#include "screens/chat_screen/composer_state.h"
#include "screens/chat_screen/draft_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>

namespace {

Message message(qint64 id, const QString& type, const QString& body) {
    Message m;
    m.id = id;
    m.type = type;
    m.body = body;
    if (type == u"sent") m.user_id = kMe;
    return m;
}

AppUser attendant(qint64 id) {
    AppUser user;
    user.id = id;
    user.name = QStringLiteral("Atendente %1").arg(id);
    return user;
}

}  // namespace

class TestDraftPersistence : public QObject {
    Q_OBJECT

    std::unique_ptr<ChatRig> m_rig;
    std::unique_ptr<QTemporaryDir> m_dir;

    QString root() const { return m_dir->path(); }
    QString folderOf(qint64 user) const {
        return QDir(root()).filePath(
            AttendantStore::folderName(m_rig->auth.api().origin().text(), user));
    }
    QString draftsFile(qint64 user) const { return QDir(folderOf(user)).filePath("drafts.json"); }
    QString writeFile(const QString& name) const {
        const QString path = QDir(root()).filePath(name);
        QFile file(path);
        if (file.open(QIODevice::WriteOnly)) file.write("%PDF-1.4\n");
        return path;
    }
    void writeDraftsFile(qint64 user, const QByteArray& bytes) const {
        QDir().mkpath(folderOf(user));
        QFile file(draftsFile(user));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

private Q_SLOTS:
    void init() {
        m_rig = std::make_unique<ChatRig>();
        m_dir = std::make_unique<QTemporaryDir>();
    }
    void cleanup() {
        m_rig.reset();
        m_dir.reset();
    }

    void restartBringsThemBack() {
        const QString contract = writeFile(QStringLiteral("contrato.pdf"));
        {
            DraftStore before(root());
            before.follow(m_rig->auth);
            before.update(5, [&](ComposerDraft& d) {
                d.text = QStringLiteral("Segue o contrato");
                d.attachment = Attachment::ofFile(contract);
                d.replyTo = message(3, QStringLiteral("received"), QStringLiteral("Pode enviar?"));
            });
            before.update(6, [&](ComposerDraft& d) {
                d.text = QStringLiteral("oi");
                d.startEdit(message(9, QStringLiteral("sent"), QStringLiteral("texto antigo")));
                d.failedAside.append(
                    {QStringLiteral("não foi"), std::nullopt, std::nullopt, std::nullopt});
            });
            before.notes().keep(6, QStringLiteral("Cliente prefere a manhã"));
            QVERIFY(before.savePending());
        }  // the program quits: what waits is written

        DraftStore after(root());
        after.follow(m_rig->auth);
        const ComposerDraft reply = after.stored(5);
        QCOMPARE(reply.text, QStringLiteral("Segue o contrato"));
        QVERIFY(reply.attachment);
        QCOMPARE(reply.attachment->path, contract);
        QCOMPARE(reply.attachment->name, QStringLiteral("contrato.pdf"));
        QVERIFY(reply.replyTo);
        QCOMPARE(reply.replyTo->id, 3);
        QCOMPARE(reply.replyTo->body, QStringLiteral("Pode enviar?"));
        QVERIFY(!reply.editing);
        QVERIFY(!reply.missingAttachment);

        ComposerDraft edit = after.stored(6);
        QVERIFY(edit.editing);
        QCOMPARE(edit.editing->id, 9);
        QCOMPARE(edit.text, QStringLiteral("texto antigo"));
        QCOMPARE(edit.failedAside.size(), 1);
        QCOMPARE(edit.failedAside[0].text, QStringLiteral("não foi"));
        edit.closeContext();
        // The text the edit set aside, behind the failed send that waited for normal mode.
        QCOMPARE(edit.text, QStringLiteral("não foi\noi"));
        QCOMPARE(after.notes().kept(6), QStringLiteral("Cliente prefere a manhã"));
    }

    // Typing in a composer on screen: one write, a second after the burst began, with the
    // latest text.
    void typingIsWrittenAtMostOnceASecond() {
        DraftStore drafts(root());
        drafts.follow(m_rig->auth);
        ComposerState composer;
        composer.setDraft(drafts.open(5, &composer));
        QString typed;
        for (const QChar ch : QStringLiteral("Bom dia!")) {
            typed += ch;
            composer.setText(typed);
        }
        QVERIFY(drafts.savePending());
        QVERIFY(!QFile::exists(draftsFile(kMe)));
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(draftsFile(kMe)), 10000);
        QVERIFY(!drafts.savePending());
        QFile file(draftsFile(kMe));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QJsonObject kept = QJsonDocument::fromJson(file.readAll()).object();
        QCOMPARE(kept.value("drafts").toObject().value("5").toObject().value("text").toString(),
                 QStringLiteral("Bom dia!"));
        QCOMPARE(QFileInfo(file).permissions() & (QFile::ReadOther | QFile::ReadGroup),
                 QFileDevice::Permissions());
    }

    // The file of a kept draft is gone: the draft comes back without it, and the context bar
    // says which file until it is closed.
    void missingAttachmentIsSaid() {
        const QString gone = QDir(root()).filePath(QStringLiteral("sumiu.pdf"));
        writeDraftsFile(
            kMe, QJsonDocument(
                     QJsonObject{
                         {"drafts",
                          QJsonObject{{"5", QJsonObject{{"text", "segue"}, {"attachment", gone}}},
                                      {"x", QJsonObject{{"text", "chave estranha"}}},
                                      {"6", "não é um rascunho"}}}})
                     .toJson());
        DraftStore drafts(root());
        drafts.follow(m_rig->auth);
        QVERIFY(!drafts.has(6));
        ComposerState composer;
        composer.setDraft(drafts.open(5, &composer));
        QCOMPARE(composer.text(), QStringLiteral("segue"));
        QVERIFY(!composer.hasAttachment());
        QVERIFY(composer.showsContext());
        QCOMPARE(composer.mode(), ComposerState::Normal);
        QCOMPARE(composer.contextText(),
                 QStringLiteral("O anexo sumiu.pdf não foi encontrado e saiu do rascunho."));
        composer.modify([](ComposerDraft& d) {
            d.startReply(message(3, QStringLiteral("received"), QStringLiteral("oi")));
        });
        QCOMPARE(composer.contextText(),
                 QStringLiteral(
                     "Respondendo: oi · O anexo sumiu.pdf não foi encontrado e saiu do rascunho."));
        composer.closeContext();
        QVERIFY(!composer.showsContext());
    }

    void corruptFileIsSetAside() {
        writeDraftsFile(kMe, "{\"drafts\": {\"5\": ");
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("unreadable file"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("kept drafts could not be read"));
        DraftStore drafts(root());
        drafts.follow(m_rig->auth);
        QVERIFY(!drafts.has(5));
        const QStringList files = QDir(folderOf(kMe)).entryList(QDir::Files);
        QCOMPARE(files.size(), 1);
        QVERIFY(files[0].startsWith(QStringLiteral("drafts.json.corrupt-")));
    }

    // Another attendant signing in on this computer never sees the drafts; they come back
    // with their own attendant. Signing out removes them.
    void keptApartAndRemovedAtSignOut() {
        DraftStore drafts(root());
        drafts.follow(m_rig->auth);
        drafts.update(5, [](ComposerDraft& d) { d.text = QStringLiteral("da Ana"); });
        waitOrThrow(m_rig->auth.onLogin(attendant(8)));
        QVERIFY(!drafts.has(5));
        QVERIFY(QFile::exists(draftsFile(kMe)));
        drafts.flush();
        QVERIFY(!QFile::exists(draftsFile(8)));
        waitOrThrow(m_rig->auth.onLogin(attendant(kMe)));
        QCOMPARE(drafts.stored(5).text, QStringLiteral("da Ana"));

        waitOrThrow(m_rig->auth.logout());
        QVERIFY(!drafts.has(5));
        QVERIFY(!QFile::exists(draftsFile(kMe)));
    }
};

QTEST_MAIN(TestDraftPersistence)
#include "tst_draft_persistence.moc"
