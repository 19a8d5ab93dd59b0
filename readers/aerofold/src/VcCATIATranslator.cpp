/*
 * Turns walked CATIA elements into document content and keeps count of what could not be turned.
 * Dispatch picks a converter by element type, sends model-space kinds through Translate3D to the
 * 3D list and drafting kinds to the 2D list, and reads drawings and layer filters straight into
 * the document. Colour, line type and width codes are converted here for all of them. Each element
 * starts with a fresh work budget that Spend draws on, and the notes gathered by LeftOut come out
 * through Messages when the walk is over.
 */
#include "VcCATIATranslator.h"

#include <cmath>
#include <cstring>

#include "corvane/VcGroup.h"
#include "corvane/VgGVariable.h"
#include "corvane/VgReaderKit.h"
#include "curvanta/record_exports.h"

namespace aerofold::detail {

namespace {

// Starts from the built-in tables, so an unknown application directory or an unreadable file still
// gives a complete set; the file is then read over these defaults.
CatPrjTables LoadTables() {
    CatPrjTables t = CatDefaultPrjTables();
    std::string dir = vgGVariable.appDirectory;
    if (dir.empty())
        return t;
    std::string bytes;
    if (VgReadWholeFile((dir + "/CATIA4.PRJ").c_str(), bytes, 16u << 20) != VdFileRead::Ok)
        return t;
    t.fromFile = true;
    CatReadPrj(bytes, t);
    return t;
}

// The drawing record has its current flag at 0, view count at 4, view list at 8 and name at 12. An
// unreadable view list drops the drawing, while one unreadable view record is skipped and the
// others are kept.
void AppendDrawing(const CatLibrary& lib, VcCATIA& doc, const CatElement& e,
                   std::vector<std::string>& problems) {
    CatBlock b;
    if (!b.Read(lib, e.data, 16)) {
        problems.push_back("drawings whose data cannot be read");
        return;
    }
    VS_CATIA_DRAWING d;
    d.name = CatReadCString(lib, b.Ptr(12), 256);
    if (d.name.empty())
        d.name = "UnTitled";
    std::vector<CatAddress> records;
    if (!CatReadAddresses(lib, b.Ptr(8), b.I32(4), records)) {
        problems.push_back("drawings whose view list cannot be read");
        return;
    }
    for (CatAddress r : records) {
        CatBlock v;
        if (!v.Read(lib, r, 200)) {
            problems.push_back("drawing views whose record cannot be read");
            continue;
        }
        VS_CATIA_VIEW view;
        view.record = r;
        view.projection = (v.U8(3) & 1) != 0;
        view.number = v.U8(4);
        // Four doubles from byte 136 end at 168, where the 32 mask bytes begin; together they use
        // up the 200 bytes read.
        for (int k = 0; k < 4; ++k)
            view.frame[k] = v.F64(136 + 8 * static_cast<std::size_t>(k));
        for (int k = 0; k < 32; ++k)
            view.layerMask[k] = v.U8(168 + static_cast<std::size_t>(k));
        d.views.push_back(view);
    }
    doc.drawings.push_back(std::move(d));
    // The index is taken after the push, so it names the drawing just added. If several are
    // flagged, the last one wins.
    if (b.U8(0) != 0)
        doc.curDrawing = static_cast<int>(doc.drawings.size()) - 1;
}

// The record is a 16-bit current flag, a name of up to 25 bytes that a zero may end early, and the
// layer mask: 2 + 25 + 32 = 59 bytes.
void AppendFilter(const CatLibrary& lib, VcCATIA& doc, const CatElement& e,
                  std::vector<std::string>& problems) {
    CatBlock b;
    if (!b.Read(lib, e.data, 59)) {
        problems.push_back("layer filters whose data cannot be read");
        return;
    }
    VS_CATIA_LAYER_FILTER f;
    for (std::size_t k = 2; k < 27 && b.U8(k) != 0; ++k)
        f.name.push_back(static_cast<char>(b.U8(k)));
    if (f.name.empty())
        f.name = "UnTitled";
    for (int k = 0; k < 32; ++k)
        f.mask[k] = b.U8(27 + static_cast<std::size_t>(k));
    doc.filters.push_back(std::move(f));
    if (b.I16(0) != 0)
        doc.curFilter = static_cast<int>(doc.filters.size()) - 1;
}

} // namespace

// last is the index of the final control point, so 0 already means one point. On failure the curve
// is released and the caller's pointer set to null, so it must not be used or released again.
bool CatUsableCurve(short status, VK_CURVE*& curve) {
    if (status == 0 && curve && curve->cpts && curve->cpts->data && curve->cpts->last >= 0 &&
        curve->knots && curve->knots->data && curve->degree >= 0)
        return true;
    bsp_cvdel(curve);
    curve = nullptr;
    return false;
}

// The tables are loaded on the first call and shared by all later models; a change of the
// application directory after that has no effect.
const CatPrjTables& CatPluginTables() {
    static const CatPrjTables tables = LoadTables();
    return tables;
}

CatModelSetup CatReadModelSetup(const CatLibrary& lib, const cat_FontData& fonts, bool inch,
                                bool projection, std::vector<std::string>& messages) {
    CatModelSetup s;
    s.inch = inch;
    s.projection = projection;
    int16_t count = 0;
    CatAddress records = 0;
    // The count is a 16-bit value at byte 0 and the record address a 32-bit value at byte 4.
    // Copying the bytes avoids reading them through a pointer of another type.
    std::memcpy(&count, fonts.bytes, 2);
    std::memcpy(&records, fonts.bytes + 4, 4);
    if (count == 0 || records == 0)
        return s;
    if (count < 0) {
        messages.push_back("the model font table has a negative count; it is not used");
        return s;
    }
    for (int i = 0; i < count; ++i) {
        CatBlock r;
        // Records are 48 bytes apart, so record 2 starts at offset 96. If one cannot be read, the
        // fonts before it stay in use.
        if (!r.Read(lib, records + 48u * static_cast<CatAddress>(i), 48)) {
            messages.push_back("the model font table ends after " + std::to_string(i) + " of its " +
                               std::to_string(count) + " records");
            break;
        }
        s.fonts.push_back({r.F32(36), r.F32(44)});
    }
    return s;
}

VcCATIATranslator::VcCATIATranslator(const CatLibrary& library, VcCATIA& document,
                                     const CatModelSetup& modelSetup)
    : lib(library), doc(document), setup(modelSetup), prj(CatPluginTables()),
      projectionBudget_(kCatProjectionBudget) {
    if (setup.inch) {
        inch = 25.4;
        // 25.4f widened to double is about 25.3999996, so inch and inchF give slightly different
        // lengths and are not interchangeable.
        inchF = static_cast<double>(25.4f);
    }
}

// Indexes 2 to 5 are red, green, blue and yellow, 6 to 110 are seven ramps of 15 steps, and 111 to
// 125 blend green into blue. Everything else stays white.
uint32_t VcCATIATranslator::ColorFromIndex(int i) {
    double r = 1, g = 1, b = 1;
    struct Ramp {
        int first;
        double r, g, b;
    };
    static const Ramp ramps[] = {{6, 1, 1, 1},  {21, 1, 0, 0}, {36, 0, 1, 0}, {51, 0, 0, 1},
                                 {66, 1, 1, 0}, {81, 1, 0, 1}, {96, 0, 1, 1}};
    if (i == 2) {
        g = b = 0;
    } else if (i == 3) {
        r = b = 0;
    } else if (i == 4) {
        r = g = 0;
    } else if (i == 5) {
        b = 0;
    } else if (i >= 6 && i <= 110) {
        const Ramp& ramp = ramps[(i - 6) / 15];
        // Each ramp climbs from 0.25 to 0.95 of its colour. Index 23 is in ramp (23 - 6) / 15 = 1,
        // red, with f = 0.25 + 0.05 * 2 = 0.35.
        const double f = 0.25 + 0.05 * (i - ramp.first);
        r = ramp.r * f;
        g = ramp.g * f;
        b = ramp.b * f;
    } else if (i >= 111 && i <= 125) {
        const double s = static_cast<double>(0.05f);
        r = 0;
        // Index 111 gives green 0.95 and blue 0.3, index 125 green 0.25 and blue 1.
        g = 1 - s * (i - 110);
        b = 1 - s * (125 - i);
    }
    auto c = [](double v) { return static_cast<uint32_t>(v * 255); };
    // Red goes into the low byte, so index 4, blue, becomes 0xFF0000. Components are cut, not
    // rounded: 0.25 * 255 = 63.75 gives 63.
    return c(r) | (c(g) << 8) | (c(b) << 16);
}

short VcCATIATranslator::LineTypeFromCode(int code) {
    switch (code) {
    case 0x10:
        return 2;
    case 0x20:
        return 1;
    case 0x30:
        return 3;
    case 0x40:
        return 4;
    default:
        return 0;
    }
}

// Even codes are tenths, except that 0 gives 0.1. Any other code gives 0.0.
double VcCATIATranslator::WidthFromCode(int code) {
    switch (code) {
    case 0:
        return 0.1;
    case 2:
        return 0.2;
    case 4:
        return 0.4;
    case 6:
        return 0.6;
    case 8:
        return 0.8;
    case 10:
        return 1.0;
    default:
        return 0.0;
    }
}

VS_ATTRIB VcCATIATranslator::Attrib3D(const CatElement& e) const {
    return {LineTypeFromCode(e.lineType), 0.0, ColorFromIndex(e.color)};
}

VS_ATTRIB VcCATIATranslator::AnnotationAttrib(const CatElement& e) const {
    return {LineTypeFromCode(e.lineType), 0.0, ColorFromIndex(e.color)};
}

int VcCATIATranslator::ViewOf(const CatElement& e) {
    return e.show != 0 ? e.view : -1;
}

// The budget is reset here as well as in Dispatch because LoadNoShow calls this directly. The
// caller must handle null, and it also sets the name, attributes and layer.
VcEntity* VcCATIATranslator::Translate3D(const CatElement& e, VcGL* gl) {
    budget_ = kCatMemberBudget;
    spent_ = false;
    const uint32_t colour = ColorFromIndex(e.color);
    const short lineType = LineTypeFromCode(e.lineType);
    switch (e.type) {
    case 1:
        return nullptr;
    case 2:
        return Line3D(e.data);
    case 3:
        return Conic3D(e.data);
    case 4:
        return CompositeCurve(e.data);
    case 5:
        return PowerPatchSurface(e.data);
    case 6:
        return TrimmedSurface(e.data);
    case 8:
        return MockupSolid(e, VD_CATIA_MOCKUP_SOLID_TYPE);
    case 41:
        return Text3D(e.data);
    case 42:
    case 43:
    case 44:
        // Types 42, 43 and 44 map to three consecutive group types, the base plus 0, 1 and 2.
        return MemberTableGroup(e.data, colour, lineType,
                                static_cast<short>(VD_CATIA_SOLID_TYPE + e.type - 42), gl, 0);
    case 45:
        return Ditto(e.data, colour, lineType, VD_CATIA_DITTO_TYPE, 0);
    case 46:
        return LiteFace(e, VD_CATIA_LITE_FACE_TYPE);
    default:
        return nullptr;
    }
}

void VcCATIATranslator::Dispatch(const CatElement& e, VcGL* gl) {
    budget_ = kCatMemberBudget;
    spent_ = false;
    const int view = ViewOf(e);
    VS_ATTRIB a2{LineTypeFromCode(e.lineType), WidthFromCode(e.lineWidth), ColorFromIndex(e.color)};
    switch (e.type) {
    case 1:
        return;
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
    case 8:
    case 41:
    case 42:
    case 43:
    case 44:
    case 45:
    case 46: {
        VcEntity* entity = Translate3D(e, gl);
        if (!entity)
            return;
        const std::string name = CatReadCString(lib, e.name, 256);
        if (!name.empty())
            entity->SetEntName(800, name.c_str());
        doc.AddEntity3D(entity, Attrib3D(e), e.layer);
        return;
    }
    case 10:
        doc.AddEntity2D(Line2D(e.data), a2, static_cast<short>(view));
        return;
    case 11:
        doc.AddEntity2D(Arc2D(e.data), a2, static_cast<short>(view));
        return;
    case 12:
        doc.AddEntity2D(Ellipse2D(e.data), a2, static_cast<short>(view));
        return;
    case 13:
        AddSpline(e.data, a2, view);
        return;
    case 16: {
        VcEntity* text = Text2D(e.data);
        // The result may be null, so it is tested before its box is set; AddEntity2D makes its own
        // test.
        if (text)
            text->SetMBox();
        a2.width = 0;
        doc.AddEntity2D(text, a2, static_cast<short>(view));
        return;
    }
    case 15:
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
    case 22:
        AddAnnotation(e.type, e.data, view, AnnotationAttrib(e));
        return;
    case 30: {
        std::vector<std::string> problems;
        AppendDrawing(lib, doc, e, problems);
        for (const std::string& p : problems)
            LeftOut(p);
        return;
    }
    case 31: {
        std::vector<std::string> problems;
        AppendFilter(lib, doc, e, problems);
        for (const std::string& p : problems)
            LeftOut(p);
        return;
    }
    case 47:
        AddDetail(e.data, a2, view, 0);
        return;
    default:
        LeftOut("elements of type " + std::to_string(e.type) + ", which the reader does not know");
        return;
    }
}

void VcCATIATranslator::AddAnnotation(int type, CatAddress data, int view, VS_ATTRIB attrib) {
    switch (type) {
    case 15:
        AddDimension(data, view, attrib);
        return;
    case 17:
        AddDraftText(data, view, attrib);
        return;
    case 18:
        AddHatch(data, view, attrib);
        return;
    case 19:
        AddToleranceFrame(data, view, attrib);
        return;
    case 20:
        AddArrow(data, view, attrib);
        return;
    case 21:
        AddFramedText(data, view, attrib);
        return;
    case 22:
        AddSurfaceSymbol(data, view, attrib);
        return;
    default:
        return;
    }
}

// A budget of exactly 0 still passes: after 4,000,000 units the next one fails. The budget stays
// negative from then on, so later calls for the same element fail too, while spent_ limits the
// note to one.
bool VcCATIATranslator::Spend(int64_t n) {
    budget_ -= n;
    if (budget_ >= 0)
        return true;
    if (!spent_)
        LeftOut("elements whose records repeat their data beyond any model (cut off)");
    spent_ = true;
    return false;
}

// The map alone would sort the kinds by text, so order_ remembers when each was first met. An
// existing count is not reset by try_emplace.
void VcCATIATranslator::LeftOut(const std::string& what, int count) {
    auto [it, fresh] = counts_.try_emplace(what, 0);
    if (fresh)
        order_.push_back(what);
    it->second += count;
}

std::vector<std::string> VcCATIATranslator::Messages() const {
    std::vector<std::string> out;
    for (const std::string& what : order_)
        out.push_back("left out: " + what + ": " + std::to_string(counts_.at(what)));
    return out;
}

} // namespace aerofold::detail
