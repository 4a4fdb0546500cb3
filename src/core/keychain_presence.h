#pragma once
// Whether a system keychain is there to be asked at all. A keychain that is absent is not an
// error: the token then lives in the private file. Only a keychain that is there and refuses is.
//
// Windows: always (the Credential Manager is part of the system).
// Linux: the session bus has a keychain service that QtKeychain can talk to, running or
// activatable on demand (see platform/linux/keychain_bus.h). No session bus: no keychain.
// Asks the bus without blocking the event loop; a few bus round trips, no keychain traffic.

#include <QCoroTask>

QCoro::Task<bool> systemKeychainPresent();

// Whether the system keychain still holds an entry of `service` and `key` that is locked, and so
// out of reach of a removal: the Secret Service skips locked items when it deletes by attributes
// and reports success. Windows: never (the Credential Manager has no locked state).
QCoro::Task<bool> keychainEntryLocked(QString service, QString key);
