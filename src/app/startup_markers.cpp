#include "startup_markers.h"

#include "auth_state.h"

#include <QQuickWindow>

#include <cstdio>

namespace {
void mark(const char* what) {
    std::fprintf(stdout, "%s\n", what);
    std::fflush(stdout);
}
}  // namespace

void installStartupMarkers(QQuickWindow& window, AuthState& auth) {
    auto firstFrame = std::make_shared<bool>(false);
    auto signInShown = std::make_shared<bool>(false);
    QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [=, &auth] {
        if (!*firstFrame) {
            *firstFrame = true;
            mark("first-frame");
        }
        // The frame after the state turned "signed out" is the first that draws the sign-in
        // screen.
        if (!*signInShown && auth.ready() && !auth.isLoggedIn()) {
            *signInShown = true;
            mark("signin-shown");
        }
    });
}
