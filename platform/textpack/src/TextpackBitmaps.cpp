// The bitmaps of the resource library: tool-bar strips, palette strips,
// button faces and the logo animation. Each is drawn here from a few lines
// and circles on a 16 × 16 grid and handed out as a 24-bit BMP file image,
// made once on first use.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

#include "textpack/textpack_export.h"

namespace {

using Px = std::uint32_t; // 0xRRGGBB

// Near black but not kBlack, so outlines stay visible on strips whose see-through colour is
// kBlack.
constexpr Px kInk = 0x202020;
constexpr Px kBlue = 0x2458B8;
constexpr Px kSky = 0x9CC0EC;
constexpr Px kRed = 0xC82828;
constexpr Px kGreen = 0x2A8C3C;
constexpr Px kYellow = 0xF0C850;
constexpr Px kGrey = 0x808080;
constexpr Px kLight = 0xE4E4E4;
constexpr Px kWhite = 0xFFFFFF;
constexpr Px kOrange = 0xE07820;

// The see-through colours the image lists are made with.
constexpr Px kBlack = 0x000000;
constexpr Px kMagenta = 0xFF00FF;
// The face of a button (no mask): light grey.
constexpr Px kFace = 0xC0C0C0;
// Paints over what a picture wants gone; it becomes the strip's background.
constexpr Px kWipe = 0xFFFFFE;

struct Pt {
    int x;
    int y;
};

// A strip of pixels, stored row by row from the top. Every drawing method ends in Set(), which
// shifts by the origin and clips to one 16 × 16 cell, so pictures work in cell coordinates. At(),
// Replace(), Lighten() and Bmp() ignore the origin and see the whole strip.
class Canvas {
public:
    Canvas(int w, int h, Px background) : w_(w), h_(h), px_(static_cast<size_t>(w * h), background) {}

    int Width() const { return w_; }
    int Height() const { return h_; }
    // Takes strip coordinates and checks no bounds; the caller stays within the width and height.
    Px At(int x, int y) const { return px_[static_cast<size_t>(y * w_ + x)]; }

    // Drawing happens in the cell whose top left is the origin.
    void SetOrigin(int x, int y) {
        ox_ = x;
        oy_ = y;
    }

    void Set(int x, int y, Px c) {
        x += ox_;
        y += oy_;
        // Clipping to the cell keeps a picture from spilling into its neighbour. With the origin
        // at 22, x = 16 becomes 38, which is not below 22 + 16, so the pixel is dropped. The
        // remaining tests keep the index inside the buffer.
        if (x >= ox_ && y >= oy_ && x < ox_ + 16 && y < oy_ + 16 && x < w_ && y < h_ && x >= 0 &&
            y >= 0)
            px_[static_cast<size_t>(y * w_ + x)] = c;
    }
    // Right and bottom excluded.
    void Fill(int l, int t, int r, int b, Px c) {
        for (int y = t; y < b; ++y)
            for (int x = l; x < r; ++x)
                Set(x, y, c);
    }
    void Frame(int l, int t, int r, int b, Px c) {
        // Line() includes both ends while r and b are excluded, hence the - 1 on the right and
        // bottom sides.
        Line(l, t, r - 1, t, c);
        Line(l, b - 1, r - 1, b - 1, c);
        Line(l, t, l, b - 1, c);
        Line(r - 1, t, r - 1, b - 1, c);
    }
    void Box(int l, int t, int r, int b, Px fill, Px edge) {
        // The frame lies on the outermost pixels of the filled area, so it has to be drawn second.
        Fill(l, t, r, b, fill);
        Frame(l, t, r, b, edge);
    }
    // Both ends included; `width` 2 thickens it down and to the right.
    void Line(int x0, int y0, int x1, int y1, Px c, int width = 1, bool dashed = false) {
        // Bresenham's line for all directions: dy is held negative, and err tracks the distance
        // from the ideal line in whole numbers.
        int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
        int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
        int err = dx + dy;
        for (int step = 0;; ++step) {
            // Dashes are two steps on and two off: a dashed line from x = 2 to 13 paints 2, 3, 6,
            // 7, 10 and 11.
            if (!dashed || (step / 2) % 2 == 0)
                for (int i = 0; i < width; ++i)
                    for (int j = 0; j < width; ++j)
                        Set(x0 + i, y0 + j, c);
            // Tested after painting, so the last point is drawn and a line of zero length still
            // gives one dot.
            if (x0 == x1 && y0 == y1)
                break;
            // Doubled once before either test, because the first branch changes err. Both branches
            // may run, which makes a diagonal step: (0,0) to (2,1) paints (0,0), (1,1), (2,1).
            int e2 = 2 * err;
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
    void Lines(std::initializer_list<Pt> pts, Px c, int width = 1) {
        // Joins each point to the one before it; the path stays open, and a single point draws
        // nothing.
        const Pt* prev = nullptr;
        for (const Pt& p : pts) {
            if (prev)
                Line(prev->x, prev->y, p.x, p.y, c, width);
            prev = &p;
        }
    }
    // The ellipse in the box (right and bottom excluded): filled, or its
    // ring of the given thickness.
    void Ellipse(int l, int t, int r, int b, Px c, bool filled, int thickness = 1) {
        // The centre lies midway between the first and last pixel of the box. For 1 to 15 that is
        // 7.5 with radius 7, so the shape covers pixels 1 to 14.
        double cx = (l + r - 1) / 2.0, cy = (t + b - 1) / 2.0;
        double rx = (r - l) / 2.0, ry = (b - t) / 2.0;
        for (int y = t; y < b; ++y)
            for (int x = l; x < r; ++x) {
                double u = (x - cx) / rx, v = (y - cy) / ry;
                double d = u * u + v * v;
                if (d > 1.0)
                    continue;
                // A ring pixel is inside the outer ellipse and outside one smaller by the
                // thickness. In the box 1 to 15, row 7, x = 1 gives -6.5 / 6 and is painted, while
                // x = 2 gives -5.5 / 6 and is left out. The floor of 0.5 prevents a division by
                // zero when the thickness reaches the radius.
                double iu = (x - cx) / std::max(0.5, rx - thickness);
                double iv = (y - cy) / std::max(0.5, ry - thickness);
                if (filled || iu * iu + iv * iv > 1.0)
                    Set(x, y, c);
            }
    }
    // Filled by the even-odd rule at pixel centres.
    void Polygon(std::initializer_list<Pt> pts, Px fill, Px edge) {
        std::vector<Pt> v(pts);
        for (int y = 0; y < 16; ++y) {
            // Corners are whole numbers, so a scan line at a half never passes through one, and
            // each row crosses the closed outline an even number of times.
            double yc = y + 0.5;
            std::vector<double> xs;
            for (size_t i = 0; i < v.size(); ++i) {
                Pt a = v[i], b = v[(i + 1) % v.size()];
                // Skips edges that lie wholly above or below the scan line. Horizontal edges are
                // among them, so the division below never meets a zero height.
                if ((a.y <= yc) == (b.y <= yc))
                    continue;
                xs.push_back(a.x + (yc - a.y) * (b.x - a.x) / double(b.y - a.y));
            }
            std::sort(xs.begin(), xs.end());
            // Crossings are taken in pairs, from entry to exit. The triangle (8,0), (13,3), (8,6)
            // crosses row 1 at 8 and 10.5, which fills pixels 8, 9 and 10.
            for (size_t i = 0; i + 1 < xs.size(); i += 2)
                for (int x = 0; x < 16; ++x)
                    if (x + 0.5 >= xs[i] && x + 0.5 <= xs[i + 1])
                        Set(x, y, fill);
        }
        // The outline comes after the fill and runs through the corners themselves, so unlike
        // Box() a polygon includes its right and bottom coordinates.
        for (size_t i = 0; i < v.size(); ++i) {
            Pt a = v[i], b = v[(i + 1) % v.size()];
            Line(a.x, a.y, b.x, b.y, edge);
        }
    }

    void Replace(Px from, Px to) {
        // Matches the exact colour over the whole strip, whatever the origin is.
        for (Px& p : px_)
            if (p == from)
                p = to;
    }
    void Lighten(Px except) {
        // Moves each channel a quarter of the way to 255, rounded down: 0x24 becomes 36 + 219 / 4
        // = 90. kBlue, 0x2458B8, turns into 0x5A81C9.
        auto up = [](unsigned v) { return std::min(255u, v + (255 - v) / 4); };
        for (Px& p : px_)
            if (p != except)
                p = up(p >> 16 & 0xFF) << 16 | up(p >> 8 & 0xFF) << 8 | up(p & 0xFF);
    }

    std::vector<std::uint8_t> Bmp() const {
        // BMP rows are padded to a multiple of four bytes: 5 pixels take 15 bytes and are stored
        // as 16, while 16 pixels take exactly 48.
        const int row = (w_ * 3 + 3) / 4 * 4;
        const std::uint32_t image = static_cast<std::uint32_t>(row * h_);
        std::vector<std::uint8_t> out;
        auto u16 = [&out](unsigned v) {
            out.push_back(static_cast<std::uint8_t>(v));
            out.push_back(static_cast<std::uint8_t>(v >> 8));
        };
        auto u32 = [&u16](std::uint32_t v) {
            u16(v & 0xFFFF);
            u16(v >> 16);
        };
        // Written low byte first, this gives the letters BM that open a BMP file.
        u16(0x4D42);
        // The file size covers the 14-byte file header, the 40-byte info header and the pixels; a
        // 16 × 16 picture comes to 54 + 768 = 822 bytes.
        u32(14 + 40 + image);
        u32(0);
        // Offset of the first pixel byte: there is no colour table, so pixels follow the two
        // headers directly.
        u32(14 + 40);
        u32(40);
        u32(static_cast<std::uint32_t>(w_));
        // A positive height declares the rows bottom-up, which is why the pixel loop starts at the
        // last row. The two must change together.
        u32(static_cast<std::uint32_t>(h_));
        u16(1);
        u16(24);
        // Zero means uncompressed.
        u32(0);
        u32(image);
        // Horizontal and vertical resolution in pixels per metre, about 72 dots per inch.
        u32(2835);
        u32(2835);
        u32(0);
        u32(0);
        for (int y = h_ - 1; y >= 0; --y) {
            for (int x = 0; x < w_; ++x) {
                Px c = At(x, y);
                // BMP stores blue, green, red, so kRed (0xC82828) goes out as 28 28 C8.
                out.push_back(static_cast<std::uint8_t>(c));
                out.push_back(static_cast<std::uint8_t>(c >> 8));
                out.push_back(static_cast<std::uint8_t>(c >> 16));
            }
            for (int pad = w_ * 3; pad < row; ++pad)
                out.push_back(0);
        }
        return out;
    }

private:
    int w_;
    int h_;
    // Indexed as y * w_ + x; the size is fixed by the constructor.
    std::vector<Px> px_;
    // Top left of the current cell in strip coordinates, added by Set() alone.
    int ox_ = 0;
    int oy_ = 0;
};

using Icon = std::function<void(Canvas&)>;

// ---- pictures, each on the 16 × 16 grid ----

void Page(Canvas& c) {
    c.Polygon({{3, 1}, {10, 1}, {13, 4}, {13, 14}, {3, 14}}, kWhite, kInk);
    // The folded corner, drawn over the page's slanted edge.
    c.Lines({{10, 1}, {10, 4}, {13, 4}}, kInk);
}

void Folder(Canvas& c) {
    c.Polygon({{1, 3}, {6, 3}, {7, 5}, {14, 5}, {14, 13}, {1, 13}}, kYellow, kInk);
    c.Line(2, 6, 13, 6, kWhite);
}

void Printer(Canvas& c) {
    c.Box(4, 1, 12, 6, kWhite, kInk);
    c.Box(1, 6, 15, 12, kLight, kInk);
    // The lower sheet overlaps the body, so it is painted after it to look as if it came out of
    // the front.
    c.Box(4, 10, 12, 15, kWhite, kInk);
    c.Set(12, 8, kGreen);
    c.Set(13, 8, kGreen);
}

void WindowWith(Canvas& c, int panel) {
    c.Box(1, 2, 15, 14, kWhite, kInk);
    c.Fill(2, 3, 14, 5, kBlue);
    // Panel 0 shades a column at the left; any other value shades a band at the bottom with two
    // lines of text.
    if (panel == 0)
        c.Fill(2, 5, 6, 13, kSky);
    else {
        c.Fill(2, 9, 14, 13, kSky);
        c.Line(3, 10, 10, 10, kInk);
        c.Line(3, 12, 8, 12, kInk);
    }
}



// A circular arrow, clockwise when cw.
void TurnArrow(Canvas& c, bool cw) {
    // The ring is drawn whole, a gap is wiped at its top right or top left, and the head is placed
    // in the gap. The head overlaps the wiped area and so has to come last. Wiping uses kWipe
    // because a picture does not know its strip's background.
    c.Ellipse(2, 2, 14, 14, kBlue, false, 2);
    c.Fill(cw ? 9 : 2, 1, cw ? 14 : 7, 5, kWipe);
    if (cw)
        c.Polygon({{8, 0}, {13, 3}, {8, 6}}, kRed, kRed);
    else
        c.Polygon({{7, 0}, {2, 3}, {7, 6}}, kRed, kRed);
}

void Pencil(Canvas& c) {
    c.Polygon({{2, 11}, {11, 2}, {14, 5}, {5, 14}}, kYellow, kInk);
    c.Polygon({{2, 11}, {5, 14}, {1, 15}}, kRed, kInk);
    c.Line(11, 2, 14, 5, kGrey);
}

void Gear(Canvas& c) {
    for (int k = 0; k < 8; ++k) {
        double a = k * 3.14159265 / 4;
        // Eight teeth of 3 × 3 pixels stand 45 degrees apart around (7,7). For k = 1, 6 * cos is
        // 4.24, rounded to 4, which puts the tooth's centre at (11,11). The disc painted next
        // hides their inner parts.
        int x = 7 + static_cast<int>(std::lround(6 * std::cos(a)));
        int y = 7 + static_cast<int>(std::lround(6 * std::sin(a)));
        c.Fill(x - 1, y - 1, x + 2, y + 2, kGrey);
    }
    c.Ellipse(2, 2, 14, 14, kGrey, true);
    c.Ellipse(2, 2, 14, 14, kInk, false);
    c.Ellipse(5, 5, 11, 11, kWhite, true);
}

void Help(Canvas& c) {
    c.Ellipse(1, 1, 15, 15, kBlue, true);
    c.Lines({{5, 5}, {6, 3}, {9, 3}, {10, 5}, {10, 6}, {8, 8}, {8, 10}}, kWhite, 2);
    c.Fill(8, 12, 10, 14, kWhite);
}

// ---- markup tools ----

void Arrow(Canvas& c) {
    c.Polygon({{3, 1}, {3, 13}, {6, 10}, {9, 15}, {11, 14}, {8, 9}, {12, 9}}, kWhite, kInk);
}

void Cross(Canvas& c) {
    c.Line(3, 3, 11, 11, kRed, 2);
    c.Line(11, 3, 3, 11, kRed, 2);
}

void Cloud(Canvas& c) {
    c.Ellipse(1, 5, 7, 11, kRed, false);
    c.Ellipse(5, 3, 11, 9, kRed, false);
    c.Ellipse(9, 5, 15, 11, kRed, false);
    c.Ellipse(4, 8, 12, 14, kRed, false);
}

void Freehand(Canvas& c) {
    c.Lines({{1, 10}, {3, 6}, {5, 5}, {7, 8}, {9, 11}, {11, 10}, {13, 5}, {14, 3}}, kRed, 1);
}

void Leader(Canvas& c) {
    c.Line(2, 13, 9, 5, kRed);
    c.Line(9, 5, 14, 5, kRed);
    c.Polygon({{1, 14}, {2, 9}, {6, 13}}, kRed, kRed);
    c.Line(10, 3, 14, 3, kInk);
}

void LetterA(Canvas& c) {
    c.Lines({{3, 14}, {8, 2}, {13, 14}}, kInk, 2);
    c.Line(5, 9, 11, 9, kInk, 2);
}

void Complex(Canvas& c) {
    c.Lines({{1, 13}, {5, 4}, {9, 11}, {14, 2}}, kRed);
    // Markers are 3 × 3 squares centred on the corners of the path, painted over the line.
    for (Pt p : {Pt{1, 13}, Pt{5, 4}, Pt{9, 11}, Pt{14, 2}})
        c.Fill(p.x - 1, p.y - 1, p.x + 2, p.y + 2, kInk);
}

void Star(Canvas& c) {
    // A concave outline relies on the pairing of crossings: row 12 is crossed at 3.6, 5.5, 10.5
    // and 12.4, so pixels 4, 5, 10 and 11 are filled and the gap between the legs stays open.
    c.Polygon({{8, 1}, {10, 6}, {15, 6}, {11, 9}, {13, 14}, {8, 11}, {3, 14}, {5, 9}, {1, 6}, {6, 6}},
              kYellow, kInk);
}

void Link(Canvas& c) {
    c.Ellipse(1, 5, 9, 11, kBlue, false, 2);
    c.Ellipse(7, 5, 15, 11, kBlue, false, 2);
}

void Go(Canvas& c) {
    c.Line(1, 7, 9, 7, kBlue, 2);
    c.Polygon({{9, 3}, {14, 8}, {9, 12}}, kBlue, kBlue);
}

void DimLinear(Canvas& c) {
    c.Line(2, 3, 2, 13, kInk);
    c.Line(13, 3, 13, 13, kInk);
    c.Line(3, 8, 12, 8, kRed);
    c.Polygon({{3, 8}, {6, 6}, {6, 10}}, kRed, kRed);
    c.Polygon({{12, 8}, {9, 6}, {9, 10}}, kRed, kRed);
}

void DimCircle(Canvas& c, bool diameter) {
    c.Ellipse(1, 1, 15, 15, kInk, false);
    if (diameter)
        c.Line(3, 12, 12, 3, kRed);
    else
        c.Line(7, 7, 12, 3, kRed);
    // Marks the centre, and is painted last so that the radius or diameter line does not cover it.
    c.Fill(7, 7, 9, 9, kRed);
}

void DimAngle(Canvas& c) {
    c.Line(2, 13, 14, 13, kInk);
    c.Line(2, 13, 11, 2, kInk);
    // The box reaches beyond the cell on purpose of geometry: its centre is (2,13), the corner
    // where the two lines meet. Set() drops whatever falls outside.
    c.Ellipse(-6, 5, 11, 22, kRed, false);
    c.Fill(0, 13, 16, 16, kWipe);
}

void Swatches(Canvas& c) {
    c.Box(1, 1, 8, 8, kRed, kInk);
    c.Box(8, 1, 15, 8, kGreen, kInk);
    c.Box(1, 8, 8, 15, kBlue, kInk);
    c.Box(8, 8, 15, 15, kYellow, kInk);
}

void Widths(Canvas& c) {
    c.Line(1, 3, 14, 3, kInk, 1);
    c.Line(1, 7, 14, 7, kInk, 2);
    c.Fill(1, 11, 15, 14, kInk);
}

void Layers(Canvas& c) {
    // Painted from the lowest sheet to the highest, each 4 rows above the last and covering part
    // of it.
    c.Polygon({{1, 11}, {8, 8}, {15, 11}, {8, 14}}, kSky, kInk);
    c.Polygon({{1, 7}, {8, 4}, {15, 7}, {8, 10}}, kYellow, kInk);
    c.Polygon({{1, 3}, {8, 0}, {15, 3}, {8, 6}}, kRed, kInk);
}

void Disk(Canvas& c) {
    c.Box(1, 1, 15, 15, kBlue, kInk);
    c.Box(4, 1, 12, 6, kLight, kInk);
    c.Box(3, 9, 13, 15, kWhite, kInk);
}

// ---- measure and snap ----

void Distance(Canvas& c) {
    c.Line(1, 4, 1, 12, kInk);
    c.Line(14, 4, 14, 12, kInk);
    c.Line(2, 8, 13, 8, kBlue);
    c.Polygon({{2, 8}, {5, 5}, {5, 11}}, kBlue, kBlue);
    c.Polygon({{13, 8}, {10, 5}, {10, 11}}, kBlue, kBlue);
}

void Position(Canvas& c) {
    c.Line(7, 1, 7, 14, kInk);
    c.Line(1, 7, 14, 7, kInk);
    // Seven pixels wide, so its centre falls exactly on pixel (7,7), where the two lines cross.
    c.Ellipse(4, 4, 11, 11, kBlue, false);
    c.Fill(6, 6, 9, 9, kRed);
}

void Property(Canvas& c) {
    c.Box(2, 1, 14, 15, kWhite, kBlue);
    c.Fill(7, 3, 9, 5, kBlue);
    c.Fill(7, 6, 9, 13, kBlue);
}

void Curvature(Canvas& c) {
    // Only part of this circle fits the cell. Its centre is (10.5,12.5) with radius 10, and the
    // red line runs from beside that centre to the ring at (4,5).
    c.Ellipse(1, 3, 21, 23, kBlue, false, 2);
    c.Fill(0, 14, 16, 16, kWipe);
    c.Line(11, 13, 4, 5, kRed);
    c.Fill(10, 12, 13, 15, kRed);
}

void Length(Canvas& c) {
    c.Lines({{1, 12}, {4, 6}, {8, 5}, {11, 8}, {14, 3}}, kBlue, 2);
    c.Fill(0, 11, 3, 14, kRed);
    c.Fill(13, 2, 16, 5, kRed);
}

void Ruler(Canvas& c) {
    c.Polygon({{1, 10}, {10, 1}, {15, 6}, {6, 15}}, kYellow, kInk);
    for (int k = 0; k < 4; ++k)
        c.Line(4 + 2 * k, 9 - 2 * k, 6 + 2 * k, 11 - 2 * k, kInk);
}

void Entities(Canvas& c) {
    c.Ellipse(0, 1, 7, 8, kBlue, false);
    c.Frame(9, 8, 15, 14, kGreen);
    c.Line(4, 5, 11, 11, kRed, 1, true);
}

void SnapLine(Canvas& c, int where) {
    c.Line(1, 13, 14, 2, kInk);
    // 0 picks a point towards the lower left, 1 one near the upper right end, and other values one
    // near the middle. The frame below is 5 × 5 pixels around it.
    Pt p = where == 0 ? Pt{4, 10} : where == 1 ? Pt{13, 3} : Pt{7, 7};
    c.Frame(p.x - 2, p.y - 2, p.x + 3, p.y + 3, kRed);
}

void SnapCentre(Canvas& c) {
    c.Ellipse(1, 1, 15, 15, kInk, false);
    c.Line(7, 4, 7, 10, kRed);
    c.Line(4, 7, 10, 7, kRed);
}

// ---- cubes: standard views and render modes ----

// Corners of the oblique cube: front square (2,5)-(11,14), back square
// shifted by (4, -4).
constexpr Pt kF[4] = {{2, 5}, {11, 5}, {11, 14}, {2, 14}};
// kB[i] is the corner behind kF[i], and both run top left, top right, bottom right, bottom left.
// CubeEdges() and CubeFace() depend on this pairing and order.
constexpr Pt kB[4] = {{6, 1}, {15, 1}, {15, 10}, {6, 10}};

void CubeEdges(Canvas& c, Px ink, bool hidden) {
    // With hidden set, the three edges that meet at the back corner kB[3] are left out here and
    // drawn dashed afterwards; otherwise all twelve are solid.
    for (int i = 0; i < 4; ++i) {
        c.Line(kF[i].x, kF[i].y, kF[(i + 1) % 4].x, kF[(i + 1) % 4].y, ink);
        bool back = i == 2 || i == 3; // the edges behind
        if (!hidden || !back)
            c.Line(kB[i].x, kB[i].y, kB[(i + 1) % 4].x, kB[(i + 1) % 4].y, ink);
        if (!hidden || i != 3)
            c.Line(kF[i].x, kF[i].y, kB[i].x, kB[i].y, ink);
    }
    if (hidden) {
        c.Line(kB[2].x, kB[2].y, kB[3].x, kB[3].y, ink, 1, true);
        c.Line(kB[3].x, kB[3].y, kB[0].x, kB[0].y, ink, 1, true);
        c.Line(kF[3].x, kF[3].y, kB[3].x, kB[3].y, ink, 1, true);
    }
}

// One face shaded: 0 front, 1 back, 2 left, 3 right, 4 top, 5 bottom.
void CubeFace(Canvas& c, int face, Px fill) {
    // The corners go round each face in order, so its outline does not cross itself. Values other
    // than 0 to 4 give the bottom.
    switch (face) {
    case 0:
        c.Polygon({kF[0], kF[1], kF[2], kF[3]}, fill, fill);
        break;
    case 1:
        c.Polygon({kB[0], kB[1], kB[2], kB[3]}, fill, fill);
        break;
    case 2:
        c.Polygon({kF[0], kB[0], kB[3], kF[3]}, fill, fill);
        break;
    case 3:
        c.Polygon({kF[1], kB[1], kB[2], kF[2]}, fill, fill);
        break;
    case 4:
        c.Polygon({kF[0], kB[0], kB[1], kF[1]}, fill, fill);
        break;
    default:
        c.Polygon({kF[3], kB[3], kB[2], kF[2]}, fill, fill);
        break;
    }
}

Icon StandardView(int face) {
    // The face is captured by value because the picture is drawn after this function has returned.
    // Edges follow the faces, whose fill would cover them.
    return [face](Canvas& c) {
        if (face < 6) {
            CubeFace(c, face, kSky);
            CubeEdges(c, kInk, true);
        } else {
            // Any value from 6 up shades the three faces turned to the viewer, each in its own
            // colour.
            CubeFace(c, 4, kWhite);
            CubeFace(c, 0, kSky);
            CubeFace(c, 3, kBlue);
            CubeEdges(c, kInk, true);
        }
    };
}

Icon RenderMode(int mode) {
    return [mode](Canvas& c) {
        switch (mode) {
        case 0:
            CubeEdges(c, kBlue, false);
            break;
        case 1:
            CubeEdges(c, kBlue, true);
            // One diagonal for each of the front, right and top faces splits them into triangles.
            c.Line(kF[0].x, kF[0].y, kF[2].x, kF[2].y, kBlue);
            c.Line(kF[1].x, kF[1].y, kB[2].x, kB[2].y, kBlue);
            c.Line(kF[0].x, kF[0].y, kB[1].x, kB[1].y, kBlue);
            break;
        case 2:
            CubeEdges(c, kInk, true);
            break;
        default:
            // The shaded mode draws no ink edges; three tones of blue alone separate the faces.
            CubeFace(c, 4, kSky);
            CubeFace(c, 0, kBlue);
            CubeFace(c, 3, 0x183C80);
            break;
        }
    };
}

// ---- child frame buttons ----

void PageStep(Canvas& c, int kind) {
    // 0 first, 1 previous, 2 next, 3 last.
    bool left = kind < 2;
    if (left)
        c.Polygon({{4, 7}, {10, 2}, {10, 12}}, kBlue, kBlue);
    else
        c.Polygon({{10, 7}, {4, 2}, {4, 12}}, kBlue, kBlue);
    // The first and last steps add a bar at the arrow's tip: the tip is at x = 4 and the bar fills
    // columns 2 and 3.
    if (kind == 0)
        c.Fill(2, 2, 4, 13, kBlue);
    if (kind == 3)
        c.Fill(11, 2, 13, 13, kBlue);
}

void Eye(Canvas& c) {
    c.Ellipse(1, 4, 15, 12, kWhite, true);
    c.Ellipse(1, 4, 15, 12, kInk, false);
    // Iris and pupil are painted in this order over the white, each covering the middle of the one
    // before.
    c.Ellipse(5, 5, 11, 11, kBlue, true);
    c.Fill(7, 7, 9, 9, kInk);
}

void BoxMoving(Canvas& c) {
    c.Line(2, 2, 13, 2, kBlue, 1, true);
    c.Line(2, 13, 13, 13, kBlue, 1, true);
    c.Line(2, 2, 2, 13, kBlue, 1, true);
    c.Line(13, 2, 13, 13, kBlue, 1, true);
    c.Line(6, 7, 11, 7, kInk);
    c.Polygon({{12, 7}, {9, 4}, {9, 10}}, kInk, kInk);
}

void Section(Canvas& c) {
    CubeEdges(c, kGrey, true);
    // The cutting plane comes after the cube and hides the edges it passes over.
    c.Polygon({{0, 12}, {8, 4}, {14, 4}, {6, 12}}, kSky, kRed);
}

void PickHide(Canvas& c) {
    Arrow(c);
    c.Line(9, 9, 14, 14, kRed, 2);
    c.Line(14, 9, 9, 14, kRed, 2);
}

void Swap(Canvas& c) {
    c.Line(2, 5, 12, 5, kBlue, 2);
    c.Polygon({{14, 5}, {10, 1}, {10, 9}}, kBlue, kBlue);
    c.Line(3, 10, 13, 10, kRed, 2);
    c.Polygon({{1, 10}, {5, 6}, {5, 14}}, kRed, kRed);
}

void ListLines(Canvas& c) {
    c.Box(1, 1, 15, 15, kWhite, kInk);
    // Three rows, at y = 4, 7 and 10, each with a bullet and a line.
    for (int y = 4; y < 13; y += 3) {
        c.Fill(3, y, 5, y + 2, kBlue);
        c.Line(6, y, 12, y, kInk);
    }
}

void ToolPath(Canvas& c) {
    c.Lines({{1, 14}, {1, 2}, {6, 2}, {6, 12}, {11, 12}, {11, 2}, {14, 2}}, kGreen, 2);
    c.Fill(12, 1, 15, 4, kRed);
}

// ---- the logo: a turning cube ----

Icon LogoFrame(int frame, int frames) {
    return [frame, frames](Canvas& c) {
        // One full turn is spread over the frames: frame 23 of 46 is half a turn. The last frame
        // stops one step short of the first, so a repeated run shows no doubled picture. frames
        // must not be zero.
        const double a = 2 * 3.14159265358979 * frame / frames;
        const double tilt = 0.45;
        Pt p[8];
        for (int i = 0; i < 8; ++i) {
            // The bits of i choose the signs of a corner: i = 5 gives x = 1, y = -1, z = 1.
            double x = i & 1 ? 1 : -1, y = i & 2 ? 1 : -1, z = i & 4 ? 1 : -1;
            // Turns the corner about the upright axis, then tilts it towards the viewer; the depth
            // is dropped, so there is no perspective.
            double rx = x * std::cos(a) + z * std::sin(a);
            double rz = -x * std::sin(a) + z * std::cos(a);
            double ry = y * std::cos(tilt) - rz * std::sin(tilt);
            // With the scale 4.2 the farthest corner lies about 6.4 pixels from the centre 7.5,
            // which keeps coordinates between 1 and 14, inside the cell.
            p[i] = {static_cast<int>(std::lround(7.5 + 4.2 * rx)),
                    static_cast<int>(std::lround(7.5 + 4.2 * ry))};
        }
        // Corners that differ in one bit share an edge. Starting only where that bit is clear
        // draws each of the twelve edges once. The three from corner 0 are orange, so the turning
        // can be followed.
        for (int i = 0; i < 8; ++i)
            for (int bit : {1, 2, 4})
                if (!(i & bit))
                    c.Line(p[i].x, p[i].y, p[i | bit].x, p[i | bit].y, i == 0 ? kOrange : kBlue);
    };
}

// ---- the table ----

struct Cells {
    // At least 16, the size of the picture grid; smaller cells would give a negative margin in
    // Make().
    int size;      // edge of a cell
    Px background; // see-through colour, or the face
    // The position in this list is the index of the picture's cell on the strip.
    std::vector<Icon> icons;
};

// The icons on a strip of cells, each centred in its cell; the hot images
// are the same pictures, lighter.
std::vector<std::uint8_t> Make(const Cells& cells, bool hot = false) {
    int n = static_cast<int>(cells.icons.size());
    Canvas c(cells.size * n, cells.size, cells.background);
    // A cell of 20 leaves a margin of 2, so icon 3 has its origin at (62, 2); a cell of 16 has no
    // margin.
    int margin = (cells.size - 16) / 2;
    for (int i = 0; i < n; ++i) {
        c.SetOrigin(i * cells.size + margin, margin);
        cells.icons[static_cast<size_t>(i)](c);
    }
    // kWipe differs from kWhite by one step of blue, so white parts of a picture survive the exact
    // match.
    c.Replace(kWipe, cells.background);
    if (hot)
        c.Lighten(cells.background);
    return c.Bmp();
}

Icon Of(void (*f)(Canvas&)) {
    return f;
}

std::map<std::uint32_t, std::vector<std::uint8_t>> MakeAll() {
    std::map<std::uint32_t, std::vector<std::uint8_t>> all;
    const std::vector<Icon> main = {Of(Page),
                                    Of(Folder),
                                    Of(Printer),
                                    [](Canvas& c) { WindowWith(c, 0); },
                                    [](Canvas& c) { WindowWith(c, 1); },
                                    Of(Pencil),
                                    Of(Gear),
                                    Of(Help)};
    all[131] = Make({20, kBlack, main});
    // Built from the same list as 131, so a picture has the same index in the normal and the hot
    // strip.
    all[132] = Make({20, kBlack, main}, true);
    all[300] = Make({16,
                     kMagenta,
                     {Of(Arrow), Of(Cross), [](Canvas& c) { c.Line(2, 13, 13, 2, kRed, 2); },
                      [](Canvas& c) { c.Ellipse(1, 1, 15, 15, kRed, false, 2); },
                      [](Canvas& c) { c.Frame(1, 3, 15, 13, kRed); c.Frame(2, 4, 14, 12, kRed); },
                      Of(Cloud), Of(Freehand), Of(Leader), Of(LetterA), Of(Complex), Of(Star),
                      Of(Link), Of(Go), Of(DimLinear), [](Canvas& c) { DimCircle(c, false); },
                      [](Canvas& c) { DimCircle(c, true); }, Of(DimAngle), Of(Swatches),
                      Of(Widths), Of(Layers), Of(Disk)}});
    all[130] = Make({16, kMagenta, {Of(Folder), Of(Pencil), Of(Eye)}});

    const std::vector<Icon> measure = {Of(Distance), Of(Position), Of(Property), Of(Curvature),
                                       Of(Length),   Of(Ruler),    Of(Entities)};
    const std::vector<Icon> snap = {[](Canvas& c) { SnapLine(c, 0); },
                                    [](Canvas& c) { SnapLine(c, 1); },
                                    [](Canvas& c) { SnapLine(c, 2); }, Of(SnapCentre)};
    // The measure pictures take cells 0 to 6 and the snap pictures cells 7 to 10, so adding a
    // measure picture shifts every snap index.
    std::vector<Icon> palette = measure;
    palette.insert(palette.end(), snap.begin(), snap.end());
    all[208] = Make({16, kMagenta, palette});
    std::vector<Icon> views, modes;
    // Views 0 to 5 shade one face each; view 6 is the one with three faces.
    for (int f = 0; f < 7; ++f)
        views.push_back(StandardView(f));
    for (int m = 0; m < 4; ++m)
        modes.push_back(RenderMode(m));
    all[329] = Make({16, kMagenta, views});
    all[330] = Make({16, kMagenta, modes});

    // Faces of the drop-down buttons, by the palette's command order:
    // measure 32810 331, 32811 332, 32812 333, 32813 334, 32815 335,
    // 32816 336, 32817 337; snap 338 to 341; views 242 to 246, 249, 250;
    // render modes 309 (wire), 263, 270, 308.
    const std::pair<std::uint32_t, Icon> faces[] = {
        {331, measure[0]}, {332, measure[1]}, {333, measure[2]}, {334, measure[3]},
        {335, measure[5]}, {336, measure[4]}, {337, measure[6]}, {338, snap[0]},
        {339, snap[1]},    {340, snap[2]},    {341, snap[3]},    {242, views[0]},
        {243, views[1]},   {244, views[2]},   {245, views[3]},   {246, views[4]},
        {249, views[5]},   {250, views[6]},   {309, modes[0]},   {263, modes[1]},
        {270, modes[2]},   {308, modes[3]},
        // The child frame's plain buttons, under their command numbers.
        {169, [](Canvas& c) { WindowWith(c, 0); }},
        {32835, [](Canvas& c) { TurnArrow(c, false); }},
        {32836, [](Canvas& c) { TurnArrow(c, true); }},
        {32789, Of(BoxMoving)},
        {32791, Of(Section)},
        {32804, Of(PickHide)},
        {32805, Of(Swap)},
        {32806, Of(Eye)},
        {32878, [](Canvas& c) { PageStep(c, 0); }},
        {32879, [](Canvas& c) { PageStep(c, 1); }},
        {32880, [](Canvas& c) { PageStep(c, 2); }},
        {32881, [](Canvas& c) { PageStep(c, 3); }},
        {32994, Of(ListLines)},
        {32872, Of(ToolPath)},
    };
    // Each face is a strip of one cell. The assignment replaces an existing entry, so an id used
    // twice would keep just the later picture.
    for (const auto& [id, icon] : faces)
        all[id] = Make({16, kFace, {icon}});

    std::vector<Icon> logo;
    for (int f = 0; f < 46; ++f)
        logo.push_back(LogoFrame(f, 46));
    // 46 frames side by side make a strip of 736 × 16 pixels.
    all[310] = Make({16, kWhite, logo});
    return all;
}

const std::map<std::uint32_t, std::vector<std::uint8_t>>& Bitmaps() {
    // A static local is initialised once even when several threads arrive together; the others
    // wait until the map is complete. It does not change afterwards, so reading needs no lock.
    static const std::map<std::uint32_t, std::vector<std::uint8_t>> all = MakeAll();
    return all;
}

} // namespace

// Looks up a bitmap by id and returns its bytes without copying. The map keeps ownership: callers
// must not free the pointer, which stays good until the statics are destroyed. The first call
// draws every bitmap, even for an unknown id.
extern "C" TEXTPACK_EXPORT const std::uint8_t* DvBitmap(std::uint32_t id, std::uint32_t* size) {
    const auto& all = Bitmaps();
    auto it = all.find(id);
    if (it == all.end()) {
        // size may be null; an unknown id gives a null pointer and, where asked for, a size of
        // zero.
        if (size)
            *size = 0;
        return nullptr;
    }
    if (size)
        *size = static_cast<std::uint32_t>(it->second.size());
    return it->second.data();
}
