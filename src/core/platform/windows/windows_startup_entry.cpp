// StartupEntry on Windows: the Qt-facing side of RunRegistry.

#include "errors.h"
#include "run_registry.h"
#include "startup_entry.h"

#include <QCoreApplication>
#include <QDir>

namespace {

// The message is chosen by the operation word RunRegistry throws with. Anything but "open", "read"
// or "write" is worded as a failed deletion, so a new operation word needs its own branch here.
QString describe(const RunRegistryError& error) {
    const auto tr = [](const char* text) {
        return QCoreApplication::translate("StartupEntry", text);
    };
    // RunRegistry passes the path without its root key, so the root is put back for display.
    const QString key =
        QStringLiteral("HKEY_CURRENT_USER\\") + QString::fromStdWString(error.keyPath());
    QString pattern;
    if (error.operation() == "open") {
        pattern = tr("Não foi possível abrir a chave do registro %1 (erro %2).");
    } else if (error.operation() == "read") {
        pattern = tr("Não foi possível ler o registro em %1 (erro %2).");
    } else if (error.operation() == "write") {
        pattern = tr("Não foi possível gravar no registro em %1 (erro %2).");
    } else {
        pattern = tr("Não foi possível apagar do registro em %1 (erro %2).");
    }
    // The two-argument arg() fills both places in one pass, so a percent sign inside the key path
    // cannot be mistaken for a placeholder.
    return pattern.arg(key, QString::number(error.code()));
}

class WindowsStartupEntry : public StartupEntry {
public:
    // "C:/Apps/x.exe" becomes "C:\Apps\x.exe". inForce() compares text exactly, so writing and
    // checking must use this same form.
    explicit WindowsStartupEntry(const QString& executablePath)
        : m_registry(QDir::toNativeSeparators(executablePath).toStdWString()) {}

    void write() override {
        try {
            m_registry.write();
        } catch (const RunRegistryError& error) {
            throw Failure(describe(error));
        }
    }

    void remove() override {
        try {
            m_registry.remove();
        } catch (const RunRegistryError& error) {
            throw Failure(describe(error));
        }
    }

    bool inForce() override {
        try {
            return m_registry.inForce();
        } catch (const RunRegistryError& error) {
            throw Failure(describe(error));
        }
    }

private:
    RunRegistry m_registry;
};

}  // namespace

std::unique_ptr<StartupEntry> StartupEntry::createDefault(const QString& executablePath) {
    return std::make_unique<WindowsStartupEntry>(executablePath);
}
