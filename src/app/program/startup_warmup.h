#pragma once
// Libraries that the boot and the sign-in screen would otherwise load on the user-interface
// thread, loaded on a pool thread while the boot page's first frame is drawn:
// - the image-format plugins: the first image that Qt Quick reads from a file (the sign-in
//   screen's logo) makes it list the image formats, which loads every one of them;
// - with the system keychain, what its first question needs (see keychain_presence.h).
// Started after the root is loaded, whose own plugins load on the type loader's thread: two
// threads loading libraries at once take turns. The plugins' objects belong to the main thread
// whichever thread loads them.

void warmUpInBackground(bool systemKeychain);
