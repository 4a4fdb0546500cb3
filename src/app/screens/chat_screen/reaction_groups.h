#pragma once
// The reactions under a bubble: the same emoji grouped into one chip with its count, in the
// order each emoji first appears, the attendant's own chip marked; and what a screen reader says
// of them ("Reações: coração 2, fogo 1"), with the Portuguese names of the reactions offered.

#include "records.h"

#include <QList>
#include <QString>
#include <QVariantList>

#include <optional>

namespace bubble {

struct ReactionGroup {
    QString emoji;
    int count = 0;
    bool mine = false;  // one of them is the attendant's

    bool operator==(const ReactionGroup&) const = default;
};

[[nodiscard]] QList<ReactionGroup> groupReactions(const QList<Reaction>& reactions,
                                                  std::optional<qint64> me);
// The groups for the view: a list of {emoji, count, mine} maps.
[[nodiscard]] QVariantList reactionChips(const QList<ReactionGroup>& groups);
// "" when there are none.
[[nodiscard]] QString spokenReactions(const QList<ReactionGroup>& groups);
// The Portuguese name of one of the reactions offered ("coração"); another emoji is spoken as
// itself. The emoji-presentation selector (U+FE0F) does not matter.
[[nodiscard]] QString reactionName(const QString& emoji);

}  // namespace bubble
