// Date-times: both overloads of parseIsoDateTime read the same grammar, so on any text that is
// valid UTF-8 they agree, and what they accept is a valid QDateTime.
#include "fuzz_check.h"
#include "json_read.h"

#include <QStringDecoder>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes = fuzzInput(data, size);
    const std::optional<QDateTime> fromBytes =
        parseIsoDateTime(std::string_view(bytes.constData(), size_t(bytes.size())));
    if (fromBytes) FUZZ_CHECK(fromBytes->isValid());

    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    const std::optional<QDateTime> fromText = parseIsoDateTime(QStringView(text));
    if (fromText) FUZZ_CHECK(fromText->isValid());
    if (!decoder.hasError()) {
        FUZZ_CHECK(fromBytes.has_value() == fromText.has_value());
        if (fromBytes) {
            FUZZ_CHECK(*fromBytes == *fromText);
            FUZZ_CHECK(fromBytes->timeSpec() == fromText->timeSpec());
        }
    }
    return 0;
}
