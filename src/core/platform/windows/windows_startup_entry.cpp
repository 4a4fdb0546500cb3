// StartupEntry on Windows: the Qt-facing side of RunRegistry.

#include "errors.h"
#include "run_registry.h"
#include "startup_entry.h"

#include <QDir>

namespace {

QString describe(const RunRegistryError& error) {
    const QString key =
        QStringLiteral("HKEY_CURRENT_USER\\") + QString::fromStdWString(error.keyPath());
    QString action;
    if (error.operation() == "open") {
        action = QStringLiteral("Não foi possível abrir a chave do registro ");
    } else if (error.operation() == "read") {
        action = QStringLiteral("Não foi possível ler o registro em ");
    } else if (error.operation() == "write") {
        action = QStringLiteral("Não foi possível gravar no registro em ");
    } else {
        action = QStringLiteral("Não foi possível apagar do registro em ");
    }
    return action + key + QStringLiteral(" (erro ") + QString::number(error.code()) +
           QLatin1Char(')');
}

class WindowsStartupEntry : public StartupEntry {
public:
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
