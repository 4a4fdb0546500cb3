#pragma once
// How the drafts are kept on disk between runs, in the attendant's store ("drafts.json"): each
// ticket's unsent composer (text, answered or edited message, attached file, the text set aside
// by an edit, failed sends set aside) and the observations typed and not saved.
//
// Reading is lenient: an entry that does not read as a draft is skipped, never the whole file.
// A draft whose attached file is gone comes back without it, naming it in `missingAttachment`.
// A file the program wrote itself (a pasted picture) is kept as a plain path: it is removed
// with the composer that held it, so after a restart it usually comes back missing.

#include "screens/chat_screen/composer_draft.h"

#include <QHash>
#include <QJsonObject>
#include <QString>

struct KeptDrafts {
    QHash<qint64, ComposerDraft> drafts;
    QHash<qint64, QString> notes;  // observations typed and not saved
};

[[nodiscard]] QJsonObject draftsToJson(const KeptDrafts& kept);
[[nodiscard]] KeptDrafts draftsFromJson(const QJsonObject& object);
