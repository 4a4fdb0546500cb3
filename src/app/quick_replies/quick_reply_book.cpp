/*
 * Keeps one attendant's quick replies in memory as a list model and writes them through an
 * AttendantStore when there is one. open() fills the list at a sign-in and close() empties it.
 * Each edit works on a copy: the input is checked, the copy is written by store(), and only then
 * does it replace m_replies between the model's begin and end signals. A failed write therefore
 * needs no rollback, as neither the list nor its views have changed.
 */
#include "quick_replies/quick_reply_book.h"

#include "api_service.h"
#include "attendant_store.h"
#include "auth_state.h"
#include "errors.h"

#include <QDir>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcQuickReplies, "kovalinth.quickreplies", QtWarningMsg)

namespace {

// The key under which the store reads, writes and sets aside the list; with another value, lists
// already kept would no longer be found.
const QString kPurpose = QStringLiteral("quick_replies");

}  // namespace

QuickReplyBook::QuickReplyBook(const QString& storeRoot, QObject* parent)
    : QAbstractListModel(parent), m_storeRoot(storeRoot) {}

QuickReplyBook::~QuickReplyBook() = default;

void QuickReplyBook::follow(AuthState& auth) {
    auth.followAttendant(
        this, [this](const QString& origin, qint64 userId) { open(origin, userId); },
        [this] { close(); });
}

void QuickReplyBook::open(const QString& origin, qint64 userId) {
    const auto who = std::pair(origin, userId);
    // Being told again of the same origin and user keeps the list as it is, without another read.
    // close() clears m_openFor, so signing in again does read the store.
    if (m_openFor == who) return;
    m_openFor = who;
    std::optional<QList<QuickReply>> kept;
    if (!m_storeRoot.isEmpty()) {
        m_store = std::make_unique<AttendantStore>(m_storeRoot, origin, userId);
        // With no store root this is skipped: m_store stays null, `kept` stays empty and the
        // examples are used.
        kept = quickRepliesFromJson(m_store->read(kPurpose));
        // Asked after read(), since it is the reading that finds a file unusable.
        if (const QString aside = m_store->setAsidePath(kPurpose); !aside.isEmpty())
            qCWarning(lcQuickReplies).noquote()
                << "the quick replies could not be read; the file is now"
                << QDir::toNativeSeparators(aside);
    }
    beginResetModel();
    // Written only once the attendant changes them: until then the examples are offered anew.
    m_replies = kept.value_or(exampleQuickReplies());
    // value_or() falls back to the examples only when there is no kept list at all; a kept list
    // with no replies in it stays empty.
    endResetModel();
    Q_EMIT countChanged();
}

void QuickReplyBook::close() {
    m_store.reset();
    m_openFor.reset();
    // The store and m_openFor are dropped even when the list is already empty; only the signals
    // are skipped, as views have nothing to update.
    if (m_replies.isEmpty()) return;
    beginResetModel();
    m_replies.clear();
    endResetModel();
    Q_EMIT countChanged();
}

int QuickReplyBook::rowCount(const QModelIndex& parent) const {
    // The list is flat: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : int(m_replies.size());
}

QVariant QuickReplyBook::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const QuickReply& reply = m_replies.at(index.row());
    switch (role) {
        case NameRole:
        case Qt::DisplayRole:
            return reply.name;
        case TextRole:
            return reply.text;
        default:
            return {};
    }
}

QHash<int, QByteArray> QuickReplyBook::roleNames() const {
    return {{NameRole, "name"}, {TextRole, "text"}};
}

// Returns the message to show, or nothing when the pair is acceptable. `exceptRow` is the row
// being edited, so a reply may keep its own name; add() passes -1, which matches no row. With
// "Pix" in the list, adding " pix " is refused, because the name is trimmed and letter case
// ignored.
std::optional<QString> QuickReplyBook::checked(const QString& name, const QString& text,
                                               int exceptRow) const {
    if (name.trimmed().isEmpty()) return tr("Dê um nome à resposta.");
    if (text.trimmed().isEmpty()) return tr("Escreva o texto da resposta.");
    for (int row = 0; row < m_replies.size(); ++row)
        if (row != exceptRow &&
            m_replies[row].name.compare(name.trimmed(), Qt::CaseInsensitive) == 0)
            return tr("Já existe uma resposta chamada \"%1\".").arg(name.trimmed());
    return std::nullopt;
}

// Only writes: the caller puts `replies` in m_replies after this returns nothing. Without a store
// there is nothing to write and the change counts as kept, in memory.
std::optional<QString> QuickReplyBook::store(const QList<QuickReply>& replies) {
    if (m_store) {
        try {
            m_store->write(kPurpose, quickRepliesToJson(replies));
        } catch (const std::exception& error) {
            return errorMessage(error);
        }
    }
    return std::nullopt;
}

std::optional<QString> QuickReplyBook::add(const QString& name, const QString& text) {
    if (std::optional<QString> problem = checked(name, text, -1)) return problem;
    QList<QuickReply> next = m_replies;
    // The name is trimmed as checked() compared it; the text keeps its blanks and line breaks as
    // typed.
    next.append({name.trimmed(), text});
    if (std::optional<QString> failure = store(next)) return failure;
    // The new row's number is the old size, so it is announced before m_replies is swapped: with 3
    // replies, row 3 is inserted.
    beginInsertRows({}, int(m_replies.size()), int(m_replies.size()));
    m_replies = std::move(next);
    endInsertRows();
    Q_EMIT countChanged();
    return std::nullopt;
}

std::optional<QString> QuickReplyBook::replace(int row, const QString& name, const QString& text) {
    if (row < 0 || row >= m_replies.size()) return tr("Essa resposta não existe mais.");
    if (std::optional<QString> problem = checked(name, text, row)) return problem;
    QList<QuickReply> next = m_replies;
    next[row] = {name.trimmed(), text};
    if (std::optional<QString> failure = store(next)) return failure;
    m_replies = std::move(next);
    // The number of rows is the same, so views get dataChanged for this row alone and countChanged
    // is not emitted.
    Q_EMIT dataChanged(index(row), index(row), {NameRole, TextRole});
    return std::nullopt;
}

std::optional<QString> QuickReplyBook::remove(int row) {
    if (row < 0 || row >= m_replies.size()) return tr("Essa resposta não existe mais.");
    QList<QuickReply> next = m_replies;
    next.removeAt(row);
    if (std::optional<QString> failure = store(next)) return failure;
    beginRemoveRows({}, row, row);
    m_replies = std::move(next);
    endRemoveRows();
    Q_EMIT countChanged();
    return std::nullopt;
}

std::variant<int, QString> QuickReplyBook::importFile(const QByteArray& bytes) {
    auto imported = importQuickReplies(bytes);
    if (const QString* refused = std::get_if<QString>(&imported)) return *refused;
    // A reference into `imported`, which must live until the return below reads the size.
    const QList<QuickReply>& replies = std::get<QList<QuickReply>>(imported);
    QList<QuickReply> next = mergedQuickReplies(m_replies, replies);
    if (std::optional<QString> failure = store(next)) return *failure;
    // The merge result is not compared row by row with the old list, so views are told to reread
    // everything.
    beginResetModel();
    m_replies = std::move(next);
    endResetModel();
    Q_EMIT countChanged();
    return int(replies.size());
}
