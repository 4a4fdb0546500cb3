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
