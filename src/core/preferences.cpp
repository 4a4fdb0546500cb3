/*
 * Answers typed lookups from one JSON object in memory and passes changes through to its file.
 * Reads and changes alike begin with ensureLoaded(), so no caller has to load first. A change
 * copies the whole object, replaces one key and hands the result to store(), which means keys this
 * program does not know survive a write.
 */
#include "preferences.h"

#include <QCoreApplication>
#include <QStandardPaths>

Preferences::Preferences(QString filePath)
    : m_file(std::move(filePath),
             {"Preferences",
              QT_TRANSLATE_NOOP("Preferences", "Não foi possível gravar as preferências em %1: %2."),
              QT_TRANSLATE_NOOP("Preferences", "Não foi possível criar a pasta das preferências: %1.")}) {}

QString Preferences::defaultPath() {
    // GenericConfigLocation is ~/.config (or $XDG_CONFIG_HOME) on Linux and %LOCALAPPDATA% on
    // Windows; unlike AppConfigLocation it does not depend on the application's name being set
    // before the first call.
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/kovalinth/preferences.json");
}

std::optional<QString> Preferences::text(const QString& key) {
    ensureLoaded();
    // A missing key gives an undefined value, which fails the type test just as a number would;
    // both end as nullopt.
    const QJsonValue value = m_values.value(key);
    if (!value.isString()) return std::nullopt;
    return value.toString();
}

std::optional<bool> Preferences::flag(const QString& key) {
    ensureLoaded();
    const QJsonValue value = m_values.value(key);
    if (!value.isBool()) return std::nullopt;
    return value.toBool();
}

void Preferences::setText(const QString& key, const QString& value) {
    ensureLoaded();
    // Changed on a copy, because m_values must stay as it was if store() fails to save.
    QJsonObject values = m_values;
    values.insert(key, value);
    store(std::move(values));
}

void Preferences::setFlag(const QString& key, bool value) {
    ensureLoaded();
    QJsonObject values = m_values;
    values.insert(key, value);
    store(std::move(values));
}

void Preferences::store(QJsonObject values) {
    m_file.save(values);
    m_values = std::move(values);
}

void Preferences::ensureLoaded() {
    if (m_loaded) return;
    m_loaded = true;
    m_values = m_file.load();
}
