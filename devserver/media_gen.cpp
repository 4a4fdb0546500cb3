/*
 * Builds small PNG or JPEG pictures, WAV tones and PDF pages in memory and returns their bytes as
 * strings. The generators share no mutable state and depend on nothing but their arguments, so
 * equal arguments describe the same picture, tone or page. Pictures are computed pixel by pixel
 * and encoded by Qt, while the WAV and PDF structures are written by hand, which makes the sizes
 * and offsets in them part of what must stay consistent.
 */
#include "media_gen.h"

#include <QBuffer>
#include <QImage>

#include <cmath>
#include <cstdio>
#include <vector>

std::string generatePicture(int width, int height, int variant, const char* format) {
    static const QRgb palettes[][2] = {
        {qRgb(7, 94, 84), qRgb(37, 211, 102)},
        {qRgb(245, 124, 0), qRgb(255, 213, 79)},
        {qRgb(48, 63, 159), qRgb(129, 212, 250)},
        {qRgb(173, 20, 87), qRgb(244, 143, 177)},
    };
    // Variants wrap around, so 5 picks palette 1. The remainder of a negative number is negative
    // in C++, so `variant` must be zero or more.
    const auto& pal = palettes[variant % 4];
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            // The blend runs along the diagonal, from 0 at the top left to just under 1 at the
            // bottom right: in a 4 x 4 picture the last pixel gets 6 / 8 = 0.75.
            const double t = double(x + y) / double(width + height);
            const int r = int(qRed(pal[0]) * (1 - t) + qRed(pal[1]) * t);
            const int g = int(qGreen(pal[0]) * (1 - t) + qGreen(pal[1]) * t);
            const int b = int(qBlue(pal[0]) * (1 - t) + qBlue(pal[1]) * t);
            // A sun and a hill, so the picture reads as a photo at a glance.
            const double dx = x - width * 0.7, dy = y - height * 0.3;
            const bool sun = dx * dx + dy * dy < (height * 0.12) * (height * 0.12);
            // y grows downwards, so the hill fills what lies below one full sine wave. At height
            // 100 its edge is at row 65 on the left, sinks to 75 at a quarter of the width and
            // rises to 55 at three quarters.
            const bool hill = y > height * 0.65 + std::sin(x * 6.28 / width) * height * 0.1;
            if (sun)
                line[x] = qRgb(255, 244, 200);
            else if (hill)
                line[x] = qRgb(r / 2, g / 2 + 40, b / 2);
            else
                line[x] = qRgb(r, g, b);
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, 85);
    return bytes.toStdString();
}

// Lowest byte first, as WAV wants whatever the host's byte order: 8000 (0x1F40) in 4 bytes becomes
// 40 1F 00 00.
static void putLe(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out += char((value >> (8 * i)) & 0xFF);
}

std::string generateTone(int milliseconds, int frequencyHz) {
    const std::uint32_t rate = 8000;
    // 500 ms give 4000 samples. The product is computed in 32 bits, so the length must stay at or
    // below 536870 ms.
    const std::uint32_t samples = rate * std::uint32_t(milliseconds) / 1000;
    std::string out = "RIFF";
    // The RIFF size leaves out its own 8-byte header: 4 bytes of "WAVE", 24 of the format chunk
    // and 8 of the data header make 36, plus 2 bytes per sample.
    putLe(out, 36 + samples * 2, 4);
    out += "WAVEfmt ";
    putLe(out, 16, 4);
    putLe(out, 1, 2);  // PCM
    putLe(out, 1, 2);  // mono
    putLe(out, rate, 4);
    putLe(out, rate * 2, 4);
    putLe(out, 2, 2);
    putLe(out, 16, 2);
    out += "data";
    putLe(out, samples * 2, 4);
    for (std::uint32_t i = 0; i < samples; ++i) {
        const double v = std::sin(2 * M_PI * frequencyHz * i / rate) * 8000;
        // The cast to 16 bits comes first so that negative samples keep their two's complement
        // form: -1 widens to 0xFFFFFFFF and is written as FF FF.
        putLe(out, std::uint32_t(std::int16_t(v)) & 0xFFFF, 2);
    }
    return out;
}

std::string generatePdf(const std::string& line) {
    // The text lands unescaped inside a PDF string, where a backslash or an unpaired parenthesis
    // has a meaning of its own, so `line` must hold neither.
    const std::string stream = "BT /F1 18 Tf 72 720 Td (" + line + ") Tj ET";
    const std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R "
        "/Resources << /Font << /F1 5 0 R >> >> >>",
        "<< /Length " + std::to_string(stream.size()) + " >>\nstream\n" + stream + "\nendstream",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
    };
    std::string out = "%PDF-1.4\n";
    std::vector<std::size_t> offsets;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        // The offset is taken before the object is written, as the table must point at its "N 0
        // obj" line; the first is 9, the length of the header. Objects are numbered by position,
        // so reordering the list breaks references such as "2 0 R".
        offsets.push_back(out.size());
        out += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const std::size_t xref = out.size();
    out += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (const std::size_t offset : offsets) {
        char entry[32];
        // A cross-reference entry must be exactly 20 bytes, which is why a blank stands before the
        // line break: 10 digits, blank, 5 digits, blank, "n", blank, newline.
        std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offset);
        out += entry;
    }
    out += "trailer\n<< /Size " + std::to_string(objects.size() + 1) +
           " /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    return out;
}
