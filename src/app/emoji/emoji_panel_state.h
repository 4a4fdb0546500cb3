#pragma once
// EmojiPanelState: what the emoji panel shows. With nothing typed in its search, the chosen
// category: the attendant's recent emoji (the first tab, chosen when there are any) or one of
// Unicode's groups; with a search, the matches across every group (EmojiCatalog::search). The
// view inserts the emoji chosen and calls use(), which puts it first among the recent ones.

#include <QAbstractListModel>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class EmojiCatalog;
class EmojiRecents;

class EmojiPanelState : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY shownChanged)
    // -1: the recent emoji; 0 and up: a group of the catalog.
    Q_PROPERTY(int category READ category WRITE setCategory NOTIFY shownChanged)
    // The tabs: [{name, glyph}], "Recentes" first, then the groups.
    Q_PROPERTY(QVariantList categories READ categories CONSTANT)
    Q_PROPERTY(int count READ count NOTIFY shownChanged)
public:
    enum Role { EmojiRole = Qt::UserRole + 1, NameRole };

    // QML: the program's catalog and recent emoji.
    explicit EmojiPanelState(QObject* parent = nullptr);
    // `recents` may be null (none kept).
    EmojiPanelState(const EmojiCatalog& catalog, EmojiRecents* recents, QObject* parent = nullptr);

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    [[nodiscard]] const QString& query() const { return m_query; }
    void setQuery(const QString& query);
    [[nodiscard]] int category() const { return m_category; }
    void setCategory(int category);
    [[nodiscard]] QVariantList categories() const;
    [[nodiscard]] int count() const { return int(m_shown.size()); }

    // The emoji shown at `row`; empty for no such row.
    Q_INVOKABLE QString emojiAt(int row) const;
    // The attendant chose `emoji`: first among the recent ones from now on.
    Q_INVOKABLE void use(const QString& emoji);

Q_SIGNALS:
    void shownChanged();

private:
    void refresh();

    const EmojiCatalog& m_catalog;
    QPointer<EmojiRecents> m_recents;
    QString m_query;
    int m_category = 0;
    QStringList m_shown;  // the emoji, in the order shown
};
