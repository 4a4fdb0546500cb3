#pragma once
// The image-format plugins, which the sign-in screen would otherwise load on the user-interface
// thread, loaded on a pool thread from the boot page's first frame on, while the boot runs and
// the sign-in screen's type loads: the first image that Qt Quick reads from a file (the sign-in
// screen's logo) makes it list the image formats, which loads every one of them. Not before that
// frame: loading them then competes with it and delays it. The plugins' objects belong to the
// main thread whichever thread loads them. (The keychain's library loads on the keychain's own
// thread, see threaded_keychain.h.)

class QQuickWindow;

// Starts the loading once, when `window` has shown its first frame.
void warmUpAfterFirstFrame(QQuickWindow& window);
