/*
 * Holds the colours on screen as one map and moves them from one theme to the next. apply() sets
 * the two ends of a transition, and the animation then calls blend() with a progress from 0 to 1,
 * which rebuilds the map.
 */
#include "app_theme.h"

#include "auth_state.h"

namespace {

QColor mix(const QColor& from, const QColor& to, qreal t) {
    auto channel = [t](float a, float b) { return a + (b - a) * float(t); };
    return QColor::fromRgbF(channel(from.redF(), to.redF()), channel(from.greenF(), to.greenF()),
                            channel(from.blueF(), to.blueF()), channel(from.alphaF(), to.alphaF()));
}

}  // namespace

AppTheme::AppTheme(QObject* parent) : QObject(parent), m_from(darkTheme()), m_target(m_from) {
    for (const auto& [role, color] : m_target.colors) m_colors.insert(role, color);
    m_animation.setDuration(kTransitionMs);
    m_animation.setStartValue(0.0);
    m_animation.setEndValue(1.0);
    m_animation.setEasingCurve(QEasingCurve::InOutQuad);
    connect(&m_animation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { blend(value.toReal()); });
}

AppTheme::~AppTheme() = default;

void AppTheme::follow(AuthState& auth) {
    apply(auth.theme(), false);
    connect(&auth, &AuthState::changed, this, [this, &auth] { apply(auth.theme()); });
}

void AppTheme::apply(const QString& code, bool animate) {
    ThemeDefinition next = themeForCode(code);
    // A transition already running is restarted from the present colours even when the code is the
    // same.
    if (next.code == m_target.code && !animating()) return;

    // Start from what is on screen now, also in the middle of another transition.
    m_from = m_target;
    for (auto& [role, color] : m_from.colors) color = m_colors.value(role).value<QColor>();
    m_target = std::move(next);
    m_animation.stop();
    // At this point code() and the measures are already the new theme's, while colors() still
    // holds the old ones.
    Q_EMIT changed();
    if (animate) {
        m_animation.start();
    } else {
        blend(1.0);
    }
}

void AppTheme::blend(qreal progress) {
    QVariantMap next;
    for (const auto& [role, color] : m_target.colors) {
        const QColor from = m_from.color(role);
        // A role with no valid starting colour takes its new one at once, and at progress 1 the
        // target is used exactly, without rounding from mix().
        next.insert(role, from.isValid() && progress < 1.0 ? mix(from, color, progress) : color);
    }
    m_colors = std::move(next);
    Q_EMIT colorsChanged();
}
