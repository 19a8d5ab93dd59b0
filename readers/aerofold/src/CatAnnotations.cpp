// Annotation texts with leaders and an underline (element type 17), framed
// texts (21) and hatched areas with holes (18).
#include <cmath>
#include <memory>

#include "VcCATIATranslator.h"
#include "flatwork/FwSpline.h"
#include "flatwork/VcHatch.h"
#include "flatwork/VcLine.h"
#include "flatwork/VcPolyline.h"
#include "flatwork/VcText.h"

namespace aerofold::detail {

namespace {

// Texts and loops longer than any drawing holds are cut here.
constexpr int kMaxText = 100'000;
constexpr int kMaxLoopPoints = 1'000'000;
// Hatch patterns the hatch entity draws.
constexpr int kMaxPattern = 11;

// Rejects infinities as well as NaN, since either would spread through the coordinates worked out
// from the point.
bool Finite(VcPoint2D p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}

// Reads count pairs of doubles, so a count of 3 asks for 6 values, and scales them by f. A
// negative count is read as zero. The loop ends at the first point that is not finite, with ok
// false and that point still at the end of the result, so a caller must test ok before it uses the
// points.
std::vector<VcPoint2D> Points(const CatLibrary& lib, CatAddress at, int count, double f, bool& ok) {
    std::vector<double> v;
    std::vector<VcPoint2D> out;
    ok = CatReadDoubles(lib, at, static_cast<int64_t>(count < 0 ? 0 : count) * 2, v);
    for (std::size_t i = 0; ok && i + 1 < v.size(); i += 2) {
        out.emplace_back(v[i] * f, v[i + 1] * f);
        ok = Finite(out.back());
    }
    return out;
}

} // namespace

// A length of zero or less gives an empty string without touching the library. A longer text than
// the limit is reported and cut, and both the read and the conversion then work with the cut
// length.
std::string VcCATIATranslator::CatText(CatAddress at, int64_t length) {
    if (length <= 0)
        return {};
    if (length > kMaxText) {
        LeftOut("texts longer than " + std::to_string(kMaxText) + " characters (cut)");
        length = kMaxText;
    }
    return TextFromCatString(CatReadText(lib, at, length), static_cast<std::size_t>(length));
}

// The values, leader points and extension points are all checked before anything is added, so a
// refused text leaves no half-drawn parts in the document. A record without text still gets its
// extension line and leaders, which then start from the record's own position.
void VcCATIATranslator::AddDraftText(CatAddress data, int view, VS_ATTRIB attrib) {
    CatBlock b;
    if (!b.Read(lib, data, 72)) {
        LeftOut("annotation texts whose data cannot be read");
        return;
    }
    const double x = b.F64(8) * inch, y = b.F64(16) * inch;
    const double size = b.F32(48) * inchF, width = b.F32(52);
    bool okLeaders = false, okExt = false;
    const std::vector<VcPoint2D> leaders = Points(lib, b.Ptr(28), b.I16(24), inch, okLeaders);
    const std::vector<VcPoint2D> ext = Points(lib, b.Ptr(36), b.I16(32), inch, okExt);
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(size) || !std::isfinite(width) ||
        !okLeaders || !okExt) {
        LeftOut("annotation texts whose values cannot be read or are not numbers");
        return;
    }
    double h = 0, ratio = 0;
    ModelFontSize(size, width, b.I16(44), h, ratio);
    const double hh = h / 2;
    VcPoint2D a(x, y);
    const int32_t length = b.I32(60);
    if (length > 0) {
        VS_TEXT record;
        // The text goes half a height above y. The underline and the anchor below take the same
        // half height off the box corners again.
        FillTextRecord(record, CatText(b.Ptr(68), length), h, ratio, VcPoint2D(x, y + hh), 0, 7, 0);
        auto* text = new VcText(record);
        text->SetMBox();
        VcPoint2D box[4];
        text->GetOutBox(box);
        doc.AddEntity2D(text, attrib, static_cast<short>(view));
        const VcPoint2D c1 = box[0], c2 = box[1];
        const int mode = b.I16(40);
        // The leaders hang on the end of the underline for mode 2, on its middle for mode 3 and on
        // its start otherwise. With corners (0, 5) and (40, 5), mode 3 gives (20, 5), which the
        // next step lowers by hh.
        a = mode == 2 ? c2 : mode == 3 ? (c1 + c2) * 0.5 : c1;
        a = a - VcPoint2D(0, hh);
        AddLine2D(view, attrib, c1 - VcPoint2D(0, hh), c2 - VcPoint2D(0, hh));
    }
    // The first extension point becomes the new anchor, so the leaders below start there and not
    // at the underline.
    if (!ext.empty()) {
        AddLine2D(view, attrib, ext[0], a);
        a = ext[0];
    }
    for (const VcPoint2D& l : leaders) {
        const VcPoint2D points[2] = {l, a};
        AddLeaderArrow(attrib, width, 2, points, view);
    }
}

// The frame and its connection line are drawn before the text is read, so an empty text still
// leaves a frame.
void VcCATIATranslator::AddFramedText(CatAddress data, int view, VS_ATTRIB attrib) {
    CatBlock b;
    if (!b.Read(lib, data, 64)) {
        LeftOut("framed texts whose data cannot be read");
        return;
    }
    const double x = b.F64(24) * inch, y = b.F64(32) * inch;
    const double size = b.F32(44) * inchF, width = b.F32(48);
    bool ok = false;
    const std::vector<VcPoint2D> connections = Points(lib, b.Ptr(4), b.I16(2), inch, ok);
    if (!ok || !std::isfinite(x) || !std::isfinite(y) || !std::isfinite(size) ||
        !std::isfinite(width)) {
        LeftOut("framed texts whose values cannot be read or are not numbers");
        return;
    }
    double h = 0, ratio = 0;
    ModelFontSize(size, width, b.I16(40), h, ratio);
    const double W = h * ratio, H = h;
    static const double kOffsets[9][2] = {{-1, 1}, {-1, 0}, {-1, -1}, {0, 1}, {0, 0},
                                          {0, -1}, {1, 1},  {1, 0},   {1, -1}};
    const int mode = b.I16(60);
    // Modes 1 to 8 pick entry mode - 1, and any other value falls back to the last entry, which
    // also keeps the index inside the table. Mode 4 gives (0, 1), so the connection starts at (x,
    // y + H), the middle of the frame's top edge.
    const double* o = kOffsets[mode >= 1 && mode <= 8 ? mode - 1 : 8];
    const VcPoint2D a(x + o[0] * W, y + o[1] * H);
    if (!connections.empty())
        AddLine2D(view, attrib, a, connections[0]);
    // The frame is 2W wide and 2H high around (x, y). The fifth point repeats the first to close
    // the outline.
    VcPoint2D frame[5] = {
        {x + W, y + H}, {x - W, y + H}, {x - W, y - H}, {x + W, y - H}, {x + W, y + H}};
    doc.AddEntity2D(new VcPolyline(5, frame, 0), attrib, static_cast<short>(view));
    const std::string text = CatText(b.Ptr(56), b.I16(52));
    if (text.empty())
        return;
    VS_TEXT record;
    FillTextRecord(record, text, size, width, VcPoint2D(x - W / 2, y - H / 2), 0, 1, 0);
    doc.AddEntity2D(new VcText(record), attrib, static_cast<short>(view));
}

// A loop that is not a hole closes the hatch being built and starts another, and the holes after
// it join that hatch. The order of the loop records therefore decides which area a hole belongs
// to.
void VcCATIATranslator::AddHatch(CatAddress data, int view, VS_ATTRIB attrib) {
    CatBlock b;
    if (!b.Read(lib, data, 28)) {
        LeftOut("hatches whose data cannot be read");
        return;
    }
    const int loopCount = b.I16(0);
    const int type = b.I16(2);
    const bool boundary = b.I32(4) != 0;
    const VcPoint2D origin(b.F64(8) * inch, b.F64(16) * inch);
    if (!Finite(origin)) {
        LeftOut("hatches whose pattern origin is not a number");
        return;
    }
    usedPrj = true;
    CatHatchEntry entry;
    // Without a table entry the default-constructed one stays in use, so angle, spacing, pattern
    // and width all come from its defaults.
    if (type >= 0 && type < kCatHatchCount)
        entry = prj.hatches[static_cast<std::size_t>(type)];
    else
        LeftOut("hatches of a hatching type outside the hatching table (drawn with the default "
                "pattern)");
    short pattern = entry.pattern;
    if (pattern < 0 || pattern > kMaxPattern) {
        LeftOut("hatches of a pattern the hatch entity does not draw (drawn with pattern 0)");
        pattern = 0;
    }
    // attrib is this method's own copy, so the new width reaches the hatches and boundary lines
    // made here but not the caller. A width that is not finite keeps the one passed in.
    if (std::isfinite(entry.third))
        attrib.width = entry.third;
    _HATCH* open = nullptr;
    // Hands over the hatch under construction, if there is one. Clearing the pointer makes a
    // second call harmless and makes the next usable loop start a fresh hatch.
    auto finish = [&] {
        if (open)
            doc.AddEntity2D(new VcHatch(open), attrib, static_cast<short>(view));
        open = nullptr;
    };
    int bad = 0;
    for (int i = 0; i < loopCount; ++i) {
        CatBlock r;
        // Loop records are 8 bytes apart, so loop 3 starts 24 bytes into the table. An unreadable
        // record ends the walk and counts once, whereas a loop with bad points is skipped and the
        // walk goes on.
        if (!r.Read(lib, b.Ptr(24) + 8u * static_cast<CatAddress>(i), 8)) {
            ++bad;
            break;
        }
        const int n = r.I16(0);
        // The order of the tests matters: Spend is called just for a point count that is already
        // in range, and the points are read just when Spend agrees.
        bool ok = n >= 3 && n <= kMaxLoopPoints && Spend(n);
        const std::vector<VcPoint2D> p =
            ok ? Points(lib, r.Ptr(4), n, inchF, ok) : std::vector<VcPoint2D>{};
        if (!ok) {
            ++bad;
            continue;
        }
        const bool hole = r.I16(2) != 0;
        if (!hole)
            finish();
        // A hole that comes before any outer loop finds nothing open and starts a hatch itself.
        if (!open) {
            open = NewHatch(origin, entry.angle, entry.spacing, pattern);
            open->outer = nullptr;
            open->inner = nullptr;
        }
        _HATCH_LOOP* loop = GetHatchLoop();
        // The modulo joins the last point to the first: three points give the edges 0-1, 1-2 and
        // 2-0.
        for (int j = 0; j < n; ++j)
            AddEntityToHatchEdge(loop,
                                 new VcLine(p[static_cast<std::size_t>(j)],
                                            p[static_cast<std::size_t>((j + 1) % n)]),
                                 0);
        AddLoopAt(open, hole ? 0 : 1, loop);
        // Outlines are drawn for holes as well as outer loops. The polyline needs its first point
        // repeated at the end, so a loop of 4 points is passed as 5.
        if (boundary) {
            std::vector<VcPoint2D> closed = p;
            closed.push_back(p[0]);
            doc.AddEntity2D(new VcPolyline(static_cast<int>(closed.size()), closed.data(), 0),
                            attrib, static_cast<short>(view));
        }
    }
    // The last hatch has no following outer loop to close it, so it is handed over here.
    finish();
    if (bad)
        LeftOut("hatch loops that cannot be read or have fewer than three points", bad);
}

} // namespace aerofold::detail
