#pragma once
// Libraries that the boot and the sign-in screen would otherwise load on the user-interface
// thread, loaded on a pool thread from the boot page's first frame on, while the boot runs and
// the sign-in screen's type loads:
// - with the system keychain, what its first question needs (see keychain_presence.h);
// - the image-format plugins: the first image that Qt Quick reads from a file (the sign-in
//   screen's logo) makes it list the image formats, which loads every one of them.
// Not before that frame: loading them then competes with it and delays it. The plugins' objects
// belong to the main thread whichever thread loads them.

class QQuickWindow;

// Starts the loading once, when `window` has shown its first frame.
void warmUpAfterFirstFrame(QQuickWindow& window, bool systemKeychain);
