#include "startup_markers.h"

#include "auth_state.h"

#include <QQuickWindow>

#include <atomic>
#include <cstdio>

namespace {

void mark(const char* what) {
    std::fprintf(stdout, "%s\n", what);
    std::fflush(stdout);
}

struct MarkerState {
    bool firstFrame = false;
    bool signInShown = false;
    // The sign-in screen is on screen from the first frame whose scene was synchronised after
    // AuthState turned "signed out", not from the frame during which that happened.
    std::atomic<bool> signedOut = false;
    std::atomic<bool> syncedSignedOut = false;
};

}  // namespace

void installStartupMarkers(QQuickWindow& window, AuthState& auth) {
    auto state = std::make_shared<MarkerState>();
    QObject::connect(&auth, &AuthState::changed, &window, [state, &auth] {
        if (auth.ready() && !auth.isLoggedIn()) state->signedOut = true;
    });
    QObject::connect(
        &window, &QQuickWindow::beforeSynchronizing, &window,
        [state] {
            if (state->signedOut) state->syncedSignedOut = true;
        },
        Qt::DirectConnection);
    QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [state] {
        if (!state->firstFrame) {
            state->firstFrame = true;
            mark("first-frame");
        }
        if (!state->signInShown && state->syncedSignedOut) {
            state->signInShown = true;
            mark("signin-shown");
        }
    });
}
