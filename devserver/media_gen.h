#pragma once

#include <cstdint>
#include <string>

// The files of the seeded conversations, drawn at start so the demo needs no asset on disk:
// pictures (a gradient with a few shapes, no text, so no font is needed), a short tone and a
// one-page PDF.

// "PNG" or "JPEG" bytes of a width x height picture in the palette picked by `variant`.
[[nodiscard]] std::string generatePicture(int width, int height, int variant, const char* format);
// A mono 8 kHz WAV tone of the given length.
[[nodiscard]] std::string generateTone(int milliseconds, int frequencyHz);
// A valid single-page PDF that shows `line`, which must be plain ASCII.
[[nodiscard]] std::string generatePdf(const std::string& line);
