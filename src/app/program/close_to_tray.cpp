#include "close_to_tray.h"

#include <QEvent>
#include <QWindow>

CloseToTray::CloseToTray(QWindow& window, std::function<bool()> keep)
    : QObject(&window), m_window(window), m_keep(std::move(keep)) {
    window.installEventFilter(this);
}

bool CloseToTray::eventFilter(QObject* watched, QEvent* event) {
    if (watched != &m_window || event->type() != QEvent::Close || !m_keep()) return false;
    // Taken here, the window never sees the close: it is not destroyed, and the program does
    // not end with its last window.
    event->ignore();
    m_window.hide();
    return true;
}
