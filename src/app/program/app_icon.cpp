/*
 * Serves the program's icon at whatever size Qt asks for, from a few drawn PNG sizes that are
 * loaded on first use and kept. Painting goes through the same lookup, and mode and state make no
 * difference to the picture.
 */
#include "app_icon.h"

#include <QIconEngine>
#include <QImage>
#include <QMap>
#include <QPainter>
#include <QPixmap>

#include <array>

namespace {

// Must stay in rising order: the search takes the first size that fits, and the last counts as the
// largest.
constexpr std::array kSizes = {16, 24, 32, 48, 64, 128, 256};

QString fileFor(int size) {
    return QStringLiteral(":/qt-project.org/imports/Kovalinth/assets/app-icon-%1.png").arg(size);
}

class ApplicationIconEngine : public QIconEngine {
public:
    QPixmap pixmap(const QSize& size, QIcon::Mode, QIcon::State) override {
        // The longer side decides: 40 by 20 picks 48, and 1000 picks 256.
        const int side = std::max(size.width(), size.height());
        // The smallest drawn size that covers the request, else the largest.
        int chosen = kSizes.back();
        for (const int drawn : kSizes) {
            if (drawn >= side) {
                chosen = drawn;
                break;
            }
        }
        // A failed load leaves a null entry, so the next request tries again.
        QPixmap& cached = m_pixmaps[chosen];
        if (cached.isNull()) cached = QPixmap::fromImage(QImage(fileFor(chosen), "PNG"));
        if (cached.isNull() || cached.size() == size) return cached;
        // Scaled copies are not kept; 48 by 48 asked for at 40 by 20 comes out 20 by 20.
        return cached.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        painter->drawPixmap(rect, pixmap(rect.size(), mode, state));
    }

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
        const int side = std::min(std::min(size.width(), size.height()), kSizes.back());
        return {side, side};
    }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
        QList<QSize> sizes;
        for (const int size : kSizes) sizes << QSize(size, size);
        return sizes;
    }

    QIconEngine* clone() const override { return new ApplicationIconEngine(*this); }
    QString key() const override { return QStringLiteral("KovalinthApplicationIcon"); }

private:
    QMap<int, QPixmap> m_pixmaps;
};

}  // namespace

// QIcon takes ownership of the engine.
QIcon applicationIcon() { return QIcon(new ApplicationIconEngine); }
