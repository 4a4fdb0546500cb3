#pragma once
// Closing the window while the attendant keeps the program in the tray hides it instead: the
// program goes on polling and notifying, and the tray icon (or a second start) brings it back.
// Asked at each close, so a change of the setting counts at once.

#include <QObject>

#include <functional>

class QWindow;

class CloseToTray : public QObject {
    Q_OBJECT

public:
    // `keep` answers whether this close only hides the window.
    CloseToTray(QWindow& window, std::function<bool()> keep);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWindow& m_window;
    std::function<bool()> m_keep;
};
