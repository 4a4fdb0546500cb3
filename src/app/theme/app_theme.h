#pragma once
// AppTheme: the current theme for QML, one object with named colour roles (Theme.colors.primary,
// Theme.colors.pageBackground, ...) and the measures of the controls whose look the themes fix.
// Every colour a view uses comes from here. The colours are one map, replaced as a whole on
// every step of a transition, so each binding re-reads its role once per step. It follows AuthState's theme code and animates
// every role from the old colour to the new one over 200 ms.

#include "theme_definitions.h"

#include "program_instance.h"

#include <QObject>
#include <QVariantMap>
#include <QVariantAnimation>
#include <QtQml/qqmlregistration.h>

class AuthState;
class QQmlEngine;
class QJSEngine;

class AppTheme : public QObject, public ProgramInstance<AppTheme> {
    Q_OBJECT
    QML_NAMED_ELEMENT(Theme)
    QML_SINGLETON
    Q_PROPERTY(QVariantMap colors READ colors NOTIFY colorsChanged)
    Q_PROPERTY(QString code READ code NOTIFY changed)
    Q_PROPERTY(bool dark READ dark NOTIFY changed)
    Q_PROPERTY(bool highContrast READ highContrast NOTIFY changed)
    Q_PROPERTY(qreal fieldRadius READ fieldRadius NOTIFY changed)
    Q_PROPERTY(qreal fieldBorderWidth READ fieldBorderWidth NOTIFY changed)
    Q_PROPERTY(qreal fieldFocusBorderWidth READ fieldFocusBorderWidth NOTIFY changed)
public:
    static constexpr int kTransitionMs = 200;

    // No default argument: QML must take the program's instance from create(), never build
    // one of its own (it prefers a default constructor when there is one).
    explicit AppTheme(QObject* parent);
    ~AppTheme() override;


    // Follows `auth`'s theme code from now on (applied without animation right away).
    void follow(AuthState& auth);
    // Switches to the theme of `code`; animated unless `animate` is false.
    void apply(const QString& code, bool animate = true);

    [[nodiscard]] const QVariantMap& colors() const { return m_colors; }
    [[nodiscard]] QColor color(const QString& role) const { return m_colors.value(role).value<QColor>(); }
    [[nodiscard]] QString code() const { return m_target.code; }
    [[nodiscard]] bool dark() const { return m_target.dark; }
    [[nodiscard]] bool highContrast() const { return m_target.highContrast; }
    [[nodiscard]] qreal fieldRadius() const { return m_target.fieldRadius; }
    [[nodiscard]] qreal fieldBorderWidth() const { return m_target.fieldBorderWidth; }
    [[nodiscard]] qreal fieldFocusBorderWidth() const { return m_target.fieldFocusBorderWidth; }
    [[nodiscard]] bool animating() const {
        return m_animation.state() == QAbstractAnimation::Running;
    }

Q_SIGNALS:
    void changed();
    void colorsChanged();

private:
    void blend(qreal progress);

    QVariantMap m_colors;
    ThemeDefinition m_from;
    ThemeDefinition m_target;
    QVariantAnimation m_animation;
};
