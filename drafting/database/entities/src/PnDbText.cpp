/*
 * Lays out, stores and edits a text entity drawn with vector, SHX or TrueType fonts.
 * GetDisplayList produces the glyphs in unit size and falls back to another font if one is
 * missing; CalcTextBox scales, aligns and turns the extents; SetMBox stores the resulting corners
 * and drawing origin. The text counts itself as a user of its style through Hold and Release, and
 * that count decides when a style outside any table is deleted. Setters with a journal argument
 * pass it to the journal before changing anything. The undo and MDB forms each rely on one fixed
 * field order for both directions.
 */
#include "pnstore/PnDbText.h"

#include <cctype>
#include <cmath>
#include <map>
#include <numbers>

#include "pnstore/PnEntityForms.h"
#include "PnTextLayout.h"
#include "pnshape/GfGeometry.h"
#include "pnshape/PnGeTol.h"
#include "pnstore/PnDbModelLink.h"
#include "pnstore/PnEntityModelLink.h"
#include "pnstore/PnTableLinks.h"
#include "pnstore/PnDbStubManager.h"
#include "pnstore/PnDbSystem.h"
#include "pnstore/PnDbTextStyleTable.h"
#include "pnstore/PnGlyphPool.h"
#include "pnstore/PnMdbFiler.h"
#include "pnstore/PnShxFont.h"
#include "pnstore/PnShxText.h"
#include "pnstore/PnSystem.h"
#include "pnstore/PnTrueType.h"
#include "pnstore/PnUndo.h"
#include "pnstore/PnVectorFont.h"
#include "pnstore/PnVectorGlyphs.h"

PN_IMPLEMENT_SERIAL(PnDbText, PnDbEntity, 0)

namespace {

// Multiplying by this turns degrees into radians. The text's angle and slant are held in degrees.
constexpr double kDeg = std::numbers::pi / 180.0;

PnDbModel* CurModel() {
    return gpDbSystem ? gpDbSystem->CurModel() : nullptr;
}

PnDbTextStyleTable* CurStyleTable() {
    PnDbModel* m = CurModel();
    return static_cast<PnDbTextStyleTable*>(GfTableOf(m, PnTableModelLink::Table::TextStyles));
}

// Font name to the name that replaces it, for the process: each missing
// font is told once.
std::map<std::string, std::string>& Substitutions() {
    static std::map<std::string, std::string> map;
    return map;
}

// Host string n with its %s filled in order.
void Tell(int n, const std::string& a, const std::string& b = std::string()) {
    std::string text;
    GfLoadString(text, static_cast<unsigned>(n));
    // The first %s takes a and the next takes b. A host string with one %s ignores b, as the loop
    // stops once no placeholder is left.
    for (const std::string* arg : {&a, &b}) {
        const auto at = text.find("%s");
        if (at == std::string::npos)
            break;
        text.replace(at, 2, *arg);
    }
    // Nothing is shown without a message sink or if the host string came back empty.
    if (gpMessage && !text.empty())
        gpMessage->Message(text.c_str(), 1);
}

std::string DefaultFace() {
    std::string face;
    GfLoadString(face, 97);
    return face;
}

// Path part dropped (both slash kinds), unless the only slash leads.
std::string FontFile(std::string name) {
    // Backslashes become slashes first, so that one search serves both kinds of path.
    for (char& c : name)
        if (c == '\\')
            c = '/';
    // The search starts at the second character: "/simple.shx" keeps its slash, while
    // "fonts/simple.shx" and "/fonts/simple.shx" both become "simple.shx".
    if (name.find('/', 1) != std::string::npos)
        name = name.substr(name.rfind('/') + 1);
    // Replacements are keyed by the bare file name and looked up once; a replacement is not itself
    // replaced in the same call.
    const auto it = Substitutions().find(name);
    return it != Substitutions().end() ? it->second : name;
}

// The unit-cell placeholder of text that has no font: frame and diagonal.
void Placeholder(PnGeoEntList& list) {
    const PnGePoint c[4] = {PnGePoint(0, 0, 0), PnGePoint(1, 0, 0), PnGePoint(1, 1, 0),
                            PnGePoint(0, 1, 0)};
    auto add = [&](const PnGePoint& a, const PnGePoint& b) {
        // The lines come from the shared glyph pool, which GetDisplayList resets on each call, so
        // a list does not stay usable after the next layout.
        PnGeLine* l = gvGlyphPool.NewLine();
        l->Set(a, b, kPeSegment);
        list.AddTail(l);
    };
    list.AddTail(GfGeoMarker(kGeoStrokeGlyph));
    for (int i = 0; i < 4; ++i)
        add(c[i], c[(i + 1) % 4]);
    add(c[0], c[2]);
    list.AddTail(GfGeoMarker(kGeoEndGlyph));
}

bool TrueTypeLayout(short mode, const std::string& text, std::string face, double slant,
                    double lineGap, double charGap, PnGePoint& min, PnGePoint& max,
                    PnGeoEntList& list, short outline) {
    PsTTFont font = GfTTFontOf(face);
    // A face without a font file is replaced by the default face, and the pair is remembered, so
    // FontFile swaps the name next time and the message is not repeated.
    if (font.file.empty()) {
        const std::string def = DefaultFace();
        Tell(95, face);
        Substitutions()[face] = def;
        font = GfTTFontOf(def);
        if (font.file.empty())
            return false;
    }
    PnGeoEntList* out = &list;
    PnGePoint lo, hi;
    if (!GfGetTTFTextGeoList(mode, text, font, PnGePoint(), slant, lineGap, charGap, lo, hi, out,
                             outline))
        return false;
    // The caller's extents are written on success only, so on failure they still hold what was
    // there before.
    min = lo;
    max = hi;
    return true;
}

} // namespace

namespace pntext {

std::string Lower(std::string s) {
    // The cast to unsigned char matters: tolower is undefined for negative values, which bytes
    // from 0x80 up would be where char is signed.
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The extension needs at least one character before it: "simple.SHX" is a shape font, a bare
// ".shx" counts as TrueType. The vector extension is tested first and wins if both occur.
FontKind KindOf(const std::string& latin) {
    const std::string l = Lower(latin);
    const auto vf = l.find(".vf");
    if (vf != std::string::npos && vf >= 1)
        return FontKind::Vector;
    const auto shx = l.find(".shx");
    if (shx != std::string::npos && shx >= 1)
        return FontKind::Shx;
    return FontKind::TrueType;
}

// Stricter than KindOf: the extension anywhere in the name, even at its start, rules TrueType out.
bool IsTrueType(const std::string& latin) {
    const std::string l = Lower(latin);
    return l.find(".vf") == std::string::npos && l.find(".shx") == std::string::npos;
}

void TrimRight(std::string& s) {
    while (!s.empty()) {
        const auto c = static_cast<unsigned char>(s.back());
        // Bytes from 0x80 up can be half of a double-byte character, so they end the trimming,
        // whatever isspace says of them in the current locale.
        if (c >= 0x80 || !std::isspace(c))
            break;
        s.pop_back();
    }
}

std::string Trimmed(std::string s) {
    TrimRight(s);
    return s;
}

// Adjust numbers run 1 to 9, left to right and then bottom to top. For 6 the column is 5 % 3 = 2
// and the row 5 / 3 = 1, the middle of the right edge; 5 is the centre. Any other number gives the
// origin, so the layout is not shifted.
PnGePoint AlignPoint(int adjust, const PnGePoint& lo, const PnGePoint& hi) {
    if (adjust < 1 || adjust > 9)
        return PnGePoint();
    const int col = (adjust - 1) % 3, row = (adjust - 1) / 3;
    const double x = col == 0 ? lo.x : col == 1 ? (lo.x + hi.x) / 2.0 : hi.x;
    const double y = row == 0 ? lo.y : row == 1 ? (lo.y + hi.y) / 2.0 : hi.y;
    return PnGePoint(x, y, 0.0);
}

// Converts the gap for a layout that is later scaled by the width. For width 4 and gap 2 it
// returns 0.5, which scaling brings back to 2. Below 1 it multiplies instead: width 0.5 and gap 2
// give 1. A zero width therefore never becomes a divisor.
double TextGap(double width, double charGap) {
    return width < 1.0 ? width * charGap : charGap / width;
}

PnGeMatrix TextFrame(double angle, short mirror, const PnGePoint& p) {
    // The right-hand factor acts first, so a text is mirrored in its unturned position and then
    // rotated about p. Bit 1 mirrors left to right in the vertical line through p, bit 2 top to
    // bottom in the horizontal one.
    PnGeMatrix m = PnGeMatrix::Rotation(angle, p);
    if (mirror & 1)
        m = m * PnGeMatrix::Mirroring(PnGeLine(p, p + PnGeVector(0.0, 1.0, 0.0), kPeSegment));
    if (mirror & 2)
        m = m * PnGeMatrix::Mirroring(PnGeLine(p + PnGeVector(1.0, 0.0, 0.0), p, kPeSegment));
    return m;
}

int CharLength(const std::string& s, std::size_t i) {
    // A byte from 0x80 up leads a two-byte character. If it is the last byte of the string it
    // counts as one, so callers that step by this length do not run past the end.
    return static_cast<unsigned char>(s[i]) >= 0x80 && i + 1 < s.size() ? 2 : 1;
}

} // namespace pntext

using namespace pntext;

// ---- construction -------------------------------------------------------------

PnDbText::PnDbText() = default;

PnDbText::PnDbText(const PnDbObject* owner, std::int16_t colour,
                   const PnDbLinetypeTableRecord* ltype, double width, double scale,
                   const PnDbLayerTableRecord* layer, const std::string& text,
                   PnDbTextStyleTableRecord* style, double angle, short mirror,
                   const PnGePoint& point)
    : PnDbEntity(owner, colour, ltype, width, scale, layer), m_string(Trimmed(text)),
      m_pickPnt(point), m_secondPnt(point), m_dAngle(angle), m_nMirror(mirror) {
    // Without a style the current one is used. The metrics are then copied into the text, so it
    // keeps its own values if the style changes later.
    if (!style && gpDbSystem)
        style = gpDbSystem->CurTextStyle();
    if (style) {
        m_dHeight = style->Height();
        m_dSlant = style->Slant();
        m_nAdjust = style->Adjust();
        m_nBoundType = style->BoundType();
        m_dCharGap = style->CharGap();
        m_dLineGap = style->LineGap();
        m_nFill = style->Fill();
        // The text keeps width as a share of the height: width 3 and height 4 give 0.75. A zero
        // height would divide by zero, so the factor is then 1.
        m_dWidthFactor = style->Height() != 0.0 ? style->Width() / style->Height() : 1.0;
    }
    // The style must be held before the box is worked out, because SetMBox takes the font names
    // from it.
    Hold(style, true);
    SetMBox();
}

PnDbText::PnDbText(const PnDbObject* owner, std::int16_t colour,
                   const PnDbLinetypeTableRecord* ltype, double width, double scale,
                   const PnDbLayerTableRecord* layer, const std::string& text,
                   PnDbTextStyleTableRecord* style, double height, double widthFactor, short fill,
                   double slant, double charGap, double lineGap, short adjust, short boundType,
                   double angle, short mirror, const PnGePoint& point)
    : PnDbEntity(owner, colour, ltype, width, scale, layer), m_string(Trimmed(text)),
      m_pickPnt(point), m_secondPnt(point), m_dHeight(height), m_dAngle(angle),
      m_dWidthFactor(widthFactor), m_dSlant(slant), m_nAdjust(adjust), m_nBoundType(boundType),
      m_dCharGap(charGap), m_dLineGap(lineGap), m_nFill(fill), m_nMirror(mirror) {
    if (!style && gpDbSystem)
        style = gpDbSystem->CurTextStyle();
    // In this form the metrics come from the caller, and the style supplies little more than its
    // fonts.
    Hold(style, true);
    SetMBox();
}

PnDbText::~PnDbText() {
    m_geoList.RemoveAll();
    Release();
}

// ---- style binding and counting -----------------------------------------------

void PnDbText::Hold(PnDbTextStyleTableRecord* style, bool bind) {
    // With bind set, a style that has no owner is brought into the current style table: a record
    // with the same two fonts takes its place, or else it is added under a unique name. With bind
    // false, or without a table, the style is held as it came.
    if (style && bind && !style->Owner()) {
        if (PnDbTextStyleTable* table = CurStyleTable()) {
            PnDbTextStyleTableRecord* found = nullptr;
            // GetNext moves p on, and the loop also ends at the first match.
            for (POSITION p = table->RecordList()->GetHeadPosition(); p && !found;) {
                auto* r = static_cast<PnDbTextStyleTableRecord*>(table->RecordList()->GetNext(p));
                if (GfSameRecordName(r->EngFontName(), style->EngFontName()) &&
                    GfSameRecordName(r->KorFontName(), style->KorFontName()))
                    found = r;
            }
            if (found) {
                // Other texts may still count on the ownerless record.
                if (style != m_pStyle && style->NoReferenced() == 0)
                    delete style;
                style = found;
            } else {
                table->AddWithUniqueName(style);
            }
        }
    }
    // Holding the same style again must change nothing: Release could drop the count to zero and
    // delete the record about to be kept.
    if (style == m_pStyle)
        return;
    Release();
    m_pStyle = style;
    if (m_pStyle)
        m_pStyle->IncreaseNoRef();
}

void PnDbText::Release() {
    PnDbTextStyleTableRecord* s = m_pStyle;
    // The member is cleared first, so the text no longer points to a record that may be deleted
    // below.
    m_pStyle = nullptr;
    if (!s)
        return;
    s->DecreaseNoRef();
    // Styles in a table belong to it and stay even at count zero. An ownerless one goes with its
    // last user.
    if (!s->Owner() && s->NoReferenced() == 0)
        delete s;
}

PnDbSymbolTableRecord* PnDbText::StyleOf(short recordType) const {
    return recordType == 6 ? m_pStyle : nullptr;
}

short PnDbText::ReplaceStyle(short recordType, const PnDbSymbolTableRecord* from,
                             PnDbSymbolTableRecord* to) {
    auto* style = dynamic_cast<PnDbTextStyleTableRecord*>(to);
    // Refuses unless the text really uses from and the new record is a text style. The text's own
    // metrics stay; only the style, and with it the fonts, changes.
    if (recordType != 6 || from != m_pStyle || !style)
        return 0;
    Hold(style, false);
    SetMBox();
    return 1;
}

// The drafting symbols plus-minus, degree and diameter: ASCII stand-ins
// for the stroke and shape fonts, KS X 1001 characters for TrueType. Pairs
// are taken whole, so a trail byte is never read as a stand-in.
void PnDbText::Substitute() {
    if (!m_pStyle)
        return;
    const bool tt = IsTrueType(m_pStyle->EngFontName());
    std::string out;
    const std::string& s = m_string;
    for (std::size_t i = 0; i < s.size();) {
        const int n = CharLength(s, i);
        const auto a = static_cast<unsigned char>(s[i]);
        if (tt && n == 1 && (a == '`' || a == '^' || a == '\\')) {
            out += a == '`' ? "\xA1\xBE" : a == '^' ? "\xA1\xC6" : "\xA5\xF5";
        } else if (!tt && n == 2) {
            const std::string pair = s.substr(i, 2);
            if (pair == "\xA1\xBE")
                out += '`';
            else if (pair == "\xA1\xC6")
                out += '^';
            else if (pair == "\xA5\xF5")
                out += '\\';
            else
                out += pair;
        } else {
            // Everything else is copied at its full length, so double-byte characters stay in one
            // piece.
            out.append(s, i, static_cast<std::size_t>(n));
        }
        i += static_cast<std::size_t>(n);
    }
    m_string = out;
}

// ---- accessors and setters ------------------------------------------------------

void PnDbText::Box(PnGePoint* four) const {
    for (int i = 0; i < 4; ++i)
        four[i] = m_box[i];
}

void PnDbText::GetData(std::string& text, PnDbTextStyleTableRecord*& style, double& angle,
                       PnGePoint& insertion, PnGePoint& origin, PnGePoint* box) const {
    text = m_string;
    style = m_pStyle;
    angle = m_dAngle;
    insertion = m_pickPnt;
    origin = m_drawPnt;
    if (box)
        Box(box);
}

int PnDbText::NoLine() const {
    // An empty string counts as one line; "a\nb" counts as two.
    int n = 1;
    for (char c : m_string)
        if (c == '\n')
            ++n;
    return n;
}

void PnDbText::SetString(const std::string& text, short journal) {
    // Journalling comes before the assignment, so that the entity still holds the old text at that
    // moment. The other setters keep to the same order.
    JournalGeometry(journal);
    m_string = Trimmed(text);
    m_bStored = false;
    SetMBox();
}

void PnDbText::SetStyle(PnDbTextStyleTableRecord* style, short journal) {
    JournalGeometry(journal);
    // Null stands for the current style of the current table. If there is none, the text is left
    // without a style.
    if (!style)
        if (PnDbTextStyleTable* table = CurStyleTable())
            style = static_cast<PnDbTextStyleTableRecord*>(table->CurRecord());
    Hold(style, true);
    // The order counts: Substitute looks at the font of the style just held, and SetMBox measures
    // the string that Substitute leaves.
    Substitute();
    SetMBox();
}

void PnDbText::SetStyleOnly(PnDbTextStyleTableRecord* style) {
    Hold(style, true);
    Substitute();
    SetMBox();
}

void PnDbText::SetAngle(double angle, short journal) {
    JournalGeometry(journal);
    // Only the value is stored. Corners, drawing origin and bounding box keep their old state
    // until SetMBox runs, and the same goes for the insertion point and mirror setters below.
    m_dAngle = angle;
}

void PnDbText::SetPickPnt(double x, double y, short journal) {
    JournalGeometry(journal);
    m_pickPnt.x = x;
    m_pickPnt.y = y;
}

void PnDbText::SetDrawPnt(double x, double y, short journal) {
    JournalGeometry(journal);
    // The next SetMBox works this point out again and overwrites it, as it does the corners given
    // to SetBox.
    m_drawPnt.x = x;
    m_drawPnt.y = y;
}

void PnDbText::SetBox(const PnGePoint* four, short journal) {
    JournalGeometry(journal);
    for (int i = 0; i < 4; ++i)
        m_box[i] = four[i];
}

void PnDbText::SetMirror(short mirror, short journal) {
    JournalGeometry(journal);
    m_nMirror = mirror;
}

void PnDbText::Set(const std::string& text, PnDbTextStyleTableRecord* style, double angle,
                   short mirror, const PnGePoint& point, short journal) {
    JournalGeometry(journal);
    m_string = Trimmed(text);
    m_dAngle = angle;
    m_nMirror = mirror;
    m_pickPnt = point;
    Hold(style, true);
    SetMBox();
}

void PnDbText::Set(const std::string& text, const std::string& styleName, double angle,
                   short mirror, const PnGePoint& point, short journal) {
    JournalGeometry(journal);
    m_string = Trimmed(text);
    if (PnDbTextStyleTable* table = CurStyleTable()) {
        auto* style = dynamic_cast<PnDbTextStyleTableRecord*>(table->GetAt(styleName));
        // An unknown name falls back to STANDARD. If that is missing too, the text keeps the style
        // it has.
        if (!style)
            style = dynamic_cast<PnDbTextStyleTableRecord*>(table->GetAt("STANDARD"));
        if (style)
            Hold(style, false);
    }
    m_dAngle = angle;
    m_nMirror = mirror;
    m_pickPnt = point;
    SetMBox();
}

void PnDbText::SetMetrics(double height, double widthFactor, double slant, short adjust,
                          short boundType, double charGap, double lineGap, short fill) {
    m_dHeight = height;
    m_dWidthFactor = widthFactor;
    m_dSlant = slant;
    m_nAdjust = adjust;
    m_nBoundType = boundType;
    m_dCharGap = charGap;
    m_dLineGap = lineGap;
    m_nFill = fill;
    // One layout for the whole set, after the last value is in place.
    SetMBox();
}

void PnDbText::UpdateWithDrawScale(double s) {
    // Width is height times width factor, so it follows by itself: height 2 with factor 0.5,
    // scaled by 3, gives height 6 and width 3.
    m_dHeight *= s;
    SetMBox();
}

// ---- layout ---------------------------------------------------------------------

void PnDbText::ResetFontSubstitutions() {
    // Forgetting the replacements makes the next layout look for the original fonts again and, if
    // they are still missing, tell the user again.
    Substitutions().clear();
}

// Lays text out at unit size and returns glyphs and extents; mode 1 is used for extents alone. The
// three font blocks run in a fixed order, and a block that finds no usable font changes kind to
// TrueType, so that the last block picks the text up. The order of the blocks must therefore stay.
// The extents start as the unit cell, which remains the answer if no block lays anything out.
void PnDbText::GetDisplayList(short mode, const std::string& text, const std::string& latinFont,
                              const std::string& koreanFont, double slant, double lineGap,
                              double charGap, PnGePoint& min, PnGePoint& max, PnGeoEntList& list,
                              short outlineFlag) {
    std::string latin = FontFile(latinFont);
    std::string korean = FontFile(koreanFont);
    list.RemoveAll();
    // The list is emptied before the pool behind its elements is reset, so it holds none of them
    // when the pool starts over.
    gvGlyphPool.Reset();
    min = PnGePoint(0.0, 0.0, 0.0);
    max = PnGePoint(1.0, 1.0, 0.0);
    FontKind kind = KindOf(latin);
    if (kind == FontKind::Vector) {
        int li = GfLoadVectorFont(latin);
        // Latin fonts have indexes from 0 up to kVectorFontRow, Korean ones start there. Any other
        // result means that no Latin font was loaded under this name.
        if (li < 0 || li >= kVectorFontRow) {
            // With no vector font at all the text changes to the default TrueType face; otherwise
            // the first loaded one stands in as index 0.
            if (gvMaxENGFont == 0) {
                Tell(95, latin);
                Substitutions()[latin] = DefaultFace();
                latin = DefaultFace();
                kind = FontKind::TrueType;
            } else {
                const std::string first = GfVectorFontName(0, 0);
                Tell(96, latin, first);
                Substitutions()[latin] = first;
                li = 0;
            }
        }
        // No Korean name means the first Korean row, which becomes index 0 in the layout call
        // below.
        int ki = korean.empty() ? kVectorFontRow : GfLoadVectorFont(korean);
        if (kind == FontKind::Vector && ki < kVectorFontRow) {
            // A named Korean font that is missing: the first one loaded, or
            // none (double-byte characters then draw as squares).
            if (gvMaxKORFont == 0) {
                Tell(95, korean);
                Substitutions()[korean] = std::string();
            } else {
                const std::string first = GfVectorFontName(1, 0);
                Tell(96, korean, first);
                Substitutions()[korean] = first;
            }
            ki = kVectorFontRow;
        }
        // Skipped if the Latin font was missing and the text has gone over to TrueType, where li
        // is not a valid index.
        if (kind == FontKind::Vector)
            GfGetVectorFontTextGeoList(mode, text, li, ki - kVectorFontRow, PnGePoint(), slant,
                                       lineGap, charGap, min, max, &list);
    }
    if (kind == FontKind::Shx) {
        if (GfGetShxFontPath(latin).empty()) {
            if (GfGetShxFontPath("simple.shx").empty()) {
                Tell(95, latin);
                Substitutions()[latin] = DefaultFace();
                latin = DefaultFace();
                kind = FontKind::TrueType;
            } else {
                Tell(96, latin, "simple.shx");
                Substitutions()[latin] = "simple.shx";
                latin = "simple.shx";
            }
        }
        if (kind == FontKind::Shx && !korean.empty() && GfGetShxFontPath(korean).empty()) {
            // No big font: double-byte characters take the placeholder.
            const bool fallback = !GfGetShxFontPath("KORsimple.shx").empty();
            Tell(fallback ? 96 : 95, korean, "KORsimple.shx");
            Substitutions()[korean] = fallback ? "KORsimple.shx" : std::string();
            // An empty replacement is stored and used as well, so the later tests for a Korean
            // name see none and the message is not repeated.
            korean = Substitutions()[korean];
        }
        if (kind == FontKind::Shx) {
            PnGePoint lo, hi;
            // The shape layout is always run in full, with mode 0. For mode 1 the glyphs are
            // dropped afterwards and only the extents are kept. If it fails, the unit cell set at
            // the top remains.
            if (GfGetShxTextGeoList(0, text, latin, korean, PnGePoint(), slant, lineGap, charGap,
                                    lo, hi, &list, 0)) {
                min = lo;
                max = hi;
            } else {
                list.RemoveAll();
            }
            if (mode == 1)
                list.RemoveAll();
        }
    }
    // A style without a Latin font lays nothing out: the unit cell.
    if (kind == FontKind::TrueType && !latin.empty()) {
        if (!TrueTypeLayout(mode, text, latin, slant, lineGap, charGap, min, max, list,
                            outlineFlag)) {
            // The extents are reset because a vector or shape block further up may have had its
            // turn before this one.
            min = PnGePoint(0.0, 0.0, 0.0);
            max = PnGePoint(1.0, 1.0, 0.0);
            list.RemoveAll();
        }
        if (mode == 1)
            list.RemoveAll();
    }
    const bool blank = text.find_first_not_of(" \t\r\n") == std::string::npos;
    // Text with visible characters but no glyphs gets the placeholder, so the user can still see
    // and pick it. Blank text stays empty, and so does an extents call, whose list is empty by
    // design.
    if (mode == 0 && !blank && list.IsEmpty()) {
        min = PnGePoint(0.0, 0.0, 0.0);
        max = PnGePoint(1.0, 1.0, 0.0);
        Placeholder(list);
    }
}

// Measures text around an insertion point at the origin. Unit extents (0, 0) to (5, 1) with width
// 2 and height 3 become 10 by 3. Adjust 5 anchors the middle, (5, 1.5), so the box runs from (-5,
// -1.5) to (5, 1.5) and the offset is (-5, -1.5). Mirroring and rotation come last. Corners go
// lower left, lower right, upper right, upper left.
short PnDbText::CalcTextBox(short extentsOnly, short mirror, const std::string& text,
                            const std::string& latinFont, const std::string& koreanFont,
                            double width, double height, double lineGap, double charGap,
                            double slant, int*, double angle, int adjust, double* outWidth,
                            double* outHeight, PnGePoint* box, PnGePoint* offset) {
    PnGePoint lo, hi;
    PnGeoEntList list;
    // The gap goes through TextGap because the x extents are multiplied by width just below.
    GetDisplayList(1, text, latinFont, koreanFont, slant, lineGap, TextGap(width, charGap), lo, hi,
                   list, 1);
    list.RemoveAll();
    lo.x *= width;
    lo.y *= height;
    hi.x *= width;
    hi.y *= height;
    if (outWidth)
        *outWidth = hi.x - lo.x;
    if (outHeight)
        *outHeight = hi.y - lo.y;
    // Width and height are set by now and belong to the unturned text; a caller that wants no more
    // leaves here.
    if (extentsOnly || !box)
        return 1;
    // Every corner takes the layout's z: a box read from an older record
    // holds placed corners, whose z would be counted twice.
    box[0] = PnGePoint(lo.x, lo.y, lo.z);
    box[1] = PnGePoint(hi.x, lo.y, lo.z);
    box[2] = PnGePoint(hi.x, hi.y, hi.z);
    box[3] = PnGePoint(lo.x, hi.y, hi.z);
    const PnGePoint a = AlignPoint(adjust, lo, hi);
    PnGePoint off;
    // The offset leads from the insertion point to the layout's origin. It gets the same frame as
    // the corners, so glyphs and box stay together.
    off.x -= a.x;
    off.y -= a.y;
    for (int i = 0; i < 4; ++i) {
        // Aligning comes before the rotation, so the text turns about its insertion point and not
        // about its lower left corner.
        box[i].x -= a.x;
        box[i].y -= a.y;
    }
    const PnGeMatrix m = TextFrame(angle, mirror, PnGePoint());
    off.Xform(m);
    for (int i = 0; i < 4; ++i)
        box[i].Xform(m);
    if (offset)
        *offset = off;
    return 1;
}

short PnDbText::CalcTextBox(const std::string& text, const PnDbTextStyleTableRecord* style,
                            short mirror, PnGePoint* box, PnGePoint& offset) {
    if (!style)
        return 0;
    // Takes the metrics from the style, unturned and with adjust 1, so the lower left corner lies
    // on the insertion point.
    return CalcTextBox(0, mirror, text, style->EngFontName(), style->KorFontName(), style->Width(),
                       style->Height(), style->LineGap(), style->CharGap(), style->Slant(), nullptr,
                       0.0, 1, nullptr, nullptr, box, &offset);
}

void PnDbText::SetMBox() {
    // Without a style both names are empty, and the layout answers with the unit cell. The box is
    // then one character cell in size.
    const std::string latin = m_pStyle ? m_pStyle->EngFontName() : std::string();
    const std::string korean = m_pStyle ? m_pStyle->KorFontName() : std::string();
    PnGePoint offset;
    CalcTextBox(0, m_nMirror, m_string, latin, korean, m_dHeight * m_dWidthFactor, m_dHeight,
                m_dLineGap, m_dCharGap, m_dSlant, nullptr, m_dAngle, m_nAdjust, nullptr, nullptr,
                m_box, &offset);
    // Subtracting a default point turns a point into a vector, which can be added to the insertion
    // point.
    m_drawPnt = m_pickPnt + (offset - PnGePoint());
    for (PnGePoint& c : m_box)
        c = c + (m_pickPnt - PnGePoint());
    const PnGeVector d = m_box[3].UnitVector(m_box[2]);
    // Slanted letters lean over by the tangent of the slant times the height: 45 degrees at height
    // 2 gives 2. A positive slant pushes the right corners out; for a negative one the shift is
    // negative and moves the left corners out.
    const PnGeVector shift = d * (std::tan(m_dSlant * kDeg) * m_dHeight);
    if (m_dSlant > 0.0) {
        m_box[1] += shift;
        m_box[2] += shift;
    } else if (m_dSlant < 0.0) {
        m_box[0] += shift;
        m_box[3] += shift;
    }
    // Mirroring has exchanged the corners' sides. Swapping them back gives the order of an
    // unmirrored text again. It must follow the slant, whose direction is taken from the mirrored
    // top edge.
    if (m_nMirror & 1) {
        std::swap(m_box[0], m_box[1]);
        std::swap(m_box[2], m_box[3]);
    }
    if (m_nMirror & 2) {
        std::swap(m_box[0], m_box[3]);
        std::swap(m_box[1], m_box[2]);
    }
    PnGePoint lo = m_box[0], hi = m_box[2];
    // A turned text can have any corner outermost, so all four are compared in x and y.
    for (const PnGePoint& c : m_box) {
        lo.x = std::min(lo.x, c.x);
        lo.y = std::min(lo.y, c.y);
        hi.x = std::max(hi.x, c.x);
        hi.y = std::max(hi.y, c.y);
    }
    // The class name is needed, as this class has a SetBox of its own that takes four corners.
    PnDbEntity::SetBox(lo, hi);
}

// ---- transforms, picks and snaps ------------------------------------------------

PnDbEntity* PnDbText::_Xform(const PnGeMatrix& m) {
    m_pickPnt.Xform(m);
    const double width = m_dHeight * m_dWidthFactor;
    // The matrix is applied to two arrows, one along the baseline as long as the character width
    // and one up the slanted stem. Height, width factor, angle and slant are then read back from
    // the results.
    PnGePoint u(width, 0.0, 0.0);
    PnGePoint v(std::tan(m_dSlant * kDeg) * m_dHeight, m_dHeight, 0.0);
    GfRotPointOrg(m_dAngle, u);
    GfRotPointOrg(m_dAngle, v);
    // Subtracting the moved origin takes the translation out, so only turning, scaling and
    // shearing are measured.
    PnGePoint o;
    o.Xform(m);
    u.Xform(m);
    v.Xform(m);
    const PnGeVector uu = u - o, vv = v - o;
    const double w = uu.Length();
    const double n = std::hypot(uu.x, uu.y);
    // A baseline without length in plan has no direction; the x axis then stands in and avoids a
    // division by zero.
    const PnGeVector un = n > 0.0 ? PnGeVector(uu.x / n, uu.y / n, 0.0) : PnGeVector(1.0, 0.0, 0.0);
    // The new height is the part of the stem square to the baseline. Scaling by 2 turns height 3
    // into 6, and with a width that also doubles the factor stays the same.
    const double h = std::fabs(un.x * vv.y - un.y * vv.x);
    // If the stem falls onto the baseline there is no height to measure, so the old height and
    // factor stay.
    if (h > 0.0) {
        m_dHeight = h;
        m_dWidthFactor = w / h;
    }
    m_dAngle = GfSpecificAngle(std::atan2(un.y, un.x) / kDeg);
    const double dot = un.x * vv.x + un.y * vv.y;
    // The slant is rounded to whole degrees, so 14.7 becomes 15, and small errors do not build up
    // over repeated transforms.
    double slant = std::floor(GfSpecificAngle(std::atan2(dot, h) / kDeg) + 0.5);
    // Brings a large angle to its signed form: 350 becomes -10.
    if (slant > 180.0)
        slant -= 360.0;
    // The limit keeps the slant away from 90 degrees, where the tangent used in SetMBox and above
    // has no finite value.
    m_dSlant = std::clamp(slant, -85.0, 85.0);
    // Diagonal terms of opposite sign are taken as a mirroring. The exclusive or toggles the bit,
    // so mirroring twice gives back an unmirrored text.
    if (m(0, 0) * m(1, 1) < 0.0) {
        if (m(0, 0) >= 0.0) {
            m_nMirror = static_cast<std::int16_t>(m_nMirror ^ 2);
        } else {
            m_nMirror = static_cast<std::int16_t>(m_nMirror ^ 1);
            // Mirroring in the vertical line turns the baseline arrow round, and the angle reads
            // 180 for a text that was at 0. As the mirror bit now says this, half a turn is added
            // to undo it.
            m_dAngle = GfSpecificAngle(m_dAngle + 180.0);
        }
    }
    m_bStored = false;
    SetMBox();
    return nullptr;
}

short PnDbText::_Stretch(short, const PnGeVector& delta, unsigned short*) {
    // A text has no single corner to drag: whatever grip is named, the whole text moves by delta.
    _Xform(PnGeMatrix::Translation(delta));
    return 0;
}

short PnDbText::TwoPointPick(int mode, const PnGePoint& p1, const PnGePoint& p2, short& stretch,
                             double tol) {
    return pnent::Decided(PnDbEntity::TwoPointPick(mode, p1, p2, stretch, tol));
}

bool pntext::InBox(const PnGePoint& p, const PnGePoint* box, double tol) {
    // Mirrored texts turn their corners clockwise.
    const PnGePoint back[4] = {box[3], box[2], box[1], box[0]};
    return GfCheckPointINBox(&p, box, tol) || GfCheckPointINBox(&p, back, tol);
}

short PnDbText::Osnap(PnGeMatrix, PnGePoint* pts, int mode, double aperture, double& dist, int&) {
    // The insertion point is the one snap offered, for modes with bit 0x40.
    if (!pts || !(mode & 0x40))
        return 0;
    if (pnent::OutsideBox(*this, *pts, aperture) || !InBox(*pts, m_box, aperture))
        return 0;
    // The insertion point must be strictly nearer than the distance handed in, so an equal earlier
    // answer stays.
    if (!(pts->DistanceTo(m_pickPnt) < dist))
        return 0;
    *pts = m_pickPnt;
    return 1;
}

// ---- copy, journal and the MDB record -----------------------------------------

void PnDbText::CopyTextFrom(const PnDbText& t) {
    Hold(t.m_pStyle, true);
    m_string = Trimmed(t.m_string);
    m_dAngle = t.m_dAngle;
    m_pickPnt = t.m_pickPnt;
    m_nMirror = t.m_nMirror;
    m_secondPnt = t.m_secondPnt;
    m_dHeight = t.m_dHeight;
    m_dWidthFactor = t.m_dWidthFactor;
    m_dSlant = t.m_dSlant;
    m_nAdjust = t.m_nAdjust;
    m_nBoundType = t.m_nBoundType;
    m_dLineGap = t.m_dLineGap;
    m_dCharGap = t.m_dCharGap;
    m_nFill = t.m_nFill;
    m_bStored = t.m_bStored;
    m_dStoredHeight = t.m_dStoredHeight;
    m_dReadHeight = t.m_dReadHeight;
    m_storedPnt = t.m_storedPnt;
    m_readPnt = t.m_readPnt;
    // Corners and drawing origin are not copied but worked out afresh, since Hold may have put
    // another record in place of the source's style.
    SetMBox();
}

PnDbObject& PnDbText::SetDataFrom(const PnDbObject* other) {
    PnDbEntity::SetDataFrom(other);
    if (const auto* t = dynamic_cast<const PnDbText*>(other); t && t != this)
        CopyTextFrom(*t);
    return *this;
}

PnDbObject* PnDbText::_Copy() const {
    auto* copy = new PnDbText;
    copy->SetDataFrom(this);
    return copy;
}

namespace {

void WriteP(PnArchive& ar, const PnGePoint& p, bool z) {
    pnent::WritePoint(ar, p, z);
}

PnDbTextStyleTableRecord* StyleByHandle(std::int32_t handle) {
    PnDbModel* model = CurModel();
    PnDbStubManager* stubs = GfStubsOf(model);
    // Null if there is no current model, or if the handle does not lead to a text style. The
    // writers use -1 for a text without a style.
    return stubs ? dynamic_cast<PnDbTextStyleTableRecord*>(stubs->At(handle)) : nullptr;
}

} // namespace

void PnDbText::WriteTextUndo(PnArchive& ar) {
    // Nothing in the record says whether points carry z, so ReadTextUndo asks the same model
    // setting. The two must also agree on the order of the fields.
    const bool z = GfModel3D() != 0;
    ar << static_cast<std::int32_t>(m_pStyle ? m_pStyle->Handle() : -1);
    ar << m_string << m_dAngle;
    WriteP(ar, m_pickPnt, z);
    WriteP(ar, m_drawPnt, z);
    for (const PnGePoint& c : m_box)
        WriteP(ar, c, z);
    ar << m_nMirror << m_dHeight << m_dWidthFactor << m_dSlant << m_nAdjust;
    WriteP(ar, m_secondPnt, z);
    ar << m_nBoundType << m_dCharGap << m_dLineGap << m_nFill;
}

void PnDbText::ReadTextUndo(PnArchive& ar) {
    const bool z = GfModel3D() != 0;
    // The present state is journalled before it is overwritten, which is what lets an undo be
    // undone.
    Journal(PnUndo::kEntGeometry, this, nullptr);
    std::int32_t handle = -1;
    ar >> handle;
    if (PnDbTextStyleTableRecord* s = StyleByHandle(handle))
        SetStyle(s, 0);
    std::string text;
    ar >> text;
    m_string = text;
    m_dAngle = pnent::ReadFinite(ar, "angle");
    pnent::ReadPoint(ar, m_pickPnt, z, "insertion point");
    pnent::ReadPoint(ar, m_drawPnt, z, "layout origin");
    for (PnGePoint& c : m_box)
        pnent::ReadPoint(ar, c, z, "box");
    ar >> m_nMirror;
    m_dHeight = pnent::ReadFinite(ar, "height");
    m_dWidthFactor = pnent::ReadFinite(ar, "width factor");
    m_dSlant = pnent::ReadFinite(ar, "slant");
    ar >> m_nAdjust;
    pnent::ReadPoint(ar, m_secondPnt, z, "second point");
    ar >> m_nBoundType;
    m_dCharGap = pnent::ReadFinite(ar, "character gap");
    m_dLineGap = pnent::ReadFinite(ar, "line gap");
    ar >> m_nFill;
    m_bStored = false;
}

void PnDbText::UndoDataIO(char op, PnArchive& ar, void* extra) {
    if (op == PnUndo::kEntAttributes || op == PnUndo::kEntLayer) {
        PnDbEntity::UndoDataIO(op, ar, extra);
        return;
    }
    if (op == PnUndo::kEntGeometry) {
        if (ar.IsStoring()) {
            WriteTextUndo(ar);
            // The extra fields follow the common ones on both sides.
            ExtraFields(ar, Form::Undo);
        } else {
            ReadTextUndo(ar);
            ExtraFields(ar, Form::Undo);
            // The box is worked out once more, after the extra fields, so it fits everything just
            // read.
            SetMBox();
        }
        return;
    }
    // The pick list's style change: the style alone.
    if (ar.IsStoring()) {
        ar << static_cast<std::int32_t>(m_pStyle ? m_pStyle->Handle() : -1);
        return;
    }
    Journal(op, this, nullptr);
    std::int32_t handle = -1;
    ar >> handle;
    if (PnDbTextStyleTableRecord* s = StyleByHandle(handle))
        Hold(s, false);
    SetMBox();
}

Pelor::ErrorStatus PnDbText::MdbSerialize(PnMdbFiler* filer) {
    PnDbEntity::MdbSerialize(filer);
    PnDbTextStyleTable* table = static_cast<PnDbTextStyleTable*>(
        GfTableOf(filer->Model(), PnTableModelLink::Table::TextStyles));
    if (filer->IsStoring()) {
        // A text without a style takes STANDARD before it is saved, so the record can name one.
        // Storing can therefore change the entity.
        if (!m_pStyle && table)
            Hold(dynamic_cast<PnDbTextStyleTableRecord*>(table->GetAt("STANDARD")), false);
        // Styles are stored by name here, while the journal uses handles, which it looks up in the
        // current model.
        filer->SaveString(m_pStyle ? m_pStyle->Name() : std::string());
        filer->SaveString(m_string);
        *filer << m_dAngle;
        pnent::WritePoint(*filer, m_pickPnt, true);
        *filer << m_nMirror << m_dHeight << m_dWidthFactor << m_dSlant << m_nAdjust;
        pnent::WritePoint(*filer, m_secondPnt, true);
        *filer << m_nBoundType << m_dCharGap << m_dLineGap << m_nFill;
        ExtraFields(*filer, Form::Mdb);
        return Pelor::eOk;
    }
    std::string name, text;
    filer->LoadStringA(name);
    filer->LoadStringA(text);
    PnArchive& ar = *filer;
    m_dAngle = pnent::ReadFinite(ar, "angle");
    // Points always carry z in this record, so no model setting enters into it.
    pnent::ReadPoint3(ar, m_pickPnt, "insertion point");
    ar >> m_nMirror;
    m_dHeight = pnent::ReadFinite(ar, "height");
    m_dWidthFactor = pnent::ReadFinite(ar, "width factor");
    m_dSlant = pnent::ReadFinite(ar, "slant");
    ar >> m_nAdjust;
    pnent::ReadPoint3(ar, m_secondPnt, "second point");
    ar >> m_nBoundType;
    m_dCharGap = pnent::ReadFinite(ar, "character gap");
    m_dLineGap = pnent::ReadFinite(ar, "line gap");
    ar >> m_nFill;
    m_string = Trimmed(text);
    PnDbTextStyleTableRecord* style = nullptr;
    if (table) {
        style = dynamic_cast<PnDbTextStyleTableRecord*>(table->GetAt(name));
        // A name that the table does not know falls back to the table's first record, so the text
        // still gets fonts.
        if (!style && table->RecordList() && !table->RecordList()->IsEmpty())
            style = dynamic_cast<PnDbTextStyleTableRecord*>(table->RecordList()->GetHead());
    }
    // Counted: the text gives the reference back when it goes.
    Hold(style, false);
    m_bStored = false;
    // Read last, as it was written last. The layout waits until these fields are in.
    ExtraFields(*filer, Form::Mdb);
    SetMBox();
    return Pelor::eOk;
}

// A plain text has nothing to add after the common fields.
void PnDbText::ExtraFields(PnArchive&, Form) {}

void PnDbText::FieldsIO(PnArchive& ar, Form form, std::initializer_list<std::string*> strings,
                        std::int16_t& flag) {
    // In the MDB form the strings must go through the filer's own string calls. In other forms
    // filer stays null and they use the plain stream operators.
    auto* filer = form == Form::Mdb ? dynamic_cast<PnMdbFiler*>(&ar) : nullptr;
    // The caller must list the strings in the same order for saving and loading; the flag follows
    // them in both.
    for (std::string* s : strings) {
        if (ar.IsStoring()) {
            if (filer)
                filer->SaveString(*s);
            else
                ar << *s;
        } else if (filer) {
            filer->LoadStringA(*s);
        } else {
            ar >> *s;
        }
    }
    if (ar.IsStoring())
        ar << flag;
    else
        ar >> flag;
}

// Returns 0 only for a matrix that CheckNormal calls a rotation and whose scale is 1 within
// gvNormalMatTol. A rotation that also doubles the size returns 1, and so does a null pointer.
short GfIsNonUnitScaleMatrix(const PnGeMatrix* m) {
    if (!m)
        return 1;
    double scale = 0.0, angle = 0.0;
    if (m->CheckNormal(scale, angle) == PnGeMatrix::kRotation &&
        std::fabs(scale - 1.0) <= gvNormalMatTol)
        return 0;
    return 1;
}
