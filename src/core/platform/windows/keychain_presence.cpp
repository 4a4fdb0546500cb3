// The Windows Credential Manager is always there.

#include "keychain_presence.h"

QCoro::Task<bool> systemKeychainPresent() { co_return true; }
