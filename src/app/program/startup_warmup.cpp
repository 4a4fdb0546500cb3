#include "startup_warmup.h"

#include <QImageReader>
#include <QQuickWindow>
#include <QThreadPool>

#include <memory>
#include <utility>

void warmUpAfterFirstFrame(QQuickWindow& window) {
    // A threaded renderer announces its frames from its own thread: a second frame's call may
    // already be on its way when the first one disconnects.
    auto started = std::make_shared<bool>(false);
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = QObject::connect(
        &window, &QQuickWindow::frameSwapped, &window, [started, connection] {
            QObject::disconnect(*connection);
            if (std::exchange(*started, true)) return;
            QThreadPool::globalInstance()->start([] { (void)QImageReader::supportedImageFormats(); });
        });
}
