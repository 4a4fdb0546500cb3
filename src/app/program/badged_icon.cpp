/*
 * Turns a count into a short label and wraps the base icon in an engine that paints the base, then
 * the badge over it, at the size requested. A count without a label returns the base itself, so
 * the engine always has text to draw.
 */
#include "badged_icon.h"

#include <QFont>
#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <algorithm>

QString badgeText(int count) {
    if (count <= 0) return {};
    return count > 99 ? QStringLiteral("99+") : QString::number(count);
}

namespace {

class BadgedIconEngine : public QIconEngine {
public:
    BadgedIconEngine(QIcon base, QString text) : m_base(std::move(base)), m_text(std::move(text)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        m_base.paint(painter, rect, Qt::AlignCenter, mode, state);
        const int side = std::min(rect.width(), rect.height());
        // Three fifths of the icon for one digit, a pill as wide as the text for more.
        const qreal height = side * 0.6;
        QFont font = painter->font();
        font.setBold(true);
        // At side 1 the size rounds to 0, which QFont rejects, hence the minimum of 1.
        font.setPixelSize(std::max(1, qRound(height * 0.72)));
        const qreal textWidth = QFontMetricsF(font).horizontalAdvance(m_text);
        // At side 20 the height is 12 and the padding 4.8: text 5 wide gives a circle of 12, text
        // 10 wide gives 14.8, and text 17 wide is capped at 20.
        const qreal width = std::min<qreal>(side, std::max(height, textWidth + height * 0.4));
        // QRect::right() is left + width - 1, so the 1 restores the true edge.
        const QRectF badge(rect.right() + 1 - width, rect.bottom() + 1 - height, width, height);

        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        painter->setBrush(QColor(0xd9, 0x30, 0x25));
        painter->drawRoundedRect(badge, height / 2, height / 2);
        painter->setPen(Qt::white);
        painter->setFont(font);
        painter->drawText(badge, Qt::AlignCenter, m_text);
        painter->restore();
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        QPixmap pixmap(size);
        // A new QPixmap holds undefined pixels, so it must be cleared before painting.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        paint(&painter, QRect(QPoint(0, 0), size), mode, state);
        return pixmap;
    }

    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return m_base.actualSize(size, mode, state);
    }

    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return m_base.availableSizes(mode, state);
    }

    QIconEngine* clone() const override { return new BadgedIconEngine(*this); }
    QString key() const override { return QStringLiteral("KovalinthBadgedIcon"); }

private:
    QIcon m_base;
    QString m_text;
};

}  // namespace

QIcon badgedIcon(const QIcon& base, int count) {
    const QString text = badgeText(count);
    if (text.isEmpty()) return base;
    // QIcon takes ownership of the engine.
    return QIcon(new BadgedIconEngine(base, text));
}
