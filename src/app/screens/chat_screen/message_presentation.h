#pragma once
// How a message is drawn, decided in one place so the bubble stays a drawing and the rules stay
// testable: which form it takes, what kind of media it carries, whether its text shows, and the
// texts of its time, quote, media and context lines.

#include "records.h"

#include <QDateTime>
#include <QString>

namespace bubble {

enum class Form { Normal, System, Deleted };
enum class MediaKind { None, Image, Audio, Document };

// System notes win over the deleted mark, which wins over the normal bubble.
[[nodiscard]] Form formOf(const Message& message);
// Media when `media_url` is not empty: an image by its declared kind or by the lower-cased
// address ending in a picture extension (checked first, whatever the declared kind says), else
// audio by kind or extension, else a document. `mediaAddress` is resolveMediaUrl(media_url).
[[nodiscard]] MediaKind mediaKindOf(const Message& message, const QString& mediaAddress);
// The text shows under no media or under a picture; audio and documents never show it.
[[nodiscard]] bool showsText(const Message& message, MediaKind kind);
// "HH:MM". An instant (written with "Z" or an offset) is shown in this computer's local time;
// a wall-clock time without an offset is shown as it stands.
[[nodiscard]] QString timeText(const QDateTime& createdAt);
// The label inside the media block: the document's name, the audio's fixed text, the text of
// a picture that failed to load.
[[nodiscard]] QString mediaLabel(const Message& message, MediaKind kind);
// What the composer's context bar says of the answered message: its text, else (no text, or
// an empty one) "Mídia" or "Mensagem".
[[nodiscard]] QString replyContextOf(const Message& message);

}  // namespace bubble
