/*
 * Keeps an RGB canvas as one 32-bit 0xRRGGBB value per pixel, stored row by row from the top and
 * starting white, and offers pixels, lines and text in a built-in 5x7 dot font. It can write the
 * canvas as an uncompressed 24-bit BMP file image. Every drawing call goes through pixel(), which
 * drops points outside the canvas, so callers may draw shapes that run partly off it. bmp() only
 * reads the buffer and may be called at any point.
 */
#include "BmpPainter.h"

#include <QJsonArray>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace tarvex::host {

namespace {

struct Glyph {
    char c;
    std::uint8_t rows[7]; // five columns each, bit 4 leftmost
};

constexpr Glyph kFont[] = {
    {'0', {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}}, {'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'2', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}}, {'3', {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}},
    {'4', {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}}, {'5', {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}},
    {'6', {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}}, {'7', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}},
    {'8', {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}}, {'9', {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}},
    {'.', {0x00, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x0C}}, {'-', {0x00, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00}},
    {' ', {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}}, {'m', {0x00, 0x00, 0x1A, 0x15, 0x15, 0x11, 0x11}},
    {'i', {0x04, 0x00, 0x0C, 0x04, 0x04, 0x04, 0x0E}}, {'n', {0x00, 0x00, 0x16, 0x19, 0x11, 0x11, 0x11}},
    {'V', {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04}}, {'T', {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}},
    {'e', {0x00, 0x00, 0x0E, 0x11, 0x1F, 0x10, 0x0E}}, {',', {0x00, 0x00, 0x00, 0x00, 0x0C, 0x04, 0x08}},
};

// A linear search over kFont that returns nullptr for a character without a glyph. text() then
// leaves that character's cell blank, because each cell's position depends only on its index.
const Glyph* glyph(char c) {
    for (const Glyph& g : kFont)
        if (g.c == c)
            return &g;
    return nullptr;
}

// Writes the low `bytes` bytes of value, least significant first, as the BMP headers require; for
// example 54 with 4 bytes gives 36 00 00 00.
void putLE(QByteArray& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.append(static_cast<char>((value >> (8 * i)) & 0xFF));
}

} // namespace

// Both sizes are at least 1, so the buffer and the image are never empty; every pixel starts at
// 0xFFFFFF, which is white.
BmpPainter::BmpPainter(int width, int height)
    : width_(std::max(width, 1)), height_(std::max(height, 1)),
      rgb_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), 0xFFFFFF) {}

void BmpPainter::pixel(int x, int y, std::uint32_t rgb) {
    if (x >= 0 && y >= 0 && x < width_ && y < height_)
        rgb_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)] =
            rgb;
}

// Integer Bresenham line: err tracks dx + dy with dy negative, and each step moves in x, in y or
// in both. This works in every octant and includes both end points; equal end points draw a single
// pixel.
void BmpPainter::line(int x0, int y0, int x1, int y1, std::uint32_t rgb) {
    const int dx = std::abs(x1 - x0);
    const int dy = -std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1;
    const int sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        pixel(x0, y0, rgb);
        if (x0 == x1 && y0 == y1)
            break;
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
}

void BmpPainter::text(int x, int y, std::string_view text, std::uint32_t rgb, bool vertical, int scale) {
    scale = std::max(scale, 1);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const Glyph* g = glyph(text[i]);
        if (!g)
            continue;
        // Each character takes 6 columns (5 dots and a 1-dot gap) times scale, matching textWidth;
        // for example, at scale 2 the third character starts 24 pixels from x.
        const int advance = static_cast<int>(i) * 6 * scale;
        for (int row = 0; row < 7; ++row)
            for (int col = 0; col < 5; ++col) {
                // Bit 4 (0x10) is the leftmost column, so column col tests 0x10 >> col.
                if (!(g->rows[row] & (0x10 >> col)))
                    continue;
                for (int dy = 0; dy < scale; ++dy)
                    for (int dx = 0; dx < scale; ++dx) {
                        if (vertical) // turned a quarter to the left: reads from bottom to top
                            pixel(x + row * scale + dy, y - advance - col * scale - dx, rgb);
                        else
                            pixel(x + advance + col * scale + dx, y + row * scale + dy, rgb);
                    }
            }
    }
}

QByteArray BmpPainter::bmp() const {
    // Each BMP row is padded to a multiple of four bytes; for example, width 5 gives 15 bytes,
    // rounded up to 16.
    const int rowBytes = (width_ * 3 + 3) / 4 * 4;
    const std::uint32_t imageSize = static_cast<std::uint32_t>(rowBytes * height_);
    QByteArray out;
    out.reserve(static_cast<qsizetype>(54 + imageSize));
    out.append("BM", 2);
    // A 14-byte file header (type, total size, reserved, pixel data offset) is followed by a
    // 40-byte info header, which is why the pixel data starts at offset 54.
    putLE(out, 54 + imageSize, 4);
    putLE(out, 0, 4);
    putLE(out, 54, 4);
    putLE(out, 40, 4);
    putLE(out, static_cast<std::uint32_t>(width_), 4);
    // A positive height marks a bottom-up bitmap, which is why the loop below writes the last
    // canvas row first.
    putLE(out, static_cast<std::uint32_t>(height_), 4);
    putLE(out, 1, 2);
    putLE(out, 24, 2);
    // Compression 0 means uncompressed; the image size, the resolution and zero palette counts
    // follow.
    putLE(out, 0, 4);
    putLE(out, imageSize, 4);
    putLE(out, 2835, 4); // 72 dots per inch
    putLE(out, 2835, 4);
    putLE(out, 0, 4);
    putLE(out, 0, 4);
    for (int y = height_ - 1; y >= 0; --y) {
        for (int x = 0; x < width_; ++x) {
            const std::uint32_t c = rgb_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                                         static_cast<std::size_t>(x)];
            // Pixels are stored blue, green, red, so the low byte of 0xRRGGBB goes first.
            out.append(static_cast<char>(c & 0xFF));
            out.append(static_cast<char>((c >> 8) & 0xFF));
            out.append(static_cast<char>((c >> 16) & 0xFF));
        }
        for (int pad = width_ * 3; pad < rowBytes; ++pad)
            out.append('\0');
    }
    return out;
}

} // namespace tarvex::host
