#include "preferences.h"

#include "errors.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QSaveFile>
#include <QStandardPaths>

namespace {

QString tr(const char* text) {
    return QCoreApplication::translate("Preferences", text);
}

}  // namespace

Preferences::Preferences(QString filePath) : m_path(std::move(filePath)) {}

QString Preferences::defaultPath() {
    // GenericConfigLocation is ~/.config (or $XDG_CONFIG_HOME) on Linux and %LOCALAPPDATA% on
    // Windows; unlike AppConfigLocation it does not depend on the application's name being set
    // before the first call.
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/kovalinth/preferences.json");
}

std::optional<QString> Preferences::text(const QString& key) {
    ensureLoaded();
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
    save(values);
    m_values = std::move(values);
}

void Preferences::ensureLoaded() {
    if (m_loaded) return;
    m_loaded = true;

    const QFileInfo info(m_path);
    if (!info.exists()) return;
    if (info.isDir()) {
        // Not ours to move; a file can never be saved over it either.
        m_blockedBy = QStringLiteral("o caminho é uma pasta");
        return;
    }
    QFile file(m_path);
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = file.readAll();
        file.close();
        QJsonParseError parseError{};
        const QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
        if (parseError.error == QJsonParseError::NoError && document.isObject()) {
            m_values = document.object();
            return;
        }
    }
    setAside();
}

void Preferences::setAside() {
    // Keep the damaged file for whoever wants to look at it, under a name no later load reads.
    const QString stamp =
        QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
    const QString base = m_path + QStringLiteral(".corrupt-") + stamp;
    QString aside = base;
    for (int n = 1; QFileInfo::exists(aside); ++n)
        aside = base + QLatin1Char('-') + QString::number(n);
    if (QFile::rename(m_path, aside)) {
        m_setAsidePath = aside;
    } else {
        // Saving now would replace the only copy; refuse writes instead.
        m_blockedBy = tr("o arquivo de preferências danificado não pôde ser posto de lado");
    }
}

void Preferences::save(const QJsonObject& values) {
    const QString cannotSave = tr("Não foi possível gravar as preferências em %1: %2.");
    if (!m_blockedBy.isEmpty())
        throw FileError(cannotSave.arg(QDir::toNativeSeparators(m_path), m_blockedBy));
    const QFileInfo info(m_path);
    if (!QDir().mkpath(info.absolutePath())) {
        throw FileError(tr("Não foi possível criar a pasta das preferências: %1.")
                            .arg(QDir::toNativeSeparators(info.absolutePath())));
    }
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly))
        throw FileError(cannotSave.arg(QDir::toNativeSeparators(m_path), fileFailureReason(file)));
    file.write(QJsonDocument(values).toJson(QJsonDocument::Indented));
    if (!file.commit())
        throw FileError(cannotSave.arg(QDir::toNativeSeparators(m_path), fileFailureReason(file)));
}
