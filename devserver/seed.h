#pragma once

#include "media_library.h"
#include "options.h"
#include "store.h"

// The seeded company of the demo: five attendants, sectors, connections and tickets in every
// status, with conversations that show every kind of message the client draws.
//
// The demo account is public: the server prints it at start and the README names it.
inline constexpr const char* kDemoEmail = "ana.lima@demo.test";
inline constexpr const char* kDemoPassword = "demo1234";
// The other attendants sign in with the same password (e.g. bruno.costa@demo.test).

// Fills the empty store; `options.tickets` and `options.messages` scale it up. Generated media
// go into `media`. Throws std::runtime_error when a media file cannot be written.
void seedCompany(Store& store, MediaLibrary& media, const Options& options);
