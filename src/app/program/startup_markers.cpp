#include "startup_markers.h"

#include "auth_state.h"

#include <QQuickWindow>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

struct MarkerState {
    bool firstFrame = false;
    bool bootDone = false;
    bool signInShown = false;
    // The sign-in screen is on screen from the first frame whose scene was synchronised after
    // AuthState turned "signed out", not from the frame during which that happened.
    std::atomic<bool> signedOut = false;
    std::atomic<bool> syncedSignedOut = false;
};

}  // namespace

bool startupMarkersEnabled() {
    // Read once: the first marker comes before QCoreApplication exists.
    static const bool enabled = [] {
        const char* value = std::getenv("KOVALINTH_STARTUP_MARKERS");
        return value && std::strcmp(value, "1") == 0;
    }();
    return enabled;
}

void markStartupPhase(const char* phase) {
    if (!startupMarkersEnabled()) return;
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    const double ms = std::chrono::duration<double, std::milli>(now).count();
    // The processor time of the whole process so far (every thread), where the clock exists.
    const double cpuMs = double(std::clock()) * 1000.0 / CLOCKS_PER_SEC;
    std::fprintf(stdout, "%s %.3f %.3f\n", phase, ms, cpuMs);
    std::fflush(stdout);
}

void installStartupMarkers(QQuickWindow& window, AuthState& auth) {
    auto state = std::make_shared<MarkerState>();
    QObject::connect(&auth, &AuthState::changed, &window, [state, &auth] {
        if (!auth.ready()) return;
        if (!state->bootDone) {
            state->bootDone = true;
            markStartupPhase("boot-done");
        }
        if (!auth.isLoggedIn()) state->signedOut = true;
    });
    QObject::connect(
        &window, &QQuickWindow::beforeSynchronizing, &window,
        [state] {
            if (state->signedOut) state->syncedSignedOut = true;
        },
        Qt::DirectConnection);
    // Direct: stamped when the frame is out, whichever thread renders and however busy the
    // user-interface thread is.
    QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [state] {
        if (!state->firstFrame) {
            state->firstFrame = true;
            markStartupPhase("first-frame");
        }
        if (!state->signInShown && state->syncedSignedOut) {
            state->signInShown = true;
            markStartupPhase("signin-shown");
        }
    }, Qt::DirectConnection);
}
