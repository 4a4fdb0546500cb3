#include "startup_warmup.h"

#include "keychain_presence.h"

#include <QImageReader>
#include <QThreadPool>

void warmUpInBackground(bool systemKeychain) {
    QThreadPool::globalInstance()->start([systemKeychain] {
        // The keychain first: the boot asks it right after the first frame.
        if (systemKeychain) loadKeychainLibrary();
        (void)QImageReader::supportedImageFormats();
    });
}
