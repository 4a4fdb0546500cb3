// The Windows Credential Manager is always there, and has no locked entries.

#include "keychain_presence.h"

QCoro::Task<bool> systemKeychainPresent() { co_return true; }

QCoro::Task<bool> keychainEntryLocked(QString, QString) { co_return false; }

