/*
 * Keeps named text styles, which pair a Korean and a Latin vector font index with sizes, gaps and
 * alignment, and the table that holds them. Loaded fonts share one numbering in which Korean ones
 * start at kVectorFontRow, while a record stores its Korean index counted from that row. After a
 * record's fields are read, ResolveFonts turns the saved indices into those of the fonts loaded
 * now. The table looks up its dimension text style by name once the records are in. The archive
 * and the database filer are separate formats, and the order of calls in each is its layout.
 */
#include "pnstore/PnDbTextStyleTable.h"

#include <cmath>
#include <vector>

#include "PnTableForms.h"
#include "pnshape/PnGeTol.h"
#include "pnstore/PnArchive.h"
#include "pnstore/PnDbDimStyleTable.h"
#include "pnstore/PnDbHatchPatternTable.h"
#include "pnstore/PnDbModelLink.h"
#include "pnstore/PnMdbFiler.h"
#include "pnstore/PnSystem.h"
#include "pnstore/PnTableLinks.h"
#include "pnstore/PnUndo.h"
#include "pnstore/PnVectorFontNames.h"

PN_IMPLEMENT_SERIAL(PnDbTextStyleTableRecord, PnDbSymbolTableRecord, 0)
PN_IMPLEMENT_SERIAL(PnDbTextStyleTable, PnDbSymbolTable, 0)

using pnstore::detail::SerializeField;
using pnstore::detail::SerializeReal;
using pnstore::detail::SerializeText;

namespace {

// Gives null when no link is installed or the link has no current model, so callers test the
// result before use.
PnDbModel* CurModel() {
    PnDbModelLink* link = GfModelLink();
    return link ? link->Current() : nullptr;
}

// Looks the name up in the model's own font table, where Korean names come after kVectorFontRow
// Latin slots, and falls back to the built-in name when that table is too short or there is no
// model or link. The index must be zero or more, since only the upper end is checked here;
// ResolveFonts clamps it first.
std::string ModelFontName(const PnDbModel* model, int index, short korean) {
    const int at = index + (korean ? kVectorFontRow : 0);
    PnTableModelLink* link = GfTableModelLink();
    if (model && link) {
        const std::vector<std::string>& fonts = link->FontTable(model);
        if (at < static_cast<int>(fonts.size()))
            return fonts[static_cast<std::size_t>(at)];
    }
    return GfVectorFontName(korean, index);
}

// Gives the font's place in the common numbering, or -1 without a link. Callers read 0 to
// kVectorFontRow - 1 as Latin and higher values as Korean, so -1 fails both tests.
int LoadVectorFont(const std::string& name) {
    PnTableModelLink* link = GfTableModelLink();
    return link ? link->LoadVectorFont(name) : -1;
}

} // namespace

// ---- records -------------------------------------------------------------------

PnDbTextStyleTableRecord::PnDbTextStyleTableRecord(const PnDbObject* owner, const std::string& name)
    : PnDbSymbolTableRecord(owner, name) {
    SetDefaults();
}

PnDbTextStyleTableRecord::PnDbTextStyleTableRecord(const PnDbObject* owner, const std::string& name,
                                                   std::int16_t korFont, std::int16_t engFont,
                                                   double height, double width, std::int16_t fill,
                                                   double slant, double charGap, double lineGap,
                                                   std::int16_t adjust, std::int16_t boundType)
    : PnDbSymbolTableRecord(owner, name) {
    SetKorFont(korFont);
    SetEngFont(engFont);
    SetSizes(height, width, fill, slant, charGap, lineGap, adjust, boundType);
    m_engName = GfVectorFontName(0, engFont);
    m_korName = GfVectorFontName(1, korFont);
}

// The font names are kept as passed even when a font can't be loaded and its index falls back to
// 0, so the record still tells which font was wanted.
PnDbTextStyleTableRecord::PnDbTextStyleTableRecord(const PnDbObject* owner, const std::string& name,
                                                   const std::string& korFontName,
                                                   const std::string& engFontName, double height,
                                                   double width, std::int16_t fill, double slant,
                                                   double charGap, double lineGap,
                                                   std::int16_t adjust, std::int16_t boundType)
    : PnDbSymbolTableRecord(owner, name) {
    SetKorFont(korFontName);
    SetEngFont(engFontName);
    SetSizes(height, width, fill, slant, charGap, lineGap, adjust, boundType);
    m_engName = engFontName;
    m_korName = korFontName;
}

// The copy starts without an owner, unlike the result of _Copy. InitMiscStyles gives ownerless
// records in the table's list their owner.
PnDbTextStyleTableRecord::PnDbTextStyleTableRecord(const PnDbTextStyleTableRecord& other)
    : PnDbSymbolTableRecord(nullptr, other.Name()) {
    CopyValues(other);
    m_nReserved = other.m_nReserved;
    m_engName = other.m_engName;
    m_korName = other.m_korName;
}

// Goes through the single setters, so the constructors with explicit values get the same limits
// and fallbacks as later edits.
void PnDbTextStyleTableRecord::SetSizes(double height, double width, std::int16_t fill,
                                        double slant, double charGap, double lineGap,
                                        std::int16_t adjust, std::int16_t boundType) {
    SetHeight(height);
    SetWidth(width);
    SetFill(fill);
    SetSlant(slant);
    SetCharGap(charGap);
    SetLineGap(lineGap);
    SetAdjust(adjust);
    SetBoundType(boundType);
}

void PnDbTextStyleTableRecord::SetDefaults() {
    m_nKorFont = m_nEngFont = 0;
    m_dHeight = m_dWidth = 3.0;
    m_nFill = 1;
    m_dSlant = m_dCharGap = 0.0;
    m_dLineGap = 1.0;
    m_nAdjust = 1;
    m_nBoundType = 0;
    m_nReserved = 0;
    m_engName = GfVectorFontName(0, 0);
    m_korName = GfVectorFontName(1, 0);
}

// Leaves out m_nReserved and both font names. The copy constructor and SetDataFrom copy those
// themselves, while Set(other) leaves them as they were, so where a new field is copied decides
// which of these callers carry it over.
void PnDbTextStyleTableRecord::CopyValues(const PnDbTextStyleTableRecord& o) {
    m_nKorFont = o.m_nKorFont;
    m_nEngFont = o.m_nEngFont;
    m_dHeight = o.m_dHeight;
    m_dWidth = o.m_dWidth;
    m_nFill = o.m_nFill;
    m_dSlant = o.m_dSlant;
    m_dCharGap = o.m_dCharGap;
    m_dLineGap = o.m_dLineGap;
    m_nAdjust = o.m_nAdjust;
    m_nBoundType = o.m_nBoundType;
}

void PnDbTextStyleTableRecord::Get(std::int16_t& korFont, std::int16_t& engFont, double& height,
                                   double& width, std::int16_t& fill, double& slant,
                                   double& charGap, double& lineGap, std::int16_t& adjust,
                                   std::int16_t& boundType) const {
    korFont = m_nKorFont;
    engFont = m_nEngFont;
    height = m_dHeight;
    width = m_dWidth;
    fill = m_nFill;
    slant = m_dSlant;
    charGap = m_dCharGap;
    lineGap = m_dLineGap;
    adjust = m_nAdjust;
    boundType = m_nBoundType;
}

// Accepts 0 to gvMaxKORFont - 1. Another index stores font 0 and returns 0, so the record changes
// even when the call reports failure. The stored font name isn't touched.
short PnDbTextStyleTableRecord::SetKorFont(std::int16_t i) {
    const bool ok = i >= 0 && i < gvMaxKORFont;
    m_nKorFont = ok ? i : static_cast<std::int16_t>(0);
    return ok ? 1 : 0;
}

short PnDbTextStyleTableRecord::SetEngFont(std::int16_t i) {
    const bool ok = i >= 0 && i < gvMaxENGFont;
    m_nEngFont = ok ? i : static_cast<std::int16_t>(0);
    return ok ? 1 : 0;
}

// Converts from the common numbering to the Korean one: a load result of kVectorFontRow + 2 is
// stored as 2. A Latin font or a failed load gives a smaller number, which stores 0 and returns 0.
short PnDbTextStyleTableRecord::SetKorFont(const std::string& name) {
    const int r = LoadVectorFont(name);
    const bool ok = r >= kVectorFontRow;
    m_nKorFont = ok ? static_cast<std::int16_t>(r - kVectorFontRow) : static_cast<std::int16_t>(0);
    return ok ? 1 : 0;
}

// A Korean font is refused here just like a failed load; both store Latin font 0 and return 0.
short PnDbTextStyleTableRecord::SetEngFont(const std::string& name) {
    const int r = LoadVectorFont(name);
    const bool ok = r >= 0 && r < kVectorFontRow;
    m_nEngFont = ok ? static_cast<std::int16_t>(r) : static_cast<std::int16_t>(0);
    return ok ? 1 : 0;
}

void PnDbTextStyleTableRecord::SetFontNames(const std::string& engName,
                                            const std::string& korName) {
    m_engName = engName;
    m_korName = korName;
}

// A height under gvGeoTol is raised to it and reported with 0. This keeps the value above zero,
// and since a NaN fails the comparison it ends up as gvGeoTol too.
short PnDbTextStyleTableRecord::SetHeight(double h) {
    const bool ok = h >= gvGeoTol;
    m_dHeight = ok ? h : gvGeoTol;
    return ok ? 1 : 0;
}

short PnDbTextStyleTableRecord::SetWidth(double w) {
    const bool ok = w >= gvGeoTol;
    m_dWidth = ok ? w : gvGeoTol;
    return ok ? 1 : 0;
}

// Angles above 270 are taken as negative ones, so 345 becomes -15 and is accepted. What then lies
// outside -85 to 85, give or take gvGeoTol, is stored as 0 and reported with 0; 100 is such a
// case, and so is 271, which becomes -89.
short PnDbTextStyleTableRecord::SetSlant(double deg) {
    if (deg > 270.0)
        deg -= 360.0;
    const bool ok = deg >= -85.0 - gvGeoTol && deg <= 85.0 + gvGeoTol;
    m_dSlant = ok ? deg : 0.0;
    return ok ? 1 : 0;
}

void PnDbTextStyleTableRecord::SetAdjust(std::int16_t a) {
    m_nAdjust = a >= 1 && a <= 9 ? a : static_cast<std::int16_t>(1);
}

// A value outside 0 to 5 leaves the old one in place, whereas SetAdjust falls back to 1.
void PnDbTextStyleTableRecord::SetBoundType(std::int16_t b) {
    if (b >= 0 && b <= 5)
        m_nBoundType = b;
}

// Assigns directly, without the limits and fallbacks of the single setters, and returns 1 whatever
// it is given. Callers must pass values that are already in range.
short PnDbTextStyleTableRecord::Set(std::int16_t korFont, std::int16_t engFont, double height,
                                    double width, std::int16_t fill, double slant, double charGap,
                                    double lineGap, std::int16_t adjust, std::int16_t boundType) {
    m_nKorFont = korFont;
    m_nEngFont = engFont;
    m_dHeight = height;
    m_dWidth = width;
    m_nFill = fill;
    m_dSlant = slant;
    m_dCharGap = charGap;
    m_dLineGap = lineGap;
    m_nAdjust = adjust;
    m_nBoundType = boundType;
    return 1;
}

// Fill, both gaps and the adjust value keep what they had; the rest is assigned unchecked.
void PnDbTextStyleTableRecord::Set(std::int16_t korFont, std::int16_t engFont, double height,
                                   double width, double slant, std::int16_t boundType) {
    m_nKorFont = korFont;
    m_nEngFont = engFont;
    m_dHeight = height;
    m_dWidth = width;
    m_dSlant = slant;
    m_nBoundType = boundType;
}

void PnDbTextStyleTableRecord::Set(const PnDbTextStyleTableRecord& other) {
    SetName(other.Name());
    CopyValues(other);
}

// Compares fonts, height, width, slant and bound type, and ignores fill, gaps, adjust and names.
// Width may differ by up to 0.0001, so 3.0 and 3.00005 count as equal, but height and slant must
// match exactly. A null argument is unequal.
short PnDbTextStyleTableRecord::IsEqualTo(const PnDbTextStyleTableRecord* o) const {
    return o && m_nKorFont == o->m_nKorFont && m_nEngFont == o->m_nEngFont &&
                   m_dHeight == o->m_dHeight && std::abs(m_dWidth - o->m_dWidth) <= 0.0001 &&
                   m_dSlant == o->m_dSlant && m_nBoundType == o->m_nBoundType
               ? 1
               : 0;
}

// The character gap is held as a multiple of the height, so it grows with the text and must not be
// scaled as well.
void PnDbTextStyleTableRecord::UpdateDataWithDrawScale(double f) {
    m_dHeight *= f;
    m_dWidth *= f;
}

PnDbObject& PnDbTextStyleTableRecord::SetDataFrom(const PnDbObject* other) {
    PnDbSymbolTableRecord::SetDataFrom(other);
    // A source of another record kind, or null, leaves the text style fields alone.
    if (const auto* r = dynamic_cast<const PnDbTextStyleTableRecord*>(other)) {
        CopyValues(*r);
        m_nReserved = r->m_nReserved;
        m_engName = r->m_engName;
        m_korName = r->m_korName;
    }
    return *this;
}

void PnDbTextStyleTableRecord::SetDataFromExceptNameOwner(const PnDbTextStyleTableRecord* other) {
    SetDataKeepingNameOwner(other);
}

// The fields come over through SetDataFrom, so a field missing there would be missing from copies
// too.
PnDbObject* PnDbTextStyleTableRecord::_Copy() const {
    auto* copy = new PnDbTextStyleTableRecord(Owner(), Name());
    copy->SetDataFrom(this);
    return copy;
}

// Expects indices as saved with the model and replaces them by those of the fonts loaded now. It
// should run once per load, because a second run would look up an already converted index in the
// model's table. A font that can't be loaded keeps its saved index.
void PnDbTextStyleTableRecord::ResolveFonts(const PnDbModel* model) {
    // A negative index would slip past the upper bound check in ModelFontName and address memory
    // outside the font table.
    if (m_nKorFont < 0)
        m_nKorFont = 0;
    if (m_nEngFont < 0)
        m_nEngFont = 0;
    const int kor = LoadVectorFont(ModelFontName(model, m_nKorFont, 1));
    if (kor >= kVectorFontRow)
        m_nKorFont = static_cast<std::int16_t>(kor - kVectorFontRow);
    // A Korean font's index is no Latin font.
    const int eng = LoadVectorFont(ModelFontName(model, m_nEngFont, 0));
    if (eng >= 0 && eng < kVectorFontRow)
        m_nEngFont = static_cast<std::int16_t>(eng);
}

// Called right after the numbers are read from an archive, so that a NaN or infinity stops the
// load before the gap is divided by the height.
void PnDbTextStyleTableRecord::CheckFinite() const {
    for (double v : {m_dHeight, m_dWidth, m_dSlant, m_dCharGap, m_dLineGap})
        if (!std::isfinite(v))
            throw PnArchiveException(PnArchiveException::badData, "text style not finite");
}

// One sequence of calls serves both reading and writing, so fields must keep this order. Unlike
// the archive form it has no version branches, and the character gap is passed through
// unconverted.
Pelor::ErrorStatus PnDbTextStyleTableRecord::MdbSerialize(PnMdbFiler* filer) {
    PnDbSymbolTableRecord::MdbSerialize(filer);
    PnArchive& ar = *filer;
    SerializeField(ar, m_nKorFont);
    SerializeField(ar, m_nEngFont);
    SerializeReal(ar, m_dHeight);
    SerializeReal(ar, m_dWidth);
    SerializeField(ar, m_nFill);
    SerializeReal(ar, m_dSlant);
    SerializeReal(ar, m_dCharGap);
    SerializeReal(ar, m_dLineGap);
    SerializeField(ar, m_nAdjust);
    SerializeField(ar, m_nBoundType);
    SerializeField(ar, m_nReserved);
    SerializeText(ar, true, m_engName);
    SerializeText(ar, true, m_korName);
    // Has to wait until both indices are read, and is done on each load here without the
    // conditions that Serialize applies.
    if (filer->IsLoading())
        ResolveFonts(filer->Model());
    return Pelor::eOk;
}

void PnDbTextStyleTableRecord::Serialize(PnArchive& ar) {
    PnDbSymbolTableRecord::Serialize(ar);
    PnDbModel* model = CurModel();
    const double version = GfModelVersion();
    if (ar.IsStoring()) {
        std::int32_t pattern = 0;
        PnTableModelLink* link = GfTableModelLink();
        PnDbSymbolTable* patterns =
            model && link ? link->TableOf(model, PnTableModelLink::Table::HatchPatterns) : nullptr;
        // Before version 2.3 a filled style also carried the handle of the ANSI31 hatch pattern.
        // The slot is written in newer versions too, as 0, because the reader expects a number
        // between fill and slant.
        if (version < 2.3 && m_nFill != 0 && patterns)
            if (PnDbSymbolTableRecord* ansi = patterns->GetAt("ANSI31"))
                pattern = ansi->Handle();
        ar << m_nKorFont << m_nEngFont << m_dHeight << m_dWidth << m_nFill << pattern << m_dSlant;
        // Versions before 2.6 hold the gap as a length: a ratio of 0.5 at height 3.0 is written as
        // 1.5, and loading divides it by 3.0 to get 0.5 back.
        ar << (version < 2.6 ? m_dCharGap * m_dHeight : m_dCharGap);
        ar << m_dLineGap << m_nAdjust << m_nBoundType;
        if (version >= 2.3)
            ar << m_nReserved << m_engName << m_korName;
        return;
    }
    // Read to stay in step with the archive and then dropped; the record has no field for it.
    std::int32_t pattern = 0;
    ar >> m_nKorFont >> m_nEngFont >> m_dHeight >> m_dWidth >> m_nFill >> pattern >> m_dSlant;
    ar >> m_dCharGap >> m_dLineGap >> m_nAdjust >> m_nBoundType;
    CheckFinite();
    // Older archives stored the gap in drawing units; a style without
    // height keeps the number as it is.
    if (version < 2.6 && std::abs(m_dHeight) >= gvGeoTol)
        m_dCharGap /= m_dHeight;
    if (version >= 2.3) {
        ar >> m_nReserved >> m_engName >> m_korName;
    } else {
        // Archives before 2.3 end after the bound type, so the names are worked out from the
        // indices. This must happen before ResolveFonts, while the indices are still the saved
        // ones.
        m_nReserved = 0;
        // An index without a built-in font takes the name of font 0, so the name isn't left blank
        // on that account.
        auto builtIn = [](short korean, int i) {
            std::string name = GfVectorFontName(korean, i);
            return name.empty() ? GfVectorFontName(korean, 0) : name;
        };
        m_engName = builtIn(0, m_nEngFont);
        m_korName = builtIn(1, m_nKorFont);
    }
    PnDbModelLink* current = GfModelLink();
    PnUndo* journal = model && current ? current->Journal() : nullptr;
    // While undo data is being written the indices are left alone, unless the application kind is
    // 102; without a model they are left alone as well.
    const bool undoWriting = journal && journal->UndoDataWriteFlag() != 0;
    PnTableModelLink* link = GfTableModelLink();
    if (model && link && link->Version(model) >= "1.62" &&
        ((gp && gp->m_nAppKind == 102) || !undoWriting))
        ResolveFonts(model);
}

// Creates a style and adds it to the table, which then holds it. The result is null when there is
// no table or the table refuses the style.
PnDbTextStyleTableRecord* GfNewTextStyle(PnDbTextStyleTable* table, const std::string& name,
                                         const std::string& fontFile,
                                         const std::string& bigFontFile, double height,
                                         double width) {
    if (!table)
        return nullptr;
    // The big font is the Korean one and comes first in this constructor, so the two file names
    // swap places compared with the parameters above.
    auto* style = new PnDbTextStyleTableRecord(table, name, bigFontFile, fontFile, height, width, 1,
                                               0.0, 0.0, 1.0, 1, 0);
    // A refused record still belongs to this function and has to be deleted here.
    if (!table->AddWithUniqueName(style)) {
        delete style;
        return nullptr;
    }
    return style;
}

// ---- the table -------------------------------------------------------------------

PnDbTextStyleTable::PnDbTextStyleTable(const PnDbObject* owner) : PnDbSymbolTable(owner) {}

PnDbTextStyleTableRecord* PnDbTextStyleTable::Style(const std::string& name) const {
    return static_cast<PnDbTextStyleTableRecord*>(GetAt(name));
}

// May be called on a table that already has its styles: STANDARD is added and made current only
// when it is missing.
void PnDbTextStyleTable::Init(const std::string&) {
    if (!GetAt("STANDARD")) {
        auto* standard = new PnDbTextStyleTableRecord(this, "STANDARD");
        if (Add(standard))
            SetCurRecord(standard);
        else
            delete standard;
    }
    InitMiscStyles();
}

// First gives records without an owner this table as owner, then makes sure EnvTextStyle exists.
// Runs from Init and after a load through the database filer.
void PnDbTextStyleTable::InitMiscStyles() {
    for (POSITION p = RecordList()->GetHeadPosition(); p;) {
        PnObject* r = RecordList()->GetNext(p);
        if (auto* style = static_cast<PnDbTextStyleTableRecord*>(r); !style->Owner())
            style->SetOwner(this);
    }
    if (!GetAt("EnvTextStyle")) {
        auto* env = new PnDbTextStyleTableRecord(this, "EnvTextStyle");
        if (!Add(env))
            delete env;
    }
}

// Deletes the styles that neither the model's text nor its dimension styles use and returns how
// many went. STANDARD is kept regardless. Without a model no use can be found, so everything but
// STANDARD is removed.
int PnDbTextStyleTable::Purge() {
    PnTableModelLink* link = GfTableModelLink();
    PnDbModel* model = link ? link->ModelOf(Owner()) : nullptr;
    // Candidates are gathered first and deleted in a second loop, so the list isn't changed while
    // it is being walked.
    std::vector<PnDbTextStyleTableRecord*> unused;
    for (POSITION p = RecordList()->GetHeadPosition(); p;) {
        auto* s = static_cast<PnDbTextStyleTableRecord*>(RecordList()->GetNext(p));
        if (GfSameRecordName(s->Name(), "STANDARD"))
            continue;
        auto* dims = model ? static_cast<PnDbDimStyleTable*>(
                                 link->TableOf(model, PnTableModelLink::Table::DimStyles))
                           : nullptr;
        const bool used = model && (link->CountTextStyleUsers(model, s->Name()) != 0 ||
                                    (dims && dims->TextStyleIsUsedForDim(s->Name())));
        if (!used)
            unused.push_back(s);
    }
    for (PnDbTextStyleTableRecord* s : unused) {
        // The pointer has to be cleared before the delete, or it would refer to a destroyed
        // record.
        if (m_pDimText == s)
            m_pDimText = nullptr;
        Unlink(s);
        delete s;
    }
    // The current style may have been among those deleted, so the table returns to the one that is
    // sure to be spared.
    SetCurRecord("STANDARD");
    return static_cast<int>(unused.size());
}

// Gives the first match in list order. A negative fill and an empty Korean name match anything,
// but an empty Latin name finds nothing.
PnDbTextStyleTableRecord* PnDbTextStyleTable::FindStyleWithFontName(const std::string& engName,
                                                                    const std::string& korName,
                                                                    std::int16_t fill) const {
    if (engName.empty())
        return nullptr;
    for (POSITION p = RecordList()->GetHeadPosition(); p;) {
        auto* s = static_cast<PnDbTextStyleTableRecord*>(RecordList()->GetNext(p));
        if (GfSameRecordName(s->EngFontName(), engName) && (fill < 0 || s->Fill() == fill) &&
            (korName.empty() || GfSameRecordName(s->KorFontName(), korName)))
            return s;
    }
    return nullptr;
}

// Same search as above with the bound type in place of fill; here the bound type must match
// exactly and has no value that means any.
PnDbTextStyleTableRecord*
PnDbTextStyleTable::FindStyleWithFontName(std::int16_t boundType, const std::string& engName,
                                          const std::string& korName) const {
    if (engName.empty())
        return nullptr;
    for (POSITION p = RecordList()->GetHeadPosition(); p;) {
        auto* s = static_cast<PnDbTextStyleTableRecord*>(RecordList()->GetNext(p));
        if (GfSameRecordName(s->EngFontName(), engName) && s->BoundType() == boundType &&
            (korName.empty() || GfSameRecordName(s->KorFontName(), korName)))
            return s;
    }
    return nullptr;
}

// Matches on fonts, fill and gaps; height, width and slant play no part. If r is itself in this
// table, it can be the record returned.
PnDbTextStyleTableRecord*
PnDbTextStyleTable::FindSameStyle(const PnDbTextStyleTableRecord* r) const {
    if (!r || r->EngFontName().empty())
        return nullptr;
    for (POSITION p = RecordList()->GetHeadPosition(); p;) {
        auto* s = static_cast<PnDbTextStyleTableRecord*>(RecordList()->GetNext(p));
        if (GfSameRecordName(s->EngFontName(), r->EngFontName()) &&
            (r->Fill() < 0 || s->Fill() == r->Fill()) &&
            (r->KorFontName().empty() || GfSameRecordName(s->KorFontName(), r->KorFontName())) &&
            std::abs(s->LineGap() - r->LineGap()) < gvGeoTol &&
            std::abs(s->CharGap() - r->CharGap()) < gvGeoTol)
            return s;
    }
    return nullptr;
}

void PnDbTextStyleTable::UpdateAllDataWithDrawScale(double f) {
    for (POSITION p = RecordList()->GetHeadPosition(); p;)
        static_cast<PnDbTextStyleTableRecord*>(RecordList()->GetNext(p))
            ->UpdateDataWithDrawScale(f);
}

// The loops in this table cast list entries to text styles without a check, so a record of another
// kind is turned away here.
PnDbSymbolTableRecord* PnDbTextStyleTable::CopyRecord(const PnDbSymbolTableRecord* record) {
    if (!dynamic_cast<const PnDbTextStyleTableRecord*>(record))
        return nullptr;
    return PnDbSymbolTable::CopyRecord(record);
}

void PnDbTextStyleTable::Merge(PnDbSymbolTable* other, PnDbPart* part) {
    auto* from = dynamic_cast<PnDbTextStyleTable*>(other);
    if (!from)
        return;
    MergeHooks hooks;
    hooks.repoint = StyleRepoint(6, from);
    MergeRecords(from, part, hooks);
    // Merging may have taken the dimension style out of the source table, which must not keep
    // pointing at a record it no longer holds.
    if (from->m_pDimText && !from->Exists(from->m_pDimText))
        from->m_pDimText = nullptr;
}

void PnDbTextStyleTable::Serialize(PnArchive& ar) {
    SerializeTable(ar, PN_RUNTIME_CLASS(PnDbTextStyleTableRecord));
    if (ar.IsStoring())
        return;
    // The pointer isn't stored in the archive, so it is set again by name on each load and stays
    // null when there is no STANDARD.
    m_pDimText = Style("STANDARD");
    // Older drawings named the dimension text style so.
    if (PnDbSymbolTableRecord* dim = GetAt("STANDARD(DIM)"); dim && !GetAt("STD_DIM"))
        dim->SetName("STD_DIM");
}

Pelor::ErrorStatus PnDbTextStyleTable::MdbSerialize(PnMdbFiler* filer) {
    PnDbObject::MdbSerialize(filer);
    MdbSerializeBodies(filer,
                       []() -> PnDbSymbolTableRecord* { return new PnDbTextStyleTableRecord; });
    MdbSerializeCurRecord(filer);
    if (filer->IsLoading()) {
        // Names are settled before the lookups that follow, since both STANDARD and EnvTextStyle
        // are found by name.
        AssignUniqueName();
        m_pDimText = Style("STANDARD");
        InitMiscStyles();
    }
    return Pelor::eOk;
}
