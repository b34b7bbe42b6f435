#pragma once
// A small canvas for the pictures the host hands over: 24-bit BMP file images.

#include <QByteArray>
#include <cstdint>
#include <string_view>
#include <vector>

namespace tarvex::host {

/// A white RGB canvas with lines and a small built-in pixel font, saved as a BMP file image.
class BmpPainter {
public:
    BmpPainter(int width, int height);
    int width() const { return width_; }
    int height() const { return height_; }
    void pixel(int x, int y, std::uint32_t rgb);
    void line(int x0, int y0, int x1, int y1, std::uint32_t rgb);
    /// Text in the 5x7 font (digits, ".", ",", "-", space and the letters of "Time, min" and "mV"),
    /// left to right from (x, y) as its top-left corner, or bottom to top when `vertical`; `scale`
    /// draws every dot as a square of that many pixels.
    void text(int x, int y, std::string_view text, std::uint32_t rgb, bool vertical = false, int scale = 1);
    static int textWidth(std::string_view text, int scale = 1) {
        return static_cast<int>(text.size()) * 6 * scale;
    }
    /// The canvas as a BMP file (bottom-up rows padded to four bytes).
    QByteArray bmp() const;

private:
    int width_;
    int height_;
    std::vector<std::uint32_t> rgb_;
};

} // namespace tarvex::host
