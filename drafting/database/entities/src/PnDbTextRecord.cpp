// The text's archive record over the format's versions, with the height
// conversion of older records that carry a TrueType face of their own.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <numbers>
#include <utility>

#include "pnstore/PnEntityForms.h"
#include "PnTextLayout.h"
#include "pnshape/PnGeTol.h"
#include "pnstore/PnDbModelLink.h"
#include "pnstore/PnEntityModelLink.h"
#include "pnstore/PnTableLinks.h"
#include "pnstore/PnDbStubManager.h"
#include "pnstore/PnDbSystem.h"
#include "pnstore/PnDbText.h"
#include "pnstore/PnDbTextStyleTable.h"
#include "pnstore/PnSystem.h"
#include "pnstore/PnTrueType.h"

using namespace pntext;

namespace {

constexpr double kDeg = std::numbers::pi / 180.0;

PnDbModel* CurModel() {
    return gpDbSystem ? gpDbSystem->CurModel() : nullptr;
}

// The face's ascent and descent as the system's text metrics give them:
// the OS/2 table's Windows values, else the horizontal header's.
bool MeasureFace(const PsTTFont& font, double& r, double& d) {
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib) != 0)
        return false;
    FT_Face face = nullptr;
    bool ok = false;
    if (FT_New_Face(lib, font.file.c_str(), font.index, &face) == 0) {
        const double em = face->units_per_EM;
        double ascent = face->ascender;
        double descent = -static_cast<double>(face->descender);
        if (const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
            os2 && os2->usWinAscent + os2->usWinDescent > 0) {
            ascent = os2->usWinAscent;
            descent = os2->usWinDescent;
        }
        if (em > 0.0 && ascent - descent != 0.0) {
            r = (ascent - descent) / em;
            d = descent / em;
            ok = std::isfinite(r) && std::isfinite(d) && r > 0.0;
        }
        FT_Done_Face(face);
    }
    FT_Done_FreeType(lib);
    return ok;
}

// A stored value s for the reader's f(s) == v, found among the doubles
// next to the plain inverse: heights and points then come back exactly.
template <class F> double Preimage(double guess, double v, F f) {
    if (f(guess) == v)
        return guess;
    double lo = guess, hi = guess;
    for (int i = 0; i < 16; ++i) {
        lo = std::nextafter(lo, -std::numeric_limits<double>::infinity());
        hi = std::nextafter(hi, std::numeric_limits<double>::infinity());
        if (f(lo) == v)
            return lo;
        if (f(hi) == v)
            return hi;
    }
    return guess;
}

struct Conversion {
    double r = 1.0;
    double d = 0.0;
    PnGeVector up;
};

Conversion ConversionOf(const std::string& face, short adjust, double angle) {
    Conversion c;
    GfTTFHeightMetrics(face, c.r, c.d);
    if (adjust >= 4 && adjust <= 9)
        c.d = 0.0;
    c.up = PnGeVector(-std::sin(angle * kDeg), std::cos(angle * kDeg), 0.0);
    return c;
}

// Reading: the point moves up by d x h, then h becomes r x h.
void ToText(const Conversion& c, double& h, PnGePoint& p) {
    p.x = p.x + c.up.x * c.d * h;
    p.y = p.y + c.up.y * c.d * h;
    h = c.r * h;
}

// The handle a record refers to the style by. A style that entered its
// table while nothing registered (a file being read) gets one now: -1
// would read back as an inline style.
std::int32_t HandleOf(PnDbTextStyleTableRecord* s) {
    if (s->Handle() < 0) {
        PnDbModel* m = CurModel();
        if (GfStubsOf(m))
            GfStubsOf(m)->Add(s);
    }
    return s->Handle() < 0 ? 0 : static_cast<std::int32_t>(s->Handle());
}

PnDbTextStyleTableRecord* Standard() {
    PnDbModel* m = CurModel();
    PnDbTextStyleTable* t =
        static_cast<PnDbTextStyleTable*>(GfTableOf(m, PnTableModelLink::Table::TextStyles));
    return t ? dynamic_cast<PnDbTextStyleTableRecord*>(t->GetAt("STANDARD")) : nullptr;
}

} // namespace

void GfTTFHeightMetrics(const std::string& face, double& r, double& d) {
    static std::map<std::string, std::pair<double, double>> cache;
    if (const auto it = cache.find(face); it != cache.end()) {
        r = it->second.first;
        d = it->second.second;
        return;
    }
    r = 1.0;
    d = 0.0;
    PsTTFont font = GfTTFontOf(face);
    if (font.file.empty()) {
        std::string def;
        GfLoadString(def, 97);
        font = GfTTFontOf(def);
    }
    if (font.file.empty())
        return;
    if (!MeasureFace(font, r, d)) {
        r = 1.0;
        d = 0.0;
    }
    cache[face] = {r, d};
}

void PnDbText::Serialize(PnArchive& ar) {
    PnDbEntity::Serialize(ar);
    if (ar.IsStoring()) {
        SerializeWrite(ar);
        ExtraFields(ar, Form::Archive);
        return;
    }
    SerializeRead(ar);
    ExtraFields(ar, Form::Archive);
    SetMBox();
}

void PnDbText::SerializeWrite(PnArchive& ar) {
    const double v = GfModelVersion();
    const bool z = pnent::WithZ();
    if (!m_pStyle)
        Hold(Standard(), false);
    const std::string latin = m_pStyle ? m_pStyle->EngFontName() : std::string();
    // Records that carry a face name convert its height and point; the
    // reader converts them back.
    const bool convert =
        !PnDbEntity::m_bUndoRecord && m_pStyle && IsTrueType(latin) && v >= 1.2 && v < 2.6;
    double H = m_dHeight;
    PnGePoint G = m_pickPnt;
    if (convert) {
        const Conversion c = ConversionOf(latin, m_nAdjust, m_dAngle);
        auto reads = [&](double h, const PnGePoint& p) {
            double hh = h;
            PnGePoint pp = p;
            ToText(c, hh, pp);
            return hh == m_dHeight && pp.x == m_pickPnt.x && pp.y == m_pickPnt.y;
        };
        if (m_bStored && reads(m_dStoredHeight, m_storedPnt)) {
            // Unchanged since it was read: the record as it was.
            H = m_dStoredHeight;
            G = m_storedPnt;
        } else {
            H = Preimage(m_dHeight / c.r, m_dHeight, [&](double s) { return c.r * s; });
            const double dx = c.up.x * c.d * H, dy = c.up.y * c.d * H;
            G.x = Preimage(m_pickPnt.x - dx, m_pickPnt.x, [&](double s) { return s + dx; });
            G.y = Preimage(m_pickPnt.y - dy, m_pickPnt.y, [&](double s) { return s + dy; });
        }
    }
    if (v >= 2.3 || !m_pStyle) {
        ar << (m_pStyle ? HandleOf(m_pStyle) : static_cast<std::int32_t>(0));
    } else {
        const PnDbTextStyleTableRecord& s = *m_pStyle;
        const bool same = std::fabs(H - s.Height()) < gvGeoTol &&
                          std::fabs(H * m_dWidthFactor - s.Width()) < gvGeoTol &&
                          m_nAdjust == s.Adjust() && std::fabs(m_dSlant - s.Slant()) < gvGeoTol &&
                          m_nBoundType == s.BoundType() && m_dLineGap == s.LineGap() &&
                          m_dCharGap == s.CharGap() && m_nFill == s.Fill();
        if (same && HandleOf(m_pStyle) != 0) {
            ar << HandleOf(m_pStyle);
        } else {
            ar << static_cast<std::int32_t>(-1);
            // The text's own metrics in a style of no table. The text keeps
            // it so that no two records of one archive share an address (the
            // archive would write the second as a reference to the first).
            PnDbRegistrationOff off;
            m_pInline = std::make_unique<PnDbTextStyleTableRecord>(s);
            m_pInline->SetOwner(nullptr);
            m_pInline->Set(s.KorFont(), s.EngFont(), H, H * m_dWidthFactor, m_nFill, m_dSlant,
                           m_dCharGap, m_dLineGap, m_nAdjust, m_nBoundType);
            ar.WriteObject(m_pInline.get());
        }
    }
    ar << m_string << m_dAngle;
    pnent::WritePoint(ar, G, z);
    if (v < 1.64) {
        pnent::WritePoint(ar, m_drawPnt, z);
        for (const PnGePoint& c : m_box)
            pnent::WritePoint(ar, c, z);
    }
    ar << m_nMirror;
    if (v < 1.64)
        ar << static_cast<std::int32_t>(1);
    if (v >= 1.2 && v < 2.6)
        ar << (m_pStyle && IsTrueType(latin) ? latin : std::string());
    if (v >= 2.3) {
        ar << H << m_dWidthFactor << m_dSlant << m_nAdjust;
        pnent::WritePoint(ar, m_secondPnt, z);
    }
    if (v >= 2.5)
        ar << m_nBoundType;
    if (v >= 2.6)
        ar << m_dCharGap << m_dLineGap << m_nFill;
}

void PnDbText::SerializeRead(PnArchive& ar) {
    const double v = GfModelVersion();
    const bool z = pnent::WithZ();
    std::int32_t ref = 0;
    ar >> ref;
    std::unique_ptr<PnDbTextStyleTableRecord> own;
    PnDbTextStyleTableRecord* style = nullptr;
    if (ref == -1) {
        const std::uint32_t before = ar.MapCount();
        PnObject* obj = ar.ReadObject(PN_RUNTIME_CLASS(PnDbTextStyleTableRecord));
        // A reference to an object read before is not this text's to own
        // (and may be gone): only a record read here is taken.
        std::unique_ptr<PnObject> read(ar.MapCount() > before ? obj : nullptr);
        if (auto* s = dynamic_cast<PnDbTextStyleTableRecord*>(read.get())) {
            read.release();
            own.reset(s);
            own->SetOwner(nullptr);
            style = s;
        }
    } else if (ref != 0) {
        PnDbModel* model = CurModel();
        PnDbStubManager* stubs = GfStubsOf(model);
        style = stubs ? dynamic_cast<PnDbTextStyleTableRecord*>(stubs->At(ref)) : nullptr;
    }
    if (!style)
        style = Standard();
    std::string text;
    ar >> text;
    const double angle = pnent::ReadFinite(ar, "angle");
    PnGePoint pick = m_pickPnt;
    pnent::ReadPoint(ar, pick, z, "insertion point");
    if (v < 1.64) {
        pnent::ReadPoint(ar, m_drawPnt, z, "layout origin");
        for (PnGePoint& c : m_box)
            pnent::ReadPoint(ar, c, z, "box");
    }
    std::int16_t mirror = 0;
    ar >> mirror;
    if (v < 1.64) {
        std::int32_t skipped = 0;
        ar >> skipped;
    }
    std::string face;
    if (v >= 1.2 && v < 2.6)
        ar >> face;
    double height = style ? style->Height() : m_dHeight;
    double widthFactor =
        style && style->Height() != 0.0 ? style->Width() / style->Height() : m_dWidthFactor;
    double slant = style ? style->Slant() : m_dSlant;
    std::int16_t adjust = style ? style->Adjust() : m_nAdjust;
    std::int16_t bound = style ? style->BoundType() : m_nBoundType;
    PnGePoint second = pick;
    if (v >= 2.3) {
        height = pnent::ReadFinite(ar, "height");
        widthFactor = pnent::ReadFinite(ar, "width factor");
        slant = pnent::ReadFinite(ar, "slant");
        ar >> adjust;
        pnent::ReadPoint(ar, second, z, "second point");
        if (v >= 2.5)
            ar >> bound;
    }
    double charGap = style ? style->CharGap() : m_dCharGap;
    double lineGap = style ? style->LineGap() : m_dLineGap;
    std::int16_t fill = style ? style->Fill() : m_nFill;
    if (v >= 2.6) {
        charGap = pnent::ReadFinite(ar, "character gap");
        lineGap = pnent::ReadFinite(ar, "line gap");
        ar >> fill;
    }
    // Everything is read: the text changes from here on.
    m_bStored = false;
    if (v < 2.6 && !face.empty() && !PnDbEntity::m_bUndoRecord) {
        PnDbModel* model = CurModel();
        PnDbTextStyleTable* table =
            static_cast<PnDbTextStyleTable*>(GfTableOf(model, PnTableModelLink::Table::TextStyles));
        PnDbTextStyleTableRecord* found = nullptr;
        if (table) {
            for (POSITION p = table->RecordList()->GetHeadPosition(); p && !found;) {
                auto* r = static_cast<PnDbTextStyleTableRecord*>(table->RecordList()->GetNext(p));
                if (GfSameRecordName(r->EngFontName(), face) && r->KorFontName().empty())
                    found = r;
            }
            if (!found && style) {
                auto* copy = static_cast<PnDbTextStyleTableRecord*>(style->_Copy());
                copy->SetFontNames(face, std::string());
                table->AddWithUniqueName(copy);
                found = copy;
            }
        }
        if (found) {
            own.reset();
            style = found;
        }
        const double stored = height;
        const PnGePoint storedPnt = pick;
        ToText(ConversionOf(face, adjust, angle), height, pick);
        m_bStored = true;
        m_dStoredHeight = stored;
        m_storedPnt = storedPnt;
        m_dReadHeight = height;
        m_readPnt = pick;
    }
    m_string = Trimmed(text);
    m_dAngle = angle;
    m_pickPnt = pick;
    m_nMirror = mirror;
    m_dHeight = height;
    m_dWidthFactor = widthFactor;
    m_dSlant = slant;
    m_nAdjust = adjust;
    m_nBoundType = bound;
    m_secondPnt = second;
    m_dCharGap = charGap;
    m_dLineGap = lineGap;
    m_nFill = fill;
    // Bound and counted: the text gives the reference back when it goes.
    Hold(own ? own.release() : style, true);
}
