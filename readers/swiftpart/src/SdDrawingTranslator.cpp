// Drawings: each sheet's format geometry and the views placed on it, as 2D
// entities of the sheet's list, in millimetres on the sheet.
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "SdLoad.h"
#include "flatwork/VcArc.h"
#include "flatwork/VcEllipse.h"
#include "flatwork/VcFloatPoly.h"
#include "flatwork/VcLine.h"
#include "flatwork/VcPnt.h"
#include "flatwork/VcPolyline.h"
#include "flatwork/VcText.h"
#include "swiftpart/VcSdWork.h"

namespace swiftpart::detail {

namespace {

using namespace swfile;

// Stored lengths are in metres: 0.21 becomes 210.
constexpr double kMillimetres = 1000.0;
constexpr double kDegrees = 180.0 / M_PI;
constexpr uint32_t kDefaultColour = 0x7D7D7D;

// Symbol codes of texts and their characters in code page 949.
struct Symbol {
    const char* code;
    const char* bytes;
};
constexpr Symbol kSymbols[] = {
    {"MOD-PM", "\xA1\xBE"},  {"MOD-DIAM", "\xA9\xAA"},  {"MOD-DEG", "\xA1\xC6"},
    {"MOD-MMC", "\xA8\xD9"}, {"GTOL-PERP", "\xA1\xD1"}, {"GTOL-CONC", "\xA1\xDD"},
};

// The text item's alignment to the text record's.
short Alignment(int32_t stored) {
    // Indexed by the stored value, so 2 gives 5. A value outside 0 to 5 falls back to 1.
    static constexpr short kCodes[] = {7, 1, 5, 9, 3, 8};
    return stored >= 0 && stored < 6 ? kCodes[stored] : 1;
}

// The direction of (dx, dy) in degrees, counted from 0 up to a full turn. atan2 gives negative
// angles below the x axis, which are raised by 360: (0, -1) gives -90 and so 270. A zero vector
// gives 0.
double Direction(double dx, double dy) {
    const double a = std::atan2(dy, dx);
    if (a > 0)
        return a * kDegrees;
    if (a < 0)
        return a * kDegrees + 360;
    return 0;
}

VcPoint2D Mm(const SdVector& v) {
    return VcPoint2D(v.x * kMillimetres, v.y * kMillimetres);
}

// The state one geometry list is drawn with.
struct DrawState {
    // Line type 0, width 0 and the default colour hold until a style or colour item of the same
    // list changes them.
    VS_ATTRIB attrib{0, 0.0, kDefaultColour};
    // Until a font item sets it, the width factor is the text record's
    // own 1, so that a text of a later list still has a width.
    VS_TEXT text;
};

// Draws onto one sheet's list and counts what it makes. fontHeight is a reference to the load's
// single value, so a font item in one list also sizes the texts of later lists, while the rest of
// the drawing state starts anew with each list.
struct SheetConverter {
    VcList* list;
    double& fontHeight; // per load
    SdLeftOut& out;
    int made = 0;

    // The list takes the entity over; it is deleted with the sheet.
    void Add(Vc2DEntity* e) {
        list->AddTail(e);
        ++made;
    }

    void Polyline(const std::vector<VcPoint2D>& points) {
        std::vector<VcPoint2D> copy = points;
        Add(new VcPolyline(int(copy.size()), copy.data(), 0));
    }

    // Items depend on their order: line style, font and colour items draw nothing themselves but
    // change st for the items that follow them in the list.
    void Item(const SdGeometryItem& item, DrawState& st) {
        switch (item.kind) {
        case kItemPoint:
            Add(new VcPnt(Mm(item.v[0]), 0));
            break;
        case kItemArc: {
            const SdVector &s = item.v[0], &e = item.v[1], &c = item.v[2];
            // The points are start, end and centre. When the z of the fourth vector is negative
            // the arc runs the other way, so its angles trade places: about a centre at the
            // origin, start (1, 0) and end (0, 1) give 0 to 90, or 90 to 0 when turned.
            double a0 = Direction(s.x - c.x, s.y - c.y);
            double a1 = Direction(e.x - c.x, e.y - c.y);
            if (item.v[3].z < 0)
                std::swap(a0, a1);
            // The radius comes from the start point alone; the end point only sets an angle.
            const double r = std::sqrt((s.x - c.x) * (s.x - c.x) + (s.y - c.y) * (s.y - c.y));
            Add(new VcArc(0, Mm(c), r * kMillimetres, a0, a1, st.attrib));
            break;
        }
        case kItemEllipse: {
            const SdVector &s = item.v[0], &e = item.v[1], &c = item.v[2], &major = item.v[3];
            // The axis rotation is taken off both angles, as they count from the major axis: with
            // the axis at 30 degrees, a start point seen at 90 degrees gives 60.
            const double r = Direction(major.x, major.y);
            const double a0 = Direction(s.x - c.x, s.y - c.y);
            const double a1 = Direction(e.x - c.x, e.y - c.y);
            Add(new VcEllipse(Mm(c), r, item.d[0] * kMillimetres, item.d[1] * kMillimetres, a0 - r,
                              a1 - r));
            break;
        }
        case kItemLine: {
            auto* line = new VcLine(Mm(item.v[0]), Mm(item.v[1]), st.attrib);
            line->SetAttrib(st.attrib);
            Add(line);
            break;
        }
        case kItemPolyline: {
            if (item.points.empty())
                break;
            std::vector<VcPoint2D> points;
            for (const SdVector& v : item.points)
                points.push_back(Mm(v));
            Polyline(points);
            break;
        }
        case kItemPolygon: {
            if (item.points.empty())
                break;
            auto* loop = static_cast<VS_FLOAT_POLYGON*>(std::calloc(1, sizeof(VS_FLOAT_POLYGON)));
            // tail addresses the link to be filled next, first the loop's own and then each
            // node's, so the stored order is kept without a special case for the first point.
            // calloc zeroes the last node's next, which ends the chain.
            VS_LINEKED_FLOAT_PNT** tail = &loop->points;
            for (const SdVector& v : item.points) {
                auto* p = static_cast<VS_LINEKED_FLOAT_PNT*>(
                    std::calloc(1, sizeof(VS_LINEKED_FLOAT_PNT)));
                p->x = float(v.x * kMillimetres);
                p->y = float(v.y * kMillimetres);
                *tail = p;
                tail = &p->next;
            }
            Add(new VcFloatPolyGon(loop, short(item.i[0])));
            break;
        }
        case kItemText: {
            // This is the list's own text state, not a copy. Width factor, line spacing and font
            // stay as the last font item left them, and the fields that belong to this one text
            // are set again here.
            VS_TEXT& t = st.text;
            t.height = fontHeight * kMillimetres;
            t.startPoint = t.insertPoint = Mm(item.v[0]);
            t.angle = item.d[1] * kDegrees;
            t.reserved = 0;
            t.slant = t.charSpace = 0;
            t.frameType = 0;
            for (VcPoint2D& p : t.corner)
                p = VcPoint2D();
            t.dbcsFont = t.sbcsFont = 0;
            t.backward = short(item.i[1] & 0xFFFF);
            t.adjust = Alignment(item.i[0]);
            const std::string text = SdTextForSheet(item.text);
            t.text = text.c_str();
            Add(new VcText(t, st.attrib));
            t.height = 0;
            t.angle = 0;
            break;
        }
        case kItemLineStyle: {
            const int32_t k = item.i[3], w = item.i[4], p = item.i[5];
            // The width is reset first, so that a thick line does not thicken the lines after it.
            // With k = 1, w = 2 gives type 0 at width 0.5, and p = 4 or 6 gives type 1 at that
            // width; both set colour 0. Other styles leave the colour as it was.
            st.attrib.width = 0.0;
            if (k == 1) {
                st.attrib.lineType = 0;
                if (w == 2) {
                    st.attrib.width = 0.5;
                    st.attrib.color = 0;
                }
                if (p == 4 || p == 6) {
                    st.attrib.lineType = 1;
                    st.attrib.width = 0.5;
                    st.attrib.color = 0;
                }
            } else if (k == 2) {
                st.attrib.lineType = 3;
            } else if (k == 3) {
                st.attrib.lineType = 2;
            } else {
                st.attrib.lineType = 0;
            }
            break;
        }
        case kItemFont:
            // The height is kept in metres until a text uses it. A d[0] of exactly -1 marks a size
            // given in i[0]: 12 gives about 0.00472, so 4.72 mm. Otherwise d[0] is taken with a
            // fixed addition: 0.0024 gives 0.003, so 3 mm.
            fontHeight = item.i[0] != 0 && item.d[0] == -1.0 ? item.i[0] * 0.0003937007874015748
                                                             : item.d[0] + 0.0006;
            st.text.widthFactor = 0.45;
            st.text.lineSpace = item.d[2];
            st.text.font = item.text.c_str();
            break;
        case kItemColour:
            st.attrib.color = uint32_t(item.i[0]);
            break;
        case kItemNone:
            break;
        default:
            // The kind's number is part of the text, so each unknown kind gets its own count.
            out.Add("geometry items of kind " + std::to_string(item.kind) +
                    ", which are not drawn");
            break;
        }
    }

    void List(const SdGeometryList& items) {
        DrawState st;
        for (const SdGeometryItem& item : items)
            Item(item, st);
    }

    void Polylines(const std::vector<SdPolyline>& polylines, const SdTransform& t1,
                   const SdTransform& t2, bool flat) {
        // A flat bucket's points skip t1 and are only placed by t2.
        ForEachMappedPolyline(polylines, flat ? nullptr : &t1, t2, out,
                              [&](const std::vector<SdVector>& mapped) {
                                  std::vector<VcPoint2D> points;
                                  for (const SdVector& v : mapped)
                                      points.push_back(Mm(v));
                                  Polyline(points);
                              });
    }

    void Bucket(const SdViewBucket& b, const SdTransform& t1, const SdTransform& t2, int32_t a,
                int32_t bb, bool flat) {
        const SdDisplayList& d = b.list;
        List(d.geometry1);
        const auto& arr = d.arrays;
        Polylines(arr[0], t1, t2, flat);
        Polylines(arr[2], t1, t2, flat);
        // Three arrays depend on the settings: arr[3] needs a mode other than 2 and lineDisplay
        // set, and a nonzero bb shows either arr[6] or arr[7], chosen by a. With bb at 0 neither
        // is drawn.
        if (b.mode != 2 && d.lineDisplay != 0)
            Polylines(arr[3], t1, t2, flat);
        Polylines(arr[4], t1, t2, flat);
        Polylines(arr[5], t1, t2, flat);
        if (a == 0 && bb != 0)
            Polylines(arr[6], t1, t2, flat);
        if (a != 0 && bb != 0)
            Polylines(arr[7], t1, t2, flat);
        for (int k : {1, 8, 9})
            out.Add("polylines of the kinds not shown", int(arr[k].size()));
    }
};

} // namespace

std::string SdTextForSheet(const std::string& stored) {
    std::string s;
    for (size_t k = 0; k < stored.size(); ++k) {
        // Only a bare line feed gets a carriage return, so "a\nb" becomes "a\r\nb" and an existing
        // CR LF stays as it is.
        if (stored[k] == '\n' && (k == 0 || stored[k - 1] != '\r'))
            s += '\r';
        s += stored[k];
    }
    for (;;) {
        // The search starts at the front on each round, so an unknown code must end the loop, or
        // it would be found again for ever. The replacement bytes hold no angle brackets, so every
        // round leaves fewer codes: "<MOD-DIAM>20" becomes the two symbol bytes and "20".
        const size_t open = s.find('<');
        const size_t close = s.find('>');
        if (open == std::string::npos || close == std::string::npos || close < open)
            break;
        const std::string code = s.substr(open + 1, close - open - 1);
        const Symbol* found = nullptr;
        for (const Symbol& sym : kSymbols)
            if (code == sym.code)
                found = &sym;
        if (!found)
            break;
        s = s.substr(0, open) + found->bytes + s.substr(close + 1);
    }
    return s;
}

int ConvertDrawing(const SdDrawingStream& s, VcSdWork2D& doc, SdLeftOut& out) {
    double fontHeight = 0.0;
    int made = 0;
    // All sheets are added before any view is placed, because views name their sheet by its
    // 0-based index.
    for (const SdSheet& sheet : s.sheets) {
        auto* list = new VcList;
        doc.AddSheet(list, sheet.name);
        SheetConverter c{list, fontHeight, out};
        c.List(sheet.format);
        made += c.made;
    }
    for (const SdDrawingView& view : s.views) {
        const SdViewBucket* v = view.bucket;
        if (!v)
            continue;
        VcList* list = doc.Sheet(view.sheet);
        if (!list) {
            out.Add("views placed on a sheet the drawing does not have");
            continue;
        }
        SheetConverter c{list, fontHeight, out};
        // Read from the parent's display list and applied to its children as well.
        const bool flat = v->list.flag2D != 0;
        // Children are drawn by their own flags even when the parent's are 0, unlike in the model
        // conversion. One without a transform of its own uses the view's t1.
        for (const SdViewBucket* child : v->children)
            if (child && child->flags != 0)
                c.Bucket(*child, child->hasTransform ? child->transform : view.t1, view.t2, view.a,
                         view.b, flat);
        if (v->flags != 0)
            c.Bucket(*v, v->hasTransform ? v->transform : view.t1, view.t2, view.a, view.b, flat);
        made += c.made;
    }
    return made;
}

} // namespace swiftpart::detail
