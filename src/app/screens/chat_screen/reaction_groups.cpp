/*
 * Folds a message's reactions into groups, then renders those groups as maps for the view or as
 * one spoken sentence. Grouping and naming both compare emojis with the presentation selector
 * removed, while the groups keep the emoji as it was first received. groupReactions comes first;
 * reactionChips and spokenReactions keep its order.
 */
#include "screens/chat_screen/reaction_groups.h"

#include <QCoreApplication>
#include <QHash>
#include <QVariantMap>

namespace bubble {

namespace {

constexpr QChar kEmojiPresentation(0xFE0F);

QString withoutSelector(QString emoji) {
    return emoji.remove(kEmojiPresentation);
}

}  // namespace

// For me = 5, the reactions heart by 7, fire by 3 and heart by 5 give heart with count 2 and mine
// true, then fire with count 1 and mine false. The hash finds a group without a search, while the
// list holds the order of first appearance.
QList<ReactionGroup> groupReactions(const QList<Reaction>& reactions, std::optional<qint64> me) {
    QList<ReactionGroup> groups;
    QHash<QString, qsizetype> groupOf;  // emoji without its selector -> place in `groups`
    for (const Reaction& reaction : reactions) {
        const QString key = withoutSelector(reaction.emoji);
        qsizetype at = groupOf.value(key, -1);
        if (at < 0) {
            at = groups.size();
            groupOf.insert(key, at);
            groups.append({reaction.emoji, 0, false});
        }
        // The reference is taken after the append above, since growing the list may move its
        // elements.
        ReactionGroup& group = groups[at];
        ++group.count;
        // An unknown `me` marks no group, and a group once marked stays marked.
        group.mine = group.mine || (me && reaction.user_id == me);
    }
    return groups;
}

QVariantList reactionChips(const QList<ReactionGroup>& groups) {
    QVariantList chips;
    chips.reserve(groups.size());
    for (const ReactionGroup& group : groups)
        chips.append(QVariantMap{{QStringLiteral("emoji"), group.emoji},
                                 {QStringLiteral("count"), group.count},
                                 {QStringLiteral("mine"), group.mine}});
    return chips;
}

QString spokenReactions(const QList<ReactionGroup>& groups) {
    if (groups.isEmpty()) return {};
    QStringList parts;
    for (const ReactionGroup& group : groups)
        parts.append(QStringLiteral("%1 %2").arg(reactionName(group.emoji)).arg(group.count));
    return QCoreApplication::translate("MessageBubble", "Reações: %1")
        .arg(parts.join(QStringLiteral(", ")));
}

QString reactionName(const QString& emoji) {
    // The macro only marks the names for extraction; the lookup happens at each call, so a static
    // table does not fix the language.
    static const struct {
        const char16_t* emoji;
        const char* name;
    } names[] = {
        {u"\U0001F44D", QT_TRANSLATE_NOOP("MessageBubble", "joinha")},
        {u"\u2764", QT_TRANSLATE_NOOP("MessageBubble", "coração")},
        {u"\U0001F602", QT_TRANSLATE_NOOP("MessageBubble", "rindo")},
        {u"\U0001F62E", QT_TRANSLATE_NOOP("MessageBubble", "surpreso")},
        {u"\U0001F622", QT_TRANSLATE_NOOP("MessageBubble", "triste")},
        {u"\U0001F64F", QT_TRANSLATE_NOOP("MessageBubble", "mãos juntas")},
        {u"\U0001F525", QT_TRANSLATE_NOOP("MessageBubble", "fogo")},
        {u"\U0001F389", QT_TRANSLATE_NOOP("MessageBubble", "festa")},
    };
    // The table holds the heart as U+2764 alone, so a received U+2764 U+FE0F matches only after
    // the selector is removed.
    const QString key = withoutSelector(emoji);
    for (const auto& entry : names)
        if (key == QStringView(entry.emoji))
            return QCoreApplication::translate("MessageBubble", entry.name);
    return emoji;
}

}  // namespace bubble
