/*
 * Keeps two flags in a small JSON file and leans towards owing a removal when in doubt. Each query
 * or change starts from load(); add() and clear() alter one flag and pass the pair to save(), so
 * the other place's flag survives.
 */
#include "pending_token_removal.h"

#include "json_writer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace {

constexpr QStringView kKeychain = u"keychain";
constexpr QStringView kFile = u"file";

}  // namespace

PendingTokenRemoval::PendingTokenRemoval(QString path) : m_path(std::move(path)) {}

PendingTokenRemoval::Flags PendingTokenRemoval::load() const {
    QFile file(m_path);
    // A missing file is the normal state and owes nothing, unlike a file that exists but cannot be
    // read or understood.
    if (!file.exists()) return {};
    if (!file.open(QIODevice::ReadOnly)) return {true, true};
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    if (!document.isObject()) return {true, true};
    const QJsonObject object = document.object();
    const QJsonValue keychain = object.value(kKeychain);
    const QJsonValue stored = object.value(kFile);
    if (!keychain.isBool() || !stored.isBool()) return {true, true};
    return {keychain.toBool(), stored.toBool()};
}

void PendingTokenRemoval::save(Flags flags) const noexcept {
    try {
        if (!flags.keychain && !flags.file) {
            QFile::remove(m_path);
            return;
        }
        const QString folder = QFileInfo(m_path).absolutePath();
        if (!QDir().mkpath(folder)) return;
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // QSaveFile replaces the note only on commit(), so a failed write leaves the earlier note
        // in place.
        QSaveFile file(m_path);
        if (!file.open(QIODevice::WriteOnly)) return;
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        file.write(JsonObjectWriter().add(kKeychain, flags.keychain).add(kFile, flags.file).toJson());
        file.commit();
    } catch (...) {
    }
}

bool PendingTokenRemoval::owes(Place place) const {
    const Flags flags = load();
    return place == Place::Keychain ? flags.keychain : flags.file;
}

void PendingTokenRemoval::add(Place place) const noexcept {
    Flags flags = load();
    (place == Place::Keychain ? flags.keychain : flags.file) = true;
    save(flags);
}

void PendingTokenRemoval::clear(Place place) const noexcept {
    Flags flags = load();
    bool& flag = place == Place::Keychain ? flags.keychain : flags.file;
    // Nothing is rewritten when nothing was owed. A damaged note loads as both flags set, so
    // clearing the keychain there writes a readable note that still owes the file.
    if (!flag) return;
    flag = false;
    save(flags);
}
