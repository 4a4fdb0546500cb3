#pragma once
// At every start the start-with-desktop entry is brought in line with the stored choice: written
// when the choice is absent (first run) or true, removed when false. An entry an earlier version
// wrote under another name is adopted first, so that choice applies to it too. Failures of the
// preference store or the entry are swallowed: start-up goes on without a message.

class Preferences;
class StartupEntry;

void reconcileStartupEntry(Preferences& preferences, StartupEntry& entry) noexcept;
