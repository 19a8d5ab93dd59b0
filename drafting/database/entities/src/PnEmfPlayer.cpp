/*
 * Turns the bytes of an enhanced metafile into drawing calls on a bitmap. GfPlayEnhMetafile checks
 * the header, makes the image and gives a Player the length the header states; the constructor
 * settles the frame, and Play walks the records in order. Map mode, window, viewport and object
 * records draw nothing themselves but change how later records come out, so the order of the walk
 * matters. Coordinates reach the device context through Map, and pens and brushes made on
 * selection are held until the walk ends.
 */
#include "PnEmfPlayer.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "dvpaint/DvPaint.h"
#include "dvplatform/DvBytes.h"

namespace {

using dvp::LoadLE;

constexpr std::uint32_t kSignature = 0x464D4520u; // " EMF"
// The constructor reads the header up to byte 87, so nothing shorter may reach it.
constexpr std::size_t kHeaderSize = 88;
// More records than any picture of ours holds: a bound on a hostile count.
constexpr std::uint32_t kMaxRecords = 1u << 20;

// Record types.
constexpr std::uint32_t kHeader = 1;
constexpr std::uint32_t kPolygon = 3;
constexpr std::uint32_t kPolyline = 4;
// The values 9 to 12 must stay consecutive: Record subtracts this one from the type to index its
// table of targets.
constexpr std::uint32_t kSetWindowExt = 9;
constexpr std::uint32_t kSetWindowOrg = 10;
constexpr std::uint32_t kSetViewportExt = 11;
constexpr std::uint32_t kSetViewportOrg = 12;
constexpr std::uint32_t kSetMapMode = 17;
constexpr std::uint32_t kEof = 14;
constexpr std::uint32_t kMoveTo = 27;
constexpr std::uint32_t kSelectObject = 37;
constexpr std::uint32_t kCreatePen = 38;
constexpr std::uint32_t kCreateBrush = 39;
constexpr std::uint32_t kDeleteObject = 40;
constexpr std::uint32_t kEllipse = 42;
constexpr std::uint32_t kRectangle = 43;
constexpr std::uint32_t kLineTo = 54;
constexpr std::uint32_t kPolygon16 = 86;
constexpr std::uint32_t kPolyline16 = 87;
constexpr std::uint32_t kPolyPolygon16 = 91;

// A pen or brush as its create record describes it; the drawing object is made only on selection.
// For a pen, hollow means that it draws no line, and width is already in bitmap pixels.
struct Object {
    bool pen = false;
    bool hollow = false;
    std::uint32_t colour = 0;
    int width = 0;
};

class Player {
public:
    // Reads the header without checking its size, so the bits must have passed
    // GfIsEnhancedMetafile first.
    Player(const std::uint8_t* bits, std::size_t size, dvp::DvDC* dc, int w, int h)
        : m_bits(bits), m_size(size), m_dc(dc), m_w(w), m_h(h) {
        // The picture's frame (hundredths of a millimetre) in the pixels of
        // the reference device, which is what fills the rectangle.
        const double devX = LoadLE<std::int32_t>(bits + 72);
        const double devY = LoadLE<std::int32_t>(bits + 76);
        const double mmX = LoadLE<std::int32_t>(bits + 80);
        const double mmY = LoadLE<std::int32_t>(bits + 84);
        // Device pixels per hundredth of a millimetre: 1920 pixels over 508 mm give 1920 / 50800,
        // so a frame edge at 2540 lands on pixel 96. A device size of zero or less in millimetres
        // falls back to that same ratio, 96 / 2540.
        const double kx = mmX > 0 ? devX / (mmX * 100.0) : 96.0 / 2540.0;
        const double ky = mmY > 0 ? devY / (mmY * 100.0) : 96.0 / 2540.0;
        m_frameX = LoadLE<std::int32_t>(bits + 24) * kx;
        m_frameY = LoadLE<std::int32_t>(bits + 28) * ky;
        m_frameW = LoadLE<std::int32_t>(bits + 32) * kx - m_frameX;
        m_frameH = LoadLE<std::int32_t>(bits + 36) * ky - m_frameY;
        // An extent of half a pixel or less counts as no frame, which also keeps DeviceX and
        // DeviceY from dividing by next to nothing. A negative extent beyond that is kept and
        // mirrors the picture.
        if (!(std::abs(m_frameW) > 0.5) || !(std::abs(m_frameH) > 0.5)) {
            // No frame: the bounds of what is drawn.
            m_frameX = LoadLE<std::int32_t>(bits + 8);
            m_frameY = LoadLE<std::int32_t>(bits + 12);
            // The bounds include their last pixel, hence the 1: from 0 to 99 is 100 wide.
            m_frameW = LoadLE<std::int32_t>(bits + 16) - m_frameX + 1;
            m_frameH = LoadLE<std::int32_t>(bits + 20) - m_frameY + 1;
        }
    }

    void Play() {
        std::size_t at = 0;
        // A record's type and length take 8 bytes, which must be there before either is read.
        for (std::uint32_t n = 0; n < kMaxRecords && at + 8 <= m_size; ++n) {
            const std::uint32_t type = LoadLE<std::uint32_t>(m_bits + at);
            const std::uint32_t length = LoadLE<std::uint32_t>(m_bits + at + 4);
            // A length below 8 would not get past the record's own head, and 0 would never
            // advance. Comparing with m_size - at avoids a sum that could overflow. A bad length
            // ends the walk, but what was drawn before it stays.
            if (length < 8 || length % 4 || length > m_size - at)
                break;
            if (type == kEof)
                break;
            // Record sees only the data after the 8-byte head, so its offsets are 8 less than
            // those counted from the start of the record.
            Record(type, m_bits + at + 8, length - 8);
            at += length;
        }
        // The context must let go of the last pen and brush before the loop below deletes them.
        m_dc->SelectPen(nullptr);
        m_dc->SelectBrush(nullptr);
        for (auto& [index, object] : m_made)
            dvp::DvDeleteObject(object);
    }

private:
    // Logical units to reference device pixels by the window and the
    // viewport (in the scaled map modes), then the frame to the bitmap.
    double DeviceX(double x) const {
        // With a window extent of 1000, a viewport extent of 500 and origins at 0, x = 200 becomes
        // 100; a frame from 0, 400 wide, on a bitmap 200 wide then gives 50. A zero window extent
        // skips the first step instead of dividing by it.
        if (m_scaled && m_winExtX)
            x = (x - m_winOrgX) * m_vpExtX / m_winExtX + m_vpOrgX;
        return (x - m_frameX) * m_w / (m_frameW ? m_frameW : 1.0);
    }
    double DeviceY(double y) const {
        if (m_scaled && m_winExtY)
            y = (y - m_winOrgY) * m_vpExtY / m_winExtY + m_vpOrgY;
        return (y - m_frameY) * m_h / (m_frameH ? m_frameH : 1.0);
    }
    dvp::DvPoint Map(double x, double y) const {
        // Clamped before rounding, so that far-off coordinates still fit an int.
        const double dx = std::clamp(DeviceX(x), -1e6, 1e6);
        const double dy = std::clamp(DeviceY(y), -1e6, 1e6);
        return {static_cast<int>(std::lround(dx)), static_cast<int>(std::lround(dy))};
    }

    // count points of 16 or 32 bits each after the 16-byte bounds and the
    // count; false when they are not all there.
    bool Points(const std::uint8_t* p, std::size_t size, std::size_t at, std::uint32_t count,
                bool wide, std::vector<dvp::DvPoint>& out) const {
        const std::size_t each = wide ? 8 : 4;
        // Dividing the bytes left, rather than multiplying count, cannot overflow. When at lies
        // beyond size the min leaves 0 bytes, and only a count of 0 passes.
        if (count > (size - std::min(size, at)) / each)
            return false;
        out.clear();
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::uint8_t* q = p + at + i * each;
            const double x = wide ? LoadLE<std::int32_t>(q) : LoadLE<std::int16_t>(q);
            const double y = wide ? LoadLE<std::int32_t>(q + 4) : LoadLE<std::int16_t>(q + 2);
            out.push_back(Map(x, y));
        }
        return true;
    }

    // The top bit marks a stock object; other indices are looked up among the created ones. An
    // unknown index or stock number leaves the current selection alone.
    void Select(std::uint32_t index) {
        if (index & 0x80000000u) {
            // Stock objects: white, black and hollow brushes; white, black
            // and no pens.
            switch (index & 0x7FFFFFFFu) {
            case 0:
                Use(MakeBrush(0xFFFFFF, false));
                break;
            case 4:
                Use(MakeBrush(0x000000, false));
                break;
            case 5:
                Use(MakeBrush(0, true));
                break;
            case 6:
                Use(MakePen(0xFFFFFF, 1, false));
                break;
            case 7:
                Use(MakePen(0x000000, 1, false));
                break;
            case 8:
                Use(MakePen(0, 1, true));
                break;
            default:
                break;
            }
            return;
        }
        if (auto it = m_objects.find(index); it != m_objects.end())
            Use(Made(it->second));
    }

    dvp::DvGdiObject* Made(const Object& o) {
        return o.pen ? static_cast<dvp::DvGdiObject*>(MakePen(o.colour, o.width, o.hollow))
                     : MakeBrush(o.colour, o.hollow);
    }
    dvp::DvGdiObject* MakePen(std::uint32_t colour, int width, bool none) {
        return Keep(dvp::DvCreatePen(none ? dvp::DV_PS_NULL : dvp::DV_PS_SOLID, width, colour));
    }
    dvp::DvGdiObject* MakeBrush(std::uint32_t colour, bool hollow) {
        return Keep(hollow ? dvp::DvCreateHollowBrush() : dvp::DvCreateSolidBrush(colour));
    }
    // Each object gets a fresh number, so none is overwritten before Play deletes it. Selecting
    // the same index twice makes two objects.
    dvp::DvGdiObject* Keep(dvp::DvGdiObject* o) {
        m_made[m_next++] = o;
        return o;
    }
    // The object's dynamic type decides whether the pen or the brush is replaced; null changes
    // neither.
    void Use(dvp::DvGdiObject* o) {
        if (auto* pen = dynamic_cast<dvp::DvPen*>(o))
            m_dc->SelectPen(pen);
        else if (auto* brush = dynamic_cast<dvp::DvBrush*>(o))
            m_dc->SelectBrush(brush);
    }

    // Subtracting the mapped 0 cancels the origins and leaves the scale alone. The mapping in
    // force at the create record counts, so a later window change does not alter the pen. A width
    // of 0.3 pixels becomes 1, and 200 becomes 64.
    int PenWidth(std::int32_t logical) const {
        const double w = std::abs(DeviceX(logical) - DeviceX(0));
        return std::clamp(static_cast<int>(std::lround(std::min(w, 64.0))), 1, 64);
    }

    // Each case checks size before reading p; a record too short for its fields is passed over and
    // the walk goes on.
    void Record(std::uint32_t type, const std::uint8_t* p, std::size_t size) {
        std::vector<dvp::DvPoint> pts;
        switch (type) {
        case kSetMapMode:
            // Only the scaled modes map by window and viewport.
            if (size >= 4)
                m_scaled = LoadLE<std::uint32_t>(p) == 7 || LoadLE<std::uint32_t>(p) == 8;
            break;
        case kSetWindowExt:
        case kSetWindowOrg:
        case kSetViewportExt:
        case kSetViewportOrg:
            if (size >= 8) {
                const double x = LoadLE<std::int32_t>(p);
                const double y = LoadLE<std::int32_t>(p + 4);
                double* target[][2] = {{&m_winExtX, &m_winExtY},
                                       {&m_winOrgX, &m_winOrgY},
                                       {&m_vpExtX, &m_vpExtY},
                                       {&m_vpOrgX, &m_vpOrgY}};
                *target[type - kSetWindowExt][0] = x;
                *target[type - kSetWindowExt][1] = y;
            }
            break;
        // An index used again replaces the earlier description. Any style but 5 comes out as a
        // solid pen, and the y width is not read.
        case kCreatePen:
            // Index, style, width (x, y), colour.
            if (size >= 20)
                m_objects[LoadLE<std::uint32_t>(p)] = {true, LoadLE<std::uint32_t>(p + 4) == 5,
                                                       LoadLE<std::uint32_t>(p + 16),
                                                       PenWidth(LoadLE<std::int32_t>(p + 8))};
            break;
        // Any style but 1 becomes a solid brush of the colour; the hatch is not read.
        case kCreateBrush:
            // Index, style, colour, hatch.
            if (size >= 16)
                m_objects[LoadLE<std::uint32_t>(p)] = {false, LoadLE<std::uint32_t>(p + 4) == 1,
                                                       LoadLE<std::uint32_t>(p + 8), 0};
            break;
        case kSelectObject:
            if (size >= 4)
                Select(LoadLE<std::uint32_t>(p));
            break;
        // Only the description goes. A pen or brush already selected from it lives on in m_made,
        // so drawing with it can continue.
        case kDeleteObject:
            if (size >= 4)
                m_objects.erase(LoadLE<std::uint32_t>(p));
            break;
        case kMoveTo:
        case kLineTo:
            if (size >= 8) {
                const dvp::DvPoint q = Map(LoadLE<std::int32_t>(p), LoadLE<std::int32_t>(p + 4));
                if (type == kMoveTo)
                    m_dc->MoveTo(q.x, q.y);
                else
                    m_dc->LineTo(q.x, q.y);
            }
            break;
        case kRectangle:
        case kEllipse:
            if (size >= 16) {
                const dvp::DvPoint a = Map(LoadLE<std::int32_t>(p), LoadLE<std::int32_t>(p + 4));
                const dvp::DvPoint b =
                    Map(LoadLE<std::int32_t>(p + 8), LoadLE<std::int32_t>(p + 12));
                // The ellipse is a chord whose two end points coincide at the middle of the left
                // side: corners (0,0) and (40,20) give (0,10) twice.
                if (type == kRectangle)
                    m_dc->Rectangle(a.x, a.y, b.x, b.y);
                else
                    m_dc->Chord(a.x, a.y, b.x, b.y, a.x, (a.y + b.y) / 2, a.x, (a.y + b.y) / 2);
            }
            break;
        case kPolygon:
        case kPolyline:
        case kPolygon16:
        case kPolyline16:
            if (size >= 20 &&
                Points(p, size, 20, LoadLE<std::uint32_t>(p + 16),
                       type == kPolygon || type == kPolyline, pts) &&
                !pts.empty()) {
                if (type == kPolygon || type == kPolygon16)
                    m_dc->Polygon(pts.data(), static_cast<int>(pts.size()));
                else
                    m_dc->Polyline(pts.data(), static_cast<int>(pts.size()));
            }
            break;
        case kPolyPolygon16:
            if (size >= 24) {
                const std::uint32_t polygons = LoadLE<std::uint32_t>(p + 16);
                const std::uint32_t total = LoadLE<std::uint32_t>(p + 20);
                // Makes sure that the table of counts, 4 bytes a polygon from byte 24, is all
                // there. The points follow it: with two polygons they begin at byte 32.
                if (polygons > (size - 24) / 4)
                    break;
                const std::size_t first = 24 + static_cast<std::size_t>(polygons) * 4;
                if (!Points(p, size, first, total, false, pts))
                    break;
                std::vector<dvp::DvPointF> all;
                std::vector<int> counts;
                std::uint64_t used = 0;
                for (std::uint32_t i = 0; i < polygons; ++i) {
                    const std::uint32_t n = LoadLE<std::uint32_t>(p + 24 + i * 4);
                    // The 64-bit sum cannot wrap. Counts that claim more points than total abandon
                    // the whole record before anything is drawn.
                    if (used + n > total)
                        return;
                    counts.push_back(static_cast<int>(n));
                    for (std::uint32_t k = 0; k < n; ++k)
                        all.push_back({static_cast<double>(pts[used + k].x),
                                       static_cast<double>(pts[used + k].y)});
                    used += n;
                }
                m_dc->FillPolygons(all.data(), counts.data(), static_cast<int>(counts.size()));
            }
            break;
        default:
            break;
        }
    }

    // Borrowed, like m_dc: both must outlive the call of Play.
    const std::uint8_t* m_bits;
    std::size_t m_size;
    dvp::DvDC* m_dc;
    int m_w;
    int m_h;
    double m_frameX = 0;
    double m_frameY = 0;
    double m_frameW = 1;
    double m_frameH = 1;
    // Until a map mode record sets this, window and viewport values are stored but not applied.
    bool m_scaled = false;
    double m_winOrgX = 0;
    double m_winOrgY = 0;
    double m_winExtX = 1;
    double m_winExtY = 1;
    double m_vpOrgX = 0;
    double m_vpOrgY = 0;
    double m_vpExtX = 1;
    double m_vpExtY = 1;
    std::map<std::uint32_t, Object> m_objects;
    std::map<int, dvp::DvGdiObject*> m_made;
    int m_next = 0;
};

} // namespace

bool GfIsEnhancedMetafile(const std::uint8_t* bits, std::size_t size) {
    if (!bits || size < kHeaderSize)
        return false;
    const std::uint32_t headerSize = LoadLE<std::uint32_t>(bits + 4);
    const std::uint32_t bytes = LoadLE<std::uint32_t>(bits + 48);
    // The stated length may be smaller than size, so bytes after the picture are allowed.
    return LoadLE<std::uint32_t>(bits) == kHeader && headerSize >= kHeaderSize &&
           headerSize <= size && LoadLE<std::uint32_t>(bits + 40) == kSignature &&
           bytes >= headerSize && bytes <= size;
}

dvp::DvImage* GfPlayEnhMetafile(const std::uint8_t* bits, std::size_t size, int width, int height) {
    if (!GfIsEnhancedMetafile(bits, size) || width < 1 || height < 1)
        return nullptr;
    // Made only after the checks, so a refusal allocates nothing. The caller owns the image, while
    // the context goes when the function returns.
    auto* image = new dvp::DvImage(width, height);
    image->Fill(0xFFFFFF);
    std::unique_ptr<dvp::DvDC> dc(dvp::DvDC::CreateForImage(image));
    Player(bits, LoadLE<std::uint32_t>(bits + 48), dc.get(), width, height).Play();
    return image;
}
