#pragma once
// Start-up markers for the start-up benchmark: with KOVALINTH_STARTUP_MARKERS=1 the program
// prints "first-frame" after the window's first frame and "signin-shown" after the first frame
// that shows the sign-in screen, each on a line of its own, flushed at once.

class AuthState;
class QQuickWindow;

void installStartupMarkers(QQuickWindow& window, AuthState& auth);
