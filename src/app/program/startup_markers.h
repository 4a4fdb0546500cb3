#pragma once
// Start-up markers for the start-up benchmark. With KOVALINTH_STARTUP_MARKERS=1 the program
// prints one line per phase of its start, "<phase> <ms> <cpu ms>", flushed at once, where <ms>
// is the steady clock's reading in milliseconds (the benchmark reads the same clock when it
// launches the process, so the difference is the time since launch) and <cpu ms> the processor
// time the process has used so far. The phases, in order: "main",
// "application" (toolkit up), "context" (program objects built), "engine" (QML engine built),
// "root-loaded" (root view created), "first-frame" (first frame drawn), "boot-done" (AuthState
// ready) and "signin-shown" (the first frame that shows the sign-in screen).

class AuthState;
class QQuickWindow;

[[nodiscard]] bool startupMarkersEnabled();
// Prints the phase's line when markers are enabled; nothing otherwise.
void markStartupPhase(const char* phase);
void installStartupMarkers(QQuickWindow& window, AuthState& auth);
