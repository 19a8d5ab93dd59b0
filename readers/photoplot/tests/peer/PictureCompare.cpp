// Compares two renderings of one drawing, for the tests that hold the
// reader's pictures against gerbv's:
//   picture-compare A.png B.png [BACKGROUND-A BACKGROUND-B]
// prints
//   size=WAxHA/WBxHB ink=XA,YA,WA,HA/XB,YB,WB,HB iou=F iou1=F near=F
// with the pictures' sizes, the boxes of their drawn pixels, and, once B's
// box is moved onto A's (top left onto top left, not resampled), two
// intersections over union of the two sets of drawn pixels: iou counts a
// pixel as shared when both draw it; iou1 also when one draws it and the
// other draws a pixel beside it (left, right, above or below), so that two
// pictures whose edges lie within a pixel of each other compare as 1; and
// near, the smaller of the two shares of each picture's drawn pixels that
// lie within one pixel (the eight about it, or itself) of the other's. A
// pixel is drawn when it is not of its picture's fixed background (RRGGBB
// in hex, black unless given). A picture without drawn pixels has the box
// 0,0,0,0; two of them compare as 1. Exit 2 when a picture cannot be read.
#include <QImage>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

struct Ink {
    int width = 0, height = 0;
    std::vector<unsigned char> on;
    int x0 = 0, y0 = 0, x1 = -1, y1 = -1; // box of drawn pixels, inclusive
    bool Empty() const { return x1 < x0; }
    bool At(int x, int y) const {
        return x >= 0 && y >= 0 && x < width && y < height && on[size_t(y) * width + x];
    }
};

bool Read(const char* path, QRgb background, Ink* ink) {
    QImage image(QString::fromLocal8Bit(path));
    if (image.isNull())
        return false;
    image = image.convertToFormat(QImage::Format_RGB32);
    ink->width = image.width();
    ink->height = image.height();
    ink->on.assign(size_t(ink->width) * ink->height, 0);
    ink->x0 = ink->width;
    ink->y0 = ink->height;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if ((row[x] & 0xFFFFFF) == (background & 0xFFFFFF))
                continue;
            ink->on[size_t(y) * ink->width + x] = 1;
            ink->x0 = std::min(ink->x0, x);
            ink->y0 = std::min(ink->y0, y);
            ink->x1 = std::max(ink->x1, x);
            ink->y1 = std::max(ink->y1, y);
        }
    }
    if (ink->Empty())
        ink->x0 = ink->y0 = 0;
    return true;
}

bool Beside(const Ink& i, int x, int y) {
    return i.At(x - 1, y) || i.At(x + 1, y) || i.At(x, y - 1) || i.At(x, y + 1);
}

bool Within1(const Ink& i, int x, int y) {
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (i.At(x + dx, y + dy))
                return true;
    return false;
}

struct Overlap {
    double iou = 1.0;  // drawn by both
    double iou1 = 1.0; // drawn by both, or by one and beside by the other
    double near = 1.0; // the smaller share of either's pixels within one of the other's
};

Overlap Compare(const Ink& a, const Ink& b) {
    Overlap o;
    if (a.Empty() && b.Empty())
        return o;
    if (a.Empty() || b.Empty())
        return Overlap{0.0, 0.0, 0.0};
    const int dx = b.x0 - a.x0, dy = b.y0 - a.y0;
    const int x0 = std::min(a.x0, b.x0 - dx), y0 = std::min(a.y0, b.y0 - dy);
    const int x1 = std::max(a.x1, b.x1 - dx), y1 = std::max(a.y1, b.y1 - dy);
    long both = 0, near = 0, either = 0;
    long inkA = 0, inkB = 0, nearA = 0, nearB = 0;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const bool p = a.At(x, y), q = b.At(x + dx, y + dy);
            both += p && q;
            near += (p && !q && Beside(b, x + dx, y + dy)) || (q && !p && Beside(a, x, y));
            either += p || q;
            inkA += p;
            inkB += q;
            nearA += p && Within1(b, x + dx, y + dy);
            nearB += q && Within1(a, x, y);
        }
    if (either) {
        o.iou = double(both) / double(either);
        o.iou1 = double(both + near) / double(either);
    }
    if (inkA && inkB)
        o.near = std::min(double(nearA) / double(inkA), double(nearB) / double(inkB));
    return o;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3 && argc != 5) {
        std::fprintf(stderr, "usage: picture-compare A.png B.png [BACKGROUND-A BACKGROUND-B]\n");
        return 2;
    }
    const QRgb backA = argc == 5 ? QRgb(std::strtoul(argv[3], nullptr, 16)) : 0;
    const QRgb backB = argc == 5 ? QRgb(std::strtoul(argv[4], nullptr, 16)) : 0;
    Ink a, b;
    if (!Read(argv[1], backA, &a) || !Read(argv[2], backB, &b)) {
        std::fprintf(stderr, "picture-compare: cannot read %s or %s\n", argv[1], argv[2]);
        return 2;
    }
    auto box = [](const Ink& i, int* w, int* h) {
        *w = i.Empty() ? 0 : i.x1 - i.x0 + 1;
        *h = i.Empty() ? 0 : i.y1 - i.y0 + 1;
    };
    int aw, ah, bw, bh;
    box(a, &aw, &ah);
    box(b, &bw, &bh);
    const Overlap o = Compare(a, b);
    std::printf("size=%dx%d/%dx%d ink=%d,%d,%d,%d/%d,%d,%d,%d iou=%.4f iou1=%.4f near=%.4f\n",
                a.width, a.height, b.width, b.height, a.x0, a.y0, aw, ah, b.x0, b.y0, bw, bh, o.iou,
                o.iou1, o.near);
    return 0;
}
