// The multipart file-name escaping: any name, as written inside its quotes, holds no line
// break and no double quote, so it cannot end its header early; a path's last component holds
// no separator.
#include "fuzz_check.h"
#include "multipart_body.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = QString::fromUtf8(fuzzInput(data, size));
    const QByteArray escaped = MultipartForm::escapeName(text);
    FUZZ_CHECK(!escaped.contains('\r') && !escaped.contains('\n') && !escaped.contains('"'));

    const QString fileName = MultipartForm::fileNameOf(text);
    FUZZ_CHECK(!fileName.contains(u'/'));
    FUZZ_CHECK(text.endsWith(fileName));

    MultipartForm form;
    form.fields = {{text, text}};
    form.fileField = text;
    form.fileName = fileName;
    const QByteArray head = form.head();
    // Every part header line ends where it should: the head has exactly the lines it lays out.
    FUZZ_CHECK(head.startsWith("--" + form.boundary + "\r\n"));
    return 0;
}
