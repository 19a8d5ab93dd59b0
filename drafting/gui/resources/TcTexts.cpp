// The resource library of the drafting controls: the flag, option, arrow and
// border pictures and the texts they ask for by number. Each picture is drawn
// here on a small grid and handed out as a 24-bit BMP file image, made once
// on first use.
#include <cstdint>
#include <cstdlib>
#include <map>
#include <vector>

#include "dvplatform/DvResource.h"
#include "tctexts/tctexts_export.h"

namespace {

using Px = std::uint32_t; // 0xRRGGBB

constexpr Px kWhite = 0xFFFFFF;
constexpr Px kGrey = 0xC0C0C0; // the see-through colour of most strips
constexpr Px kInk = 0x000000;
constexpr Px kDark = 0x808080;
constexpr Px kYellow = 0xF0D020;
constexpr Px kBlue = 0x3060D0;
constexpr Px kRed = 0xC02020;

// A canvas of w by h pixels, stored row by row from the top. The end coordinates of lines, boxes
// and fills are inclusive, so HLine(0, 6, ...) sets seven pixels.
class Strip {
public:
    Strip(int w, int h, Px background)
        : w_(w), h_(h), px_(static_cast<size_t>(w * h), background) {}
    // Points outside the canvas are dropped. The other drawing methods all end here, so a shape
    // may overhang an edge without writing past px_.
    void Set(int x, int y, Px c) {
        if (x >= 0 && y >= 0 && x < w_ && y < h_)
            px_[static_cast<size_t>(y * w_ + x)] = c;
    }
    void HLine(int x0, int x1, int y, Px c) {
        for (int x = x0; x <= x1; ++x)
            Set(x, y, c);
    }
    void VLine(int x, int y0, int y1, Px c) {
        for (int y = y0; y <= y1; ++y)
            Set(x, y, c);
    }
    void Box(int x0, int y0, int x1, int y1, Px c) {
        HLine(x0, x1, y0, c);
        HLine(x0, x1, y1, c);
        VLine(x0, y0, y1, c);
        VLine(x1, y0, y1, c);
    }
    void Fill(int x0, int y0, int x1, int y1, Px c) {
        for (int y = y0; y <= y1; ++y)
            HLine(x0, x1, y, c);
    }
    // A disc (filled) or ring of radius r round (cx, cy).
    void Disc(int cx, int cy, int r, Px c, bool filled) {
        for (int y = -r; y <= r; ++y)
            for (int x = -r; x <= r; ++x) {
                // Squared distances avoid roots. A ring takes what lies beyond radius r - 1: for r
                // = 5 that is 16 < d <= 25, so (5, 0) is drawn and (4, 0) is not.
                const int d = x * x + y * y;
                if (filled ? d <= r * r : (d <= r * r && d > (r - 1) * (r - 1)))
                    Set(cx + x, cy + y, c);
            }
    }

    // Writes the 14-byte file header, the 40-byte info header and then the pixels. BMP rows are
    // padded to a multiple of four bytes: the 7 pixel wide arrow needs 21 bytes, so row is 24 and
    // the whole image 54 + 4 * 24 = 150 bytes.
    std::vector<std::uint8_t> Bmp() const {
        const int row = (w_ * 3 + 3) / 4 * 4;
        const std::uint32_t size = 54 + static_cast<std::uint32_t>(row * h_);
        std::vector<std::uint8_t> b(size, 0);
        auto put32 = [&b](size_t at, std::uint32_t v) {
            for (int i = 0; i < 4; ++i)
                b[at + static_cast<size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
        };
        b[0] = 'B';
        b[1] = 'M';
        put32(2, size);
        put32(10, 54);
        put32(14, 40);
        put32(18, static_cast<std::uint32_t>(w_));
        put32(22, static_cast<std::uint32_t>(h_));
        // One plane, 24 bits per pixel. The fields not written here, such as the compression, rely
        // on the buffer being zeroed.
        b[26] = 1;
        b[28] = 24;
        put32(34, static_cast<std::uint32_t>(row * h_));
        for (int y = 0; y < h_; ++y)
            for (int x = 0; x < w_; ++x) {
                const Px c = px_[static_cast<size_t>(y * w_ + x)];
                // A positive height means the rows are stored bottom up, so the top row goes last:
                // for the arrow, y = 0 starts at 54 + 3 * 24 = 126.
                const size_t at = 54 + static_cast<size_t>((h_ - 1 - y) * row + x * 3);
                // The file wants blue, green, red, while Px holds red in its high byte.
                b[at] = static_cast<std::uint8_t>(c);
                b[at + 1] = static_cast<std::uint8_t>(c >> 8);
                b[at + 2] = static_cast<std::uint8_t>(c >> 16);
            }
        return b;
    }

private:
    int w_;
    int h_;
    std::vector<Px> px_;
};

// Flags of the layer rows, on and off: shown (a lit bulb), thawed (a sun),
// unlocked (an open lock).
Strip LayerFlags() {
    // Six cells of 16 pixels; cell k starts at x = 16 * k, with the on picture of each pair before
    // the off one.
    Strip s(96, 16, kWhite);
    s.Disc(8, 7, 5, kYellow, true);
    s.Disc(8, 7, 5, kInk, false);
    s.Fill(6, 12, 10, 14, kDark);
    s.Disc(24, 7, 5, kDark, false);
    s.Fill(22, 12, 26, 14, kDark);
    s.Disc(40, 8, 4, kYellow, true);
    for (int i = 0; i < 16; i += 3) {
        s.Set(32 + i, 8, kRed);
        s.Set(40, i, kRed);
    }
    s.Disc(56, 8, 5, kBlue, false);
    s.HLine(50, 62, 8, kBlue);
    s.VLine(56, 2, 14, kBlue);
    s.Fill(67, 8, 76, 14, kYellow);
    s.Box(67, 8, 76, 14, kInk);
    s.Box(69, 3, 73, 8, kInk);
    // Breaks the outline where the shackle's right foot meets the body, which makes the lock look
    // open. It must follow both boxes, since each puts ink on this pixel.
    s.Set(73, 8, kYellow);
    s.Fill(83, 8, 92, 14, kDark);
    s.Box(83, 8, 92, 14, kInk);
    s.Box(85, 3, 90, 8, kInk);
    return s;
}

// Check box off and on, radio button off and on.
Strip OptionImages() {
    Strip s(64, 16, kGrey);
    for (int k = 0; k < 2; ++k) {
        const int x = 16 * k;
        s.Fill(x + 2, 2, x + 13, 13, kWhite);
        s.Box(x + 2, 2, x + 13, 13, kInk);
    }
    // The tick, two pixels thick: down from (20, 7) to (23, 10), then up two rows a column from
    // (24, 10) to (27, 4).
    for (int i = 0; i < 4; ++i) {
        s.Set(16 + 4 + i, 7 + i, kInk);
        s.Set(16 + 4 + i, 8 + i, kInk);
        s.Set(16 + 8 + i, 10 - 2 * i, kInk);
        s.Set(16 + 8 + i, 9 - 2 * i, kInk);
    }
    for (int k = 2; k < 4; ++k) {
        s.Disc(16 * k + 8, 8, 6, kWhite, true);
        s.Disc(16 * k + 8, 8, 6, kInk, false);
    }
    // The dot goes to the last cell alone, whose centre is 16 * 3 + 8 = 56.
    s.Disc(56, 8, 2, kInk, true);
    return s;
}

// A triangle pointing down, its rows 7, 5, 3 and 1 pixels wide.
Strip Arrow() {
    Strip s(7, 4, kGrey);
    for (int i = 0; i < 4; ++i)
        s.HLine(i, 6 - i, i, kInk);
    return s;
}

// The ten border combinations in the order of the border picker's table.
Strip BorderImages() {
    // The bits are those of the PN_BORDER_ constants: 0x3000F is all four sides and both inside
    // lines, 0 leaves just the faint grid.
    const std::uint32_t styles[10] = {0x0000F, 0x00001, 0x00002, 0x00004, 0x00008,
                                      0x3000F, 0x30000, 0x10000, 0x20000, 0x00000};
    Strip s(160, 16, kGrey);
    for (int k = 0; k < 10; ++k) {
        // A 14 pixel square with a one pixel margin in its cell: for k = 1 it spans x 17 to 30 and
        // y 1 to 14.
        const int x0 = 16 * k + 1;
        const int x1 = x0 + 13;
        // The cell grid faintly, then the chosen lines in ink.
        for (int i = 0; i <= 13; i += 2) {
            s.Set(x0 + i, 1, kDark);
            s.Set(x0 + i, 14, kDark);
            s.Set(x0, 1 + i, kDark);
            s.Set(x1, 1 + i, kDark);
            s.Set(x0 + i, 7, kDark);
            s.Set(x0 + 7, 1 + i, kDark);
        }
        // The ink lines run over the dots drawn above, so this part has to come second.
        const std::uint32_t st = styles[k];
        if (st & 0x1)
            s.HLine(x0, x1, 1, kInk);
        if (st & 0x2)
            s.HLine(x0, x1, 14, kInk);
        if (st & 0x4)
            s.VLine(x0, 1, 14, kInk);
        if (st & 0x8)
            s.VLine(x1, 1, 14, kInk);
        if (st & 0x10000)
            s.HLine(x0, x1, 7, kInk);
        if (st & 0x20000)
            s.VLine(x0 + 7, 1, 14, kInk);
    }
    return s;
}

const std::map<std::uint32_t, std::vector<std::uint8_t>>& Bitmaps() {
    // The map is const and lives until the program ends, so pointers into its vectors stay valid
    // for callers of DvBitmap.
    static const std::map<std::uint32_t, std::vector<std::uint8_t>> all = {
        {261, LayerFlags().Bmp()},
        {284, OptionImages().Bmp()},
        {287, Arrow().Bmp()},
        {288, BorderImages().Bmp()},
    };
    return all;
}

const dvp::StringResource kStrings[] = {
    {16893, "Do you want to close the command input bar?"},
};

} // namespace

// An unknown id gives null and a size of 0. The bytes stay owned by this library, and size may be
// null when the caller does not need it.
extern "C" TCTEXTS_EXPORT const std::uint8_t* DvBitmap(std::uint32_t id, std::uint32_t* size) {
    const auto& all = Bitmaps();
    auto it = all.find(id);
    if (size)
        *size = it == all.end() ? 0 : static_cast<std::uint32_t>(it->second.size());
    return it == all.end() ? nullptr : it->second.data();
}

// The count follows from the array, so a new text needs no more than its row in kStrings.
extern "C" TCTEXTS_EXPORT const dvp::StringResource* DvStringTable(std::uint32_t* count) {
    if (count)
        *count = static_cast<std::uint32_t>(sizeof kStrings / sizeof kStrings[0]);
    return kStrings;
}
