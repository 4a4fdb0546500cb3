#include "startup_warmup.h"

#include "keychain_presence.h"

#include <QImageReader>
#include <QQuickWindow>
#include <QThreadPool>

#include <memory>
#include <utility>

void warmUpAfterFirstFrame(QQuickWindow& window, bool systemKeychain) {
    // A threaded renderer announces its frames from its own thread: a second frame's call may
    // already be on its way when the first one disconnects.
    auto started = std::make_shared<bool>(false);
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = QObject::connect(
        &window, &QQuickWindow::frameSwapped, &window, [started, connection, systemKeychain] {
            QObject::disconnect(*connection);
            if (std::exchange(*started, true)) return;
            QThreadPool::globalInstance()->start([systemKeychain] {
                // The keychain first: the boot asks it right away.
                if (systemKeychain) loadKeychainLibrary();
                (void)QImageReader::supportedImageFormats();
            });
        });
}
