/*
 * Ties a dimension to its style block and text record, and carries both through drawing files, the
 * Mdb filer and the undo journal. m_pData points either into the style record m_pRecord or to a
 * private copy; the kOwnStyle flag tells which, and DropOwnData deletes only a private one. The
 * other local bits in m_nFlags mark attributes that do not follow the record. Loading reads the
 * text, then the flags and the style reference, and ends with UpdateDimStyle, which supplies a
 * block where none was stored. The getters read through m_pData and fall back to fixed values
 * without it. Each writer has a reader that must take the same fields in the same order.
 */
#include "pnstore/PnDbDimension.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "PnEntityForms.h"
#include "pnstore/PnDbDimStyleTable.h"
#include "pnstore/PnDbModel.h"
#include "pnstore/PnDbStubManager.h"
#include "pnstore/PnDbSymbolTable.h"
#include "pnstore/PnDbSystem.h"
#include "pnstore/PnDbTextStyleTable.h"
#include "pnstore/PnDimOrdinate.h"
#include "pnstore/PnDimTextEdit.h"
#include "pnstore/PnMdbFiler.h"
#include "pnstore/PnUndo.h"

PN_IMPLEMENT_SERIAL(PnDbDimension, PnDbEntity, 0)

namespace {

PnDbModel* Model() {
    return gpDbSystem ? gpDbSystem->CurModel() : nullptr;
}

PnDbDimStyleTable* DimTable() {
    PnDbModel* m = Model();
    return m ? m->DimStyleTable() : nullptr;
}

// Null without a current model or its style table, so callers have to allow for a dimension left
// without a record.
PnDbDimStyleTableRecord* Standard() {
    PnDbDimStyleTable* t = DimTable();
    return t ? t->Style("STANDARD") : nullptr;
}

PnDbTextStyleTable* TextTable() {
    PnDbModel* m = Model();
    return m ? m->TextStyleTable() : nullptr;
}

// -1 stands for no object. The result may be of any class, which is why callers put it through a
// dynamic_cast.
PnDbObject* ByHandle(std::int32_t h) {
    PnDbModel* m = Model();
    PnDbStubManager* table = m ? m->StubManager() : nullptr;
    return table && h != -1 ? table->At(h) : nullptr;
}

bool SameNoCase(const std::string& a, const char* b) {
    const std::size_t n = std::strlen(b);
    if (a.size() != n)
        return false;
    for (std::size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// A style with this mark in its name is never bound to a dimension directly: its block is copied,
// and GetRegularStyle finds the style it belongs to.
bool IsTemp(const PnDbDimStyleTableRecord* r) {
    return r && r->Name().find("(temp)") != std::string::npos;
}

// A string of strlen + 6 bytes, as the text records hold them.
char* Dup(const char* s) {
    if (!s)
        return nullptr;
    const std::size_t n = std::strlen(s);
    // The parentheses zero the whole buffer, so the bytes behind the text are the terminator and
    // spare room: "abc" takes nine bytes, six of them zero.
    char* out = new char[n + 6]();
    std::memcpy(out, s, n);
    return out;
}

// The plain copy shares the five string pointers with the source. Each is replaced by a duplicate,
// or both records would free the same strings.
PsDimText* CopyText(const PsDimText& from) {
    auto* t = new PsDimText(from);
    t->value = Dup(from.value);
    t->prefix = Dup(from.prefix);
    t->suffix = Dup(from.suffix);
    t->upper = Dup(from.upper);
    t->lower = Dup(from.lower);
    return t;
}

// Takes the pointer by reference and clears it, so freeing the same member again does nothing.
void FreeText(PsDimText*& t) {
    if (!t)
        return;
    GfFreeDimTextStrings(t);
    delete t;
    t = nullptr;
}

double ReadValue(PnArchive& ar, const char* what) {
    return pnent::ReadFinite(ar, what);
}

// A counted string of the archive form: i16 length, the bytes. Null for
// none; a negative or overlong count refuses the record.
char* ReadCounted(PnArchive& ar, const char* what) {
    std::int16_t n = 0;
    ar >> n;
    if (n < 0)
        throw PnArchiveException(PnArchiveException::badData, std::string(what) + " length");
    if (n == 0)
        return nullptr;
    ar.CheckCount(static_cast<std::uint64_t>(n), 1, what);
    // The spare zeroed bytes terminate the string, which is stored without a terminator.
    char* s = new char[static_cast<std::size_t>(n) + 6]();
    // The buffer is a plain array that nothing else holds yet, so a failed read has to release it
    // here.
    try {
        ar.ReadExact(s, static_cast<std::uint32_t>(n));
    } catch (...) {
        delete[] s;
        throw;
    }
    return s;
}

void WriteCounted(PnArchive& ar, const char* s) {
    // Cut at 32767 bytes, the most the signed 16-bit count can tell. Null and an empty string are
    // both written as 0 and come back as null.
    const std::size_t n = s ? std::min<std::size_t>(std::strlen(s), 0x7FFF) : 0;
    ar << static_cast<std::int16_t>(n);
    if (n)
        ar.Write(s, static_cast<std::uint32_t>(n));
}

char* ReadMdbString(PnMdbFiler& filer) {
    std::string s;
    filer.LoadStringA(s);
    // An empty string comes back as null, the same as in the counted form.
    if (s.empty())
        return nullptr;
    return Dup(s.c_str());
}

// 1 unless the matrix keeps sizes (a similarity of scale 1).
short NonUnitScale(const PnGeMatrix& m) {
    double scale = 0.0, angle = 0.0;
    if (m.CheckNormal(scale, angle) == PnGeMatrix::kNotNormal)
        return 1;
    // The tolerance absorbs rounding in rotation matrices: a scale of 1.0000005 counts as 1, one
    // of 1.001 does not.
    return std::fabs(scale - 1.0) < 1e-6 ? 0 : 1;
}

// Writes a user arrow's kind as 1 when its symbol is gone.
_ARROW StoredArrow(const _ARROW& a) {
    // The change is made on a copy, so the live block keeps its arrow kind.
    _ARROW out = a;
    if (out.type1 == kUserArrow && !out.symbol1)
        out.type1 = 1;
    if (out.type2 == kUserArrow && !out.symbol2)
        out.type2 = 1;
    return out;
}

// A style read before, referred to again: the table's style it gave way to,
// or itself when the table holds it; a pointer is used only when that table
// holds it.
PnDbTextStyleTableRecord* ReadBefore(const PnArchive& ar, PnDbTextStyleTableRecord* embedded,
                                     PnDbTextStyleTable* texts) {
    PnObject* replacement = nullptr;
    auto* style = static_cast<PnDbTextStyleTableRecord*>(
        ar.Retired(embedded, &replacement) ? replacement : embedded);
    return texts && texts->Exists(style) ? style : nullptr;
}

// The text style reference of an archive block: 0 none, a handle (a
// handle of something else: the table's current style), or -1 and the
// style embedded (the table's style of the same fonts, else the style
// added). Without one the table's first. `local` tells whether the style
// is not the one referred to.
// *carried: the embedded record as read (the archive keeps it), which may
// have given way to the table's.
PnDbTextStyleTableRecord* ReadTextStyleRef(PnArchive& ar, PnDbTextStyleTable* texts, bool& local,
                                           const PnDbTextStyleTableRecord** carried = nullptr) {
    std::int32_t ref = 0;
    ar >> ref;
    PnDbTextStyleTableRecord* style = nullptr;
    local = false;
    if (ref == -1) {
        // Tells a newly read style from a reference to one read before: only a new object makes
        // the archive's map grow.
        const std::uint32_t before = ar.MapCount();
        PnDbTextStyleTableRecord* embedded = ar.ReadObjectOf<PnDbTextStyleTableRecord>();
        if (carried)
            *carried = embedded;
        if (embedded && ar.MapCount() == before) {
            style = ReadBefore(ar, embedded, texts);
        } else if (PnDbTextStyleTableRecord* same =
                       embedded && texts ? texts->FindStyleWithFontName(embedded->EngFontName(),
                                                                        embedded->KorFontName(), -1)
                                         : nullptr) {
            // The archive may refer to it again: it keeps it.
            ar.Retire(embedded, same);
            style = same;
        } else if (embedded && texts && texts->AddWithUniqueName(embedded)) {
            style = embedded;
        } else if (embedded) {
            // No table took the style, so the archive is left to keep it and the fallback below
            // picks another.
            ar.Retire(embedded, nullptr);
        }
        // Set for every embedded style, also where one from the table takes its place. ReadBlock
        // then marks the text style as a local attribute.
        local = true;
    } else if (ref != 0) {
        style = dynamic_cast<PnDbTextStyleTableRecord*>(ByHandle(ref));
        if (!style && texts)
            style = static_cast<PnDbTextStyleTableRecord*>(texts->CurRecord());
    }
    if (!style && texts) {
        style = static_cast<PnDbTextStyleTableRecord*>(texts->GetHead());
        local = true;
    }
    return style;
}

// A block's fields up to the scale; before 2.0 every kind held every field
// but the extension colour.
void WriteBlockHead(PnArchive& ar, const PsDimAttributes& a, short k, bool early) {
    // Which fields are present depends on the kind alone, so the block itself has no marks for
    // them. ReadBlockHead must ask the same conditions in the same order; a difference in one
    // field would shift all that follow.
    auto has = [k, early](short id) { return early || GfIsYourAtt(k, id) != 0; };
    ar << static_cast<std::uint16_t>(k);
    if (has(DIM_DIM_SPACE))
        ar << a.DimSpace;
    ar << a.DimColor;
    if (!early && has(DIM_EX_COLOR))
        ar << a.ExColor;
    if (has(DIM_EX_OFFSET))
        ar << a.ExOffset;
    if (has(DIM_EX_EXTENSION))
        ar << a.ExExtension;
    if (has(DIM_LOC_FLAG))
        ar << a.LocFlag;
    if (has(DIM_EXT1))
        ar << a.Ext1;
    if (has(DIM_EXT2))
        ar << a.Ext2;
    if (has(DIM_RADIUS))
        ar << a.Radius;
    if (has(DIM_OFFSET))
        ar << a.Offset;
    ar << a.Scale;
}

} // namespace

// ---- construction -------------------------------------------------------

PnDbDimension::PnDbDimension() = default;

// The line type and width arguments are not used: the entity gets no line type and a width of 0.
// The style record decides what happens to data. A regular record is shared along with it, while
// in the other cases the dimension takes a private copy.
PnDbDimension::PnDbDimension(const PnDbObject* owner, short colour, const PnDbLinetypeTableRecord*,
                             double, double scale, const PnDbLayerTableRecord* layer,
                             PsDimText* text, const PsDimStyleRecordData* data,
                             const PnDbDimStyleTableRecord* record, short commas, short showUnit,
                             short horizontal, short rightSide, short innerSide)
    : PnDbEntity(owner, colour, nullptr, 0.0, scale, layer), m_pText(text) {
    auto* rec = const_cast<PnDbDimStyleTableRecord*>(record);
    // A block under this name comes from the environment and not from a style of the drawing, so
    // it is copied and bound to "STANDARD" with every attribute local.
    if (rec && SameNoCase(rec->Name(), "EnvDimStyle")) {
        OwnCopyOf(data);
        m_pRecord = Standard();
        SetAllLocalFlag(1);
    } else if (IsTemp(rec)) {
        OwnCopyOf(data);
        PnDbDimStyleTable* t = DimTable();
        PnDbDimStyleTableRecord* regular = t ? t->GetRegularStyle(rec->Name()) : nullptr;
        if (regular) {
            m_pRecord = regular;
            const short k = m_pData ? m_pData->kind : KindIndex();
            // The local bits come from comparing the regular style's block with the temporary one.
            // The assignment replaces the whole flag word, so the own-style flag has to be set
            // after it.
            m_nFlags = GfGetLocalBits(regular->GetData(k), rec->GetData(k));
            SetOwnStyle(1);
        } else {
            m_pRecord = Standard();
            SetAllLocalFlag(1);
        }
    } else if (rec) {
        // The block is taken to belong to the record: it is neither copied here nor deleted later.
        SetOwnStyle(0);
        m_pRecord = rec;
        m_pData = const_cast<PsDimStyleRecordData*>(data);
    } else {
        OwnCopyOf(data);
        m_pRecord = Standard();
        SetAllLocalFlag(1);
    }
    // The entity's colour follows the block's dimension colour, in place of the colour passed in.
    if (m_pData)
        SetColor(DimColor(), 0);
    SetBit(kCommas, commas);
    SetBit(kShowUnit, showUnit);
    SetBit(kHorizontal, horizontal);
    SetBit(kRightSide, rightSide);
    SetBit(kInnerSide, innerSide);
}

PnDbDimension::PnDbDimension(const PnDbObject* owner, short colour, const PnDbLinetypeTableRecord*,
                             double, double scale, const PnDbLayerTableRecord* layer,
                             PsDimText* text, PnDbDimStyleTableRecord* record,
                             PsDimStyleRecordData* data, short commas, short showUnit,
                             short horizontal, short rightSide, short innerSide)
    : PnDbEntity(owner, colour, nullptr, 0.0, scale, layer), m_pText(text), m_pData(data),
      m_pRecord(record) {
    // Without a record nobody else owns the block, so the dimension takes it over as it is and
    // will delete it. With a record the block counts as shared.
    if (!record) {
        SetOwnStyle(1);
        SetAllLocalFlag(1);
    }
    SetBit(kCommas, commas);
    SetBit(kShowUnit, showUnit);
    SetBit(kHorizontal, horizontal);
    SetBit(kRightSide, rightSide);
    SetBit(kInnerSide, innerSide);
}

PnDbDimension::~PnDbDimension() {
    FreeText(m_pText);
    DropOwnData();
}

// Maps the type code to the index of a style block: 204 gives 4. Codes outside the range give
// block 0, so the index is valid for GetData.
short PnDbDimension::KindIndex() const {
    const int k = DimEntType() - 200;
    return static_cast<short>(k >= 0 && k < kDimKinds ? k : 0);
}

void PnDbDimension::OwnCopyOf(const PsDimStyleRecordData* data) {
    // The copy is made before the old block is dropped, because data may be that very block.
    PsDimStyleRecordData* copy = data ? new PsDimStyleRecordData(*data) : nullptr;
    DropOwnData();
    m_pData = copy;
}

// The own-style flag decides on the delete and is left as it is. A caller that then sets a shared
// block must also clear the flag, or that block would be deleted with the dimension.
void PnDbDimension::DropOwnData() {
    if (HasOwnStyle())
        delete m_pData;
    m_pData = nullptr;
}

// ---- style binding ------------------------------------------------------

void PnDbDimension::SetStyle(const PsDimStyleRecordData* data) {
    m_pData = const_cast<PsDimStyleRecordData*>(data);
}

void PnDbDimension::SetTableRecord(PnDbDimStyleTableRecord* record) {
    m_pRecord = record;
    // Without a record the current style is bound for reference only: the block stays, and all
    // attributes count as local.
    if (!record) {
        PnDbDimStyleTable* t = DimTable();
        m_pRecord = t ? static_cast<PnDbDimStyleTableRecord*>(t->CurRecord()) : nullptr;
        SetAllLocalFlag(1);
        return;
    }
    if (IsTemp(record)) {
        PnDbDimStyleTable* t = DimTable();
        PnDbDimStyleTableRecord* regular = t ? t->GetRegularStyle(record->Name()) : nullptr;
        m_pRecord = regular ? regular : Standard();
        // A temporary record may go away, so its block is copied while the binding goes to the
        // regular style, or to "STANDARD" if there is none.
        OwnCopyOf(record->GetData(KindIndex()));
        SetOwnStyle(1);
        return;
    }
    // A regular record is shared. The private block has to go first, while the flag still says
    // that it is private, and then the local flags are cleared.
    DropOwnData();
    m_pData = record->GetData(KindIndex());
    SetAllLocalFlag(0);
}

// Supplies the block after loading; a dimension that has one is left alone. A record held by a
// table is shared. A free-standing record has its block copied and is given up for "STANDARD".
// Without a record "STANDARD" itself is shared.
void PnDbDimension::UpdateDimStyle() {
    if (m_pData)
        return;
    if (m_pRecord && m_pRecord->Owner()) {
        m_pData = m_pRecord->GetData(KindIndex());
        SetOwnStyle(0);
    } else if (m_pRecord) {
        m_pData = new PsDimStyleRecordData(*m_pRecord->GetData(KindIndex()));
        m_pRecord = Standard();
        SetAllLocalFlag(1);
    } else {
        m_pRecord = Standard();
        m_pData = m_pRecord ? m_pRecord->GetData(KindIndex()) : nullptr;
        SetOwnStyle(0);
    }
}

// Makes the dimension independent of its style record, with its text style and arrow symbols taken
// from the current model's tables.
void PnDbDimension::ChangeDimStyleIntoLocal() {
    if (!m_pData)
        return;
    // A private copy must exist before the setters below run. They write into the block, and a
    // shared one would change for every dimension of that style.
    if (!HasOwnStyle()) {
        m_pData = new PsDimStyleRecordData(*m_pData);
        SetOwnStyle(1);
    }
    PnDbModel* model = Model();
    if (PnDbTextStyleTableRecord* style = TextStyle(); style && model && TextTable()) {
        PnDbTextStyleTable* texts = TextTable();
        // A style of the same name in the model's table is preferred; only when there is none is
        // the record copied into it.
        auto* mine = static_cast<PnDbTextStyleTableRecord*>(texts->GetAt(style->Name()));
        if (!mine)
            mine = static_cast<PnDbTextStyleTableRecord*>(texts->CopyRecord(style));
        if (mine)
            SetTextStyle(mine);
    }
    _ARROW a = Arrow();
    PnDbSymbolTable* symbols = model ? model->SymDefTable() : nullptr;
    // Only a user arrow keeps a symbol; for other kinds the pointer is cleared. The symbol is
    // looked up by name in the model's table and copied there when absent.
    auto local = [symbols](std::int16_t kind, PnDbSymbolTableRecord*& symbol) {
        if (kind != kUserArrow || !symbol || !symbols) {
            if (kind != kUserArrow)
                symbol = nullptr;
            return;
        }
        PnDbSymbolTableRecord* mine = symbols->GetAt(symbol->Name());
        symbol = mine ? mine : symbols->CopyRecord(symbol);
    };
    local(a.type1, a.symbol1);
    local(a.type2, a.symbol2);
    SetArrow(a);
    m_pRecord = nullptr;
    SetAllLocalFlag(1);
}

// Differs from KindIndex in that 212 and 213 share index 12. So 211 gives 11, 213 gives 12 and 214
// gives 14, and 0 stands for any other code.
int PnDbDimension::DimStyleNdx() const {
    const int code = DimEntType();
    if (code >= 201 && code <= 211)
        return code - 200;
    if (code == 212 || code == 213)
        return 12;
    if (code == 214 || code == 215)
        return code - 200;
    return 0;
}

void PnDbDimension::UpdateWithDrawScale(double scale) {
    // Only a private block is scaled. Scaling a shared one would resize all dimensions of the
    // style, and again with each of them that is updated.
    if (HasOwnStyle())
        GfUpdateDataWithDrawScale(this, scale);
}

// Each kind has its own routine for working out its text anew after the style changed. Codes
// outside 201 to 215 are left as they are.
void PnDbDimension::UpdateByStyleRecordChange() {
    const int kind = DimEntType();
    if (kind >= 201 && kind <= 205)
        GfUpdateOfSingular(this);
    else if (kind == 206 || kind == 207)
        GfUpdateOfDiameter(this);
    else if (kind == 208)
        GfUpdateOfAngular(this);
    else if (kind == 209)
        GfUpdateOfArcLength(this);
    else if (kind == 210)
        GfUpdateOfBigRadius(this);
    else if (kind == 211)
        GfUpdateOfLabel(this);
    else if (kind == 214)
        GfUpdateOfChamfer(this);
    else if (kind == 215)
        GfUpdateOfLeader(this, 0);
    else if (kind == 212)
        GfUpdateOfXYTable(this);
    else if (kind == 213)
        GfUpdateOfOrgDent(this);
}

// Multiplies the lengths in the block, so a factor of 2 takes a text height of 3 to 6 and an
// extension offset of 0.3 to 0.6. Slants, colours, flags and the block's Scale are not lengths of
// this sort and stay.
void GfUpdateDataWithDrawScale(PnDbDimension* d, double s) {
    if (!d)
        return;
    d->SetExOffset(d->ExOffset() * s);
    d->SetExExtension(d->ExExtension() * s);
    d->SetTextOffset(d->TextOffset() * s);
    d->SetTextHeight(d->TextHeight() * s);
    d->SetTextWidth(d->TextWidth() * s);
    // The arrow is handed out by value, so the scaled size must be set back.
    _ARROW a = d->Arrow();
    a.size *= s;
    d->SetArrow(a);
    d->SetRadius(d->Radius() * s);
    d->SetOffset(d->Offset() * s);
    d->SetDimSpace(d->DimSpace() * s);
}

// ---- text ---------------------------------------------------------------

void PnDbDimension::SetText(PsDimText*& text) {
    // The dimension takes over the record, and the caller must not free it. The record already
    // held is ignored, since freeing the old one would free the new one too.
    if (!text || text == m_pText)
        return;
    FreeText(m_pText);
    m_pText = text;
}

void PnDbDimension::SetText(const PsDimText& text) {
    // Copied before the old text is freed, so the dimension's own text may be passed in.
    PsDimText* copy = CopyText(text);
    FreeText(m_pText);
    m_pText = copy;
}

// ---- attributes ---------------------------------------------------------

namespace {

// Reads one attribute by number. The fallback is returned without a block, for an attribute the
// kind does not have, and when no address is supplied. T must be the stored type exactly, because
// its size decides how many bytes are copied; reading a 16-bit field as a double would run into
// its neighbours.
template <class T> T Attr(const PsDimStyleRecordData* data, short id, T fallback) {
    auto* d = const_cast<PsDimStyleRecordData*>(data);
    void* p = nullptr;
    if (!d || !GfIsYourAtt(d->kind, id) || !GfGetDimData(d, id, &p))
        return fallback;
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

} // namespace

std::int16_t PnDbDimension::DimColor() const {
    return Attr<std::int16_t>(m_pData, DIM_COLOR, 1);
}
double PnDbDimension::Scale() const {
    return Attr(m_pData, DIM_SCALE, 1.0);
}
// Read straight from the block, without asking whether the kind has arrows.
_ARROW PnDbDimension::Arrow() const {
    return m_pData ? m_pData->data.Arrow : _ARROW{};
}
std::int16_t PnDbDimension::Decimal() const {
    return Attr<std::int16_t>(m_pData, DIM_DECIMAL, 0);
}
std::int16_t PnDbDimension::Unit() const {
    return Attr<std::int16_t>(m_pData, DIM_UNIT, 0);
}
std::int16_t PnDbDimension::TextColor() const {
    return Attr<std::int16_t>(m_pData, DIM_TEXT_COLOR, 1);
}
PnDbTextStyleTableRecord* PnDbDimension::TextStyle() const {
    return m_pData ? m_pData->data.TextStyle : nullptr;
}
std::string PnDbDimension::TextStyleName() const {
    const PnDbTextStyleTableRecord* s = TextStyle();
    return s ? s->Name() : std::string();
}
double PnDbDimension::TextHeight() const {
    // The fallbacks for height and width belong together: 2.1 to 3.0 is a ratio of 0.7.
    return Attr(m_pData, DIM_TEXT_HEIGHT, 3.0);
}
double PnDbDimension::TextWidth() const {
    return Attr(m_pData, DIM_TEXT_WIDTH, 2.1);
}
double PnDbDimension::TextSlant() const {
    return Attr(m_pData, DIM_TEXT_SLANT, 0.0);
}
std::int16_t PnDbDimension::ExColor() const {
    return Attr<std::int16_t>(m_pData, DIM_EX_COLOR, 1);
}
double PnDbDimension::ExOffset() const {
    return Attr(m_pData, DIM_EX_OFFSET, 0.3);
}
double PnDbDimension::ExExtension() const {
    return Attr(m_pData, DIM_EX_EXTENSION, 0.5);
}
double PnDbDimension::ExtSlant() const {
    return Attr(m_pData, DIM_EXT_SLANT, 0.0);
}
std::int16_t PnDbDimension::Ext1() const {
    return Attr<std::int16_t>(m_pData, DIM_EXT1, 1);
}
std::int16_t PnDbDimension::Ext2() const {
    return Attr<std::int16_t>(m_pData, DIM_EXT2, 1);
}
std::int16_t PnDbDimension::LocFlag() const {
    return Attr<std::int16_t>(m_pData, DIM_LOC_FLAG, 0);
}
double PnDbDimension::TextOffset() const {
    return Attr(m_pData, DIM_TEXT_OFFSET, 0.5);
}
double PnDbDimension::DimSpace() const {
    return Attr(m_pData, DIM_DIM_SPACE, 2.0);
}
double PnDbDimension::Radius() const {
    return Attr(m_pData, DIM_RADIUS, 5.0);
}
double PnDbDimension::Offset() const {
    return Attr(m_pData, DIM_OFFSET, 10.0);
}
// Font and bound type live in the text style and not in the block, so without a style the getters
// from here on give 0 or an empty name.
std::int16_t PnDbDimension::BoundType() const {
    const PnDbTextStyleTableRecord* s = TextStyle();
    return s ? s->BoundType() : 0;
}
std::int16_t PnDbDimension::KorFont() const {
    const PnDbTextStyleTableRecord* s = TextStyle();
    return s ? s->KorFont() : 0;
}
std::int16_t PnDbDimension::EngFont() const {
    const PnDbTextStyleTableRecord* s = TextStyle();
    return s ? s->EngFont() : 0;
}
std::string PnDbDimension::FontFile() const {
    const PnDbTextStyleTableRecord* s = TextStyle();
    return s ? s->EngFontName() : std::string();
}
std::string PnDbDimension::BigFile() const {
    const PnDbTextStyleTableRecord* s = TextStyle();
    return s ? s->KorFontName() : std::string();
}

void PnDbDimension::SetTextStyle(PnDbTextStyleTableRecord* style) {
    // Writes into the block in use, even a shared one. To change a single dimension, give it a
    // private block first.
    if (m_pData)
        m_pData->data.TextStyle = style;
}

// Bit id + 1 belongs to attribute id, so -1 to 20 cover bits 0 to 21; id 3 is bit 4, mask 16. Ids
// outside the range are ignored, which keeps the shift off the higher flags.
void PnDbDimension::SetLocalFlag(short id, short v) {
    if (id < -1 || id > 20)
        return;
    SetBit(std::uint32_t{1} << (id + 1), v ? 1 : 0);
}

void PnDbDimension::SetAllLocalFlag(short v) {
    // Only the lowest bit of v counts: 1 sets all local bits, 0 and also 2 clear them. Flags
    // outside kLocalBits are kept.
    m_nFlags = v & 1 ? m_nFlags | kLocalBits : m_nFlags & ~kLocalBits;
}

// Brings a private block up to date after its style changed: attributes not marked local are taken
// from the style, the marked ones keep their own values. Without an argument the bound record's
// block serves. A shared block needs no update.
void PnDbDimension::UpdateLocalRecord(const PsDimStyleRecordData* data) {
    if (!data && m_pRecord)
        data = m_pRecord->GetData(KindIndex());
    if (!data || !HasOwnStyle() || !m_pData || data == m_pData)
        return;
    const short k = static_cast<short>(DimEntType() - 200);
    for (short id = 0; id <= 20; ++id)
        if (GfIsYourAtt(k, id) && !LocalFlag(id))
            GfSetDimData(m_pData, id, data);
}

// ---- copies, transforms, geometry ---------------------------------------

PnDbObject& PnDbDimension::SetDataFrom(const PnDbObject* other) {
    PnDbEntity::SetDataFrom(other);
    const auto* src = dynamic_cast<const PnDbDimension*>(other);
    if (!src || src == this)
        return *this;
    // The dimension signs off from its old style while the flags and the record still describe it.
    // Both are overwritten below.
    if (!HasOwnStyle() && m_pRecord)
        m_pRecord->SubtractEntity(this);
    DropOwnData();
    m_nFlags = src->m_nFlags;
    if (src->m_pRecord) {
        m_pRecord = src->m_pRecord;
        // A private block is duplicated so that each dimension deletes its own, while a shared one
        // is simply shared again. The flags copied above already tell which case applies.
        m_pData = src->HasOwnStyle() && src->m_pData ? new PsDimStyleRecordData(*src->m_pData)
                                                     : src->m_pData;
    } else {
        // Without a record there is no style to share with, so the block is copied and all
        // attributes are made local under "STANDARD".
        m_pData = src->m_pData ? new PsDimStyleRecordData(*src->m_pData) : nullptr;
        m_pRecord = Standard();
        SetAllLocalFlag(1);
    }
    // The counterpart of the SubtractEntity call above: only dimensions that share the style's
    // block are entered with the record.
    if (!HasOwnStyle() && m_pRecord)
        m_pRecord->AddEntity(this);
    FreeText(m_pText);
    if (src->m_pText)
        m_pText = CopyText(*src->m_pText);
    return *this;
}

PnDbEntity* PnDbDimension::_Xform(const PnGeMatrix& m) {
    if (NonUnitScale(m)) {
        // A change of size must not reach the shared style, so the dimension gets a private block
        // first. Movements and rotations of scale 1 leave the sharing in place.
        if (!HasOwnStyle() && m_pRecord && m_pData) {
            auto* copy = new PsDimStyleRecordData(*m_pData);
            // The flag word is replaced as a whole by the result of the comparison, so the
            // own-style flag must be set after this line.
            m_nFlags = GfGetLocalBits(m_pRecord->GetData(KindIndex()), copy);
            m_pData = copy;
            SetOwnStyle(1);
        }
    } else if (!m_pRecord) {
        m_pRecord = Standard();
        SetAllLocalFlag(1);
    }
    return nullptr;
}

short PnDbDimension::_Stretch(short mask, const PnGeVector& v, unsigned short*) {
    // Only a stretch with all three low bits set moves the dimension as a whole. A mask of 3
    // returns 1 with nothing moved, and the kind's own code deals with the single points.
    if ((mask & 7) != 7)
        return 1;
    const int code = DimEntType();
    // The classes of the coordinate table shift their points in their own _Stretch after calling
    // this one, so a move here as well would shift them twice.
    if (code == 212 || code == 213)
        return 0;
    PnGeMatrix m;
    m.SetToIdentity();
    m.SetTranslation(v);
    _Xform(m);
    SetMBox();
    return 1;
}

short PnDbDimension::EnqDim(int*, int*, PnGeLine*, PnGeArc*, PnPtrList&, short&, short&,
                            short) const {
    return 1;
}

// A kind without arrow symbols to place reports what it draws.
short PnDbDimension::EnqDim1(int* lineCount, int* arcCount, PnGeLine* lines, PnGeArc* arcs,
                             PnPtrList& others, short& ext1, short& ext2, short mode) {
    return EnqDim(lineCount, arcCount, lines, arcs, others, ext1, ext2, mode);
}

void PnDbDimension::EnqGeoEntities(PnPtrList& out) {
    // EnqDim gets no limit passed to it: a kind may report up to 20 lines and 20 arcs.
    PnGeLine lines[20];
    PnGeArc arcs[20];
    int nl = 0, na = 0;
    short e1 = -1, e2 = -1;
    PnPtrList others;
    if (gpDimVar)
        gpDimVar->ArrowFill.flags = 0;
    EnqDim(&nl, &na, lines, arcs, others, e1, e2, 0);
    nl = std::clamp(nl, 0, 20);
    na = std::clamp(na, 0, 20);
    // The lines and arcs live on the stack, so copies go into the list. The entities in others are
    // handed over as they are.
    for (int i = 0; i < nl; ++i)
        out.AddTail(lines[i].Copy());
    for (int i = 0; i < na; ++i)
        out.AddTail(arcs[i].Copy());
    for (POSITION pos = others.GetHeadPosition(); pos;)
        out.AddTail(others.GetNext(pos));
}

// ---- records ------------------------------------------------------------

void PnDbDimension::WriteText(PnArchive& ar, bool withZ, bool mdb, bool extraValues) const {
    // A flag of 0 or 1 comes first, and without a text nothing follows. ReadText takes the fields
    // in the same order. With mdb set, ar must be a PnMdbFiler, because the cast below is not
    // checked.
    ar << static_cast<std::uint16_t>(m_pText ? 1 : 0);
    if (!m_pText)
        return;
    const PsDimText& t = *m_pText;
    pnent::WritePoint(ar, t.position, withZ);
    ar << t.height << t.width << t.angle << static_cast<std::int32_t>(t.flags) << t.modify;
    for (const char* s : {t.value, t.prefix, t.suffix, t.upper, t.lower}) {
        if (mdb)
            static_cast<PnMdbFiler&>(ar).SaveString(s);
        else
            WriteCounted(ar, s);
    }
    // The older form holds the six values twice; the same ones are written both times.
    for (int n = extraValues ? 2 : 1; n > 0; --n)
        ar << t.upperValue << t.lowerValue << t.prefixWidth << t.suffixWidth << t.toleranceWidth
           << t.valueWidth;
    for (double r : {t.ratios.r0, t.ratios.r1, t.ratios.r2, t.ratios.r3, t.ratios.r4, t.ratios.r5,
                     t.ratios.r6})
        ar << r;
    for (const PnGePoint& p : t.box)
        pnent::WritePoint(ar, p, withZ);
}

void PnDbDimension::ReadText(PnArchive& ar, bool withZ, bool mdb, bool extraValues) {
    // The old text goes first, so after a refused record the dimension holds no text or a partly
    // read one, but never the previous one.
    FreeText(m_pText);
    std::uint16_t present = 0;
    ar >> present;
    if (present > 1)
        throw PnArchiveException(PnArchiveException::badData, "dimension text flag");
    if (!present)
        return;
    auto* t = new PsDimText;
    // Assigned before the fields are read, so an exception further down leaves the record owned by
    // the dimension and it is still freed.
    m_pText = t;
    pnent::ReadPoint(ar, t->position, withZ, "dimension text position");
    t->height = ReadValue(ar, "dimension text height");
    t->width = ReadValue(ar, "dimension text width");
    t->angle = ReadValue(ar, "dimension text angle");
    std::int32_t flags = 0;
    ar >> flags >> t->modify;
    t->flags = static_cast<std::uint32_t>(flags);
    for (char** s : {&t->value, &t->prefix, &t->suffix, &t->upper, &t->lower})
        *s = mdb ? ReadMdbString(static_cast<PnMdbFiler&>(ar))
                 : ReadCounted(ar, "dimension text string");
    // Both string readers return null for an empty text. The blank makes sure that value is set
    // after loading.
    if (!t->value)
        t->value = Dup(" ");
    for (double* v : {&t->upperValue, &t->lowerValue, &t->prefixWidth, &t->suffixWidth,
                      &t->toleranceWidth, &t->valueWidth})
        *v = ReadValue(ar, "dimension text value");
    // The second set overwrites the first, so only the second one counts.
    if (extraValues)
        for (double* v : {&t->upperValue, &t->lowerValue, &t->prefixWidth, &t->suffixWidth,
                          &t->toleranceWidth, &t->valueWidth})
            *v = ReadValue(ar, "dimension text value");
    for (double* r : {&t->ratios.r0, &t->ratios.r1, &t->ratios.r2, &t->ratios.r3, &t->ratios.r4,
                      &t->ratios.r5, &t->ratios.r6})
        *r = ReadValue(ar, "dimension text ratio");
    for (PnGePoint& p : t->box)
        pnent::ReadPoint(ar, p, withZ, "dimension text box");
}

// Not const, since writing for the Mdb filer may bind the block to another text style. m_pData
// must be set, and callers test it beforehand.
void PnDbDimension::WriteBlock(PnArchive& ar, bool mdb) {
    PsDimStyleRecordData& d = *m_pData;
    const short k = d.kind;
    auto has = [k](short id) { return GfIsYourAtt(k, id) != 0; };
    PsDimAttributes& a = d.data;
    WriteBlockHead(ar, a, k, false);
    const _ARROW arrow = StoredArrow(a.Arrow);
    ar << arrow.type1 << arrow.type2 << arrow.value1 << arrow.value2 << arrow.size;
    auto* filer = mdb ? static_cast<PnMdbFiler*>(&ar) : nullptr;
    // Both arrow ends are written in turn, the Mdb form with the symbol's name and the archive
    // with its handle. An end without a user symbol gets an empty name or -1, so that each end
    // takes its place in the record.
    for (int end = 0; end < 2; ++end) {
        const PnDbSymbolTableRecord* symbol = (end ? arrow.type2 : arrow.type1) == kUserArrow
                                                  ? (end ? arrow.symbol2 : arrow.symbol1)
                                                  : nullptr;
        if (filer)
            filer->SaveString(symbol ? symbol->Name() : std::string());
        else
            ar << (symbol ? symbol->Handle() : static_cast<std::int32_t>(-1));
    }
    if (has(DIM_TEXT_OFFSET))
        ar << a.TextOffset;
    if (filer) {
        // A free-standing style joins the table (one of the same fonts
        // serves); without a style the table's first.
        PnDbTextStyleTable* texts = filer->Model() ? filer->Model()->TextStyleTable() : TextTable();
        // The Mdb form stores the text style by name alone, so the style must stand in the table
        // for a reader to find it. A style without an owner is one that is in no table yet.
        if (texts && a.TextStyle && !a.TextStyle->Owner()) {
            PnDbTextStyleTableRecord* same = texts->FindStyleWithFontName(
                a.TextStyle->EngFontName(), a.TextStyle->KorFontName(), -1);
            if (same) {
                delete a.TextStyle;
                a.TextStyle = same;
            } else {
                texts->AddWithUniqueName(a.TextStyle);
            }
        }
        if (texts && !a.TextStyle)
            a.TextStyle = static_cast<PnDbTextStyleTableRecord*>(texts->GetHead());
        filer->SaveString(a.TextStyle ? a.TextStyle->Name() : std::string());
    } else if (!a.TextStyle) {
        // What the reader makes of 0, except in the journal.
        const PnDbSymbolTableRecord* first =
            !PnDbEntity::m_bUndoRecord && TextTable() ? TextTable()->GetHead() : nullptr;
        ar << (first ? first->Handle() : static_cast<std::int32_t>(0));
    } else if (a.TextStyle->Owner()) {
        // A style of the table is referred to by its handle; only a free-standing one is embedded
        // whole, after the marker -1.
        ar << a.TextStyle->Handle();
    } else {
        ar << static_cast<std::int32_t>(-1);
        ar.WriteObject(a.TextStyle);
    }
    ar << a.TextHeight << a.TextWidth << a.TextSlant << a.Decimal;
    if (has(DIM_EXT_SLANT))
        ar << a.ExtSlant;
    // The zero fills a 32-bit place that ReadBlock reads and drops.
    ar << static_cast<std::int32_t>(0) << a.Unit << a.TextColor;
}

// A new own block of the stored kind (refused unless it is the kind's) and
// its fields up to the arrow; before 2.0 every kind held every field but
// the extension colour, which was the dimension colour.
PsDimAttributes& PnDbDimension::ReadBlockHead(PnArchive& ar, bool early) {
    std::uint16_t kind = 0;
    ar >> kind;
    const int code = DimEntType();
    // The kind decides which fields follow and must suit the dimension, so it is checked before
    // anything is allocated. The present block survives a refusal at this point.
    if (kind >= kDimKinds || (code > 200 && !HoldsKind(static_cast<short>(kind))))
        throw PnArchiveException(PnArchiveException::badData, "dimension style kind");
    auto* block = new PsDimStyleRecordData;
    block->kind = static_cast<std::int16_t>(kind);
    // The old block goes while the flag still describes it. The new one becomes the member, with
    // the flag set, before further fields are read, so an exception in between does not lose it.
    DropOwnData();
    m_pData = block;
    SetOwnStyle(1);
    const short k = block->kind;
    auto has = [k, early](short id) { return early || GfIsYourAtt(k, id) != 0; };
    PsDimAttributes& a = block->data;
    if (has(DIM_DIM_SPACE))
        a.DimSpace = ReadValue(ar, "dimension spacing");
    ar >> a.DimColor;
    if (early)
        a.ExColor = a.DimColor;
    else if (has(DIM_EX_COLOR))
        ar >> a.ExColor;
    if (has(DIM_EX_OFFSET))
        a.ExOffset = ReadValue(ar, "extension offset");
    if (has(DIM_EX_EXTENSION))
        a.ExExtension = ReadValue(ar, "extension length");
    if (has(DIM_LOC_FLAG))
        ar >> a.LocFlag;
    if (has(DIM_EXT1))
        ar >> a.Ext1;
    if (has(DIM_EXT2))
        ar >> a.Ext2;
    if (has(DIM_RADIUS))
        a.Radius = ReadValue(ar, "dimension radius");
    if (has(DIM_OFFSET))
        a.Offset = ReadValue(ar, "dimension offset");
    a.Scale = ReadValue(ar, "dimension scale");
    ar >> a.Arrow.type1 >> a.Arrow.type2 >> a.Arrow.value1 >> a.Arrow.value2;
    a.Arrow.size = ReadValue(ar, "arrow size");
    return a;
}

void PnDbDimension::ReadBlock(PnArchive& ar, bool mdb) {
    PsDimAttributes& a = ReadBlockHead(ar, false);
    const short k = m_pData->kind;
    auto has = [k](short id) { return GfIsYourAtt(k, id) != 0; };
    PnDbModel* model = Model();
    // With a filer that has a model, names are looked up in that model's tables, which may differ
    // from the current one.
    if (auto* filer = mdb ? static_cast<PnMdbFiler*>(&ar) : nullptr; filer && filer->Model())
        model = filer->Model();
    PnDbSymbolTable* symbols = model ? model->SymDefTable() : nullptr;
    for (int end = 0; end < 2; ++end) {
        PnDbSymbolTableRecord* symbol = nullptr;
        if (mdb) {
            std::string name;
            static_cast<PnMdbFiler&>(ar).LoadStringA(name);
            symbol = symbols && !name.empty() ? symbols->GetAt(name) : nullptr;
        } else {
            std::int32_t h = -1;
            ar >> h;
            // A missing object and one of another class both give null here, and a user arrow
            // without its symbol becomes kind 1 below.
            symbol = dynamic_cast<PnDbSymbolTableRecord*>(ByHandle(h));
        }
        // A reference, so the fallback two lines on changes the block itself.
        std::int16_t& type = end ? a.Arrow.type2 : a.Arrow.type1;
        (end ? a.Arrow.symbol2 : a.Arrow.symbol1) = type == kUserArrow ? symbol : nullptr;
        if (type == kUserArrow && !symbol)
            type = 1;
    }
    if (has(DIM_TEXT_OFFSET))
        a.TextOffset = ReadValue(ar, "text offset");
    PnDbTextStyleTable* texts = model ? model->TextStyleTable() : nullptr;
    if (mdb) {
        std::string name;
        static_cast<PnMdbFiler&>(ar).LoadStringA(name);
        a.TextStyle = texts && !name.empty()
                          ? static_cast<PnDbTextStyleTableRecord*>(texts->GetAt(name))
                          : nullptr;
    } else {
        bool local = false;
        a.TextStyle = ReadTextStyleRef(ar, texts, local);
        // The style found is not the one the record refers to, so it is marked local;
        // UpdateLocalRecord would otherwise replace it with that of the style.
        if (local)
            SetLocalFlag(DIM_TEXT_STYLE, 1);
    }
    a.TextHeight = ReadValue(ar, "text height");
    a.TextWidth = ReadValue(ar, "text width");
    a.TextSlant = ReadValue(ar, "text slant");
    ar >> a.Decimal;
    if (has(DIM_EXT_SLANT))
        a.ExtSlant = ReadValue(ar, "extension slant");
    // The value has no use but must be read to reach the unit behind it.
    std::int32_t reserved = 0;
    ar >> reserved >> a.Unit >> a.TextColor;
}

// Writes flags, reference and, if needed, the block. The reference is the handle of a record in
// the table, -1 for a block without such a record, or 0 for neither.
void PnDbDimension::WriteStyleRef(PnArchive& ar) {
    std::uint32_t flags = m_nFlags;
    std::int32_t ref = 0;
    if (m_pRecord && m_pRecord->Owner())
        ref = m_pRecord->Handle();
    else if (m_pRecord || m_pData)
        ref = -1;
    // A reader binds a dimension without a record of the table to
    // "STANDARD" (its own block then overrides every attribute), and a block
    // without a text style to the table's first: a file says so itself, so
    // that the drawing read back writes the same bytes. The journal keeps
    // the dimension as it is.
    PnDbDimStyleTableRecord* standard = PnDbEntity::m_bUndoRecord ? nullptr : Standard();
    if (standard && !(m_pRecord && m_pRecord->Owner())) {
        ref = standard->Handle();
        flags = m_pData ? flags | kLocalBits : flags & ~kOwnStyle;
    }
    // Must agree with ReadStyleRef, which reads a block after -1 and whenever the own-style flag
    // is set. A style that is merely shared is given by its handle alone.
    const bool block = (ref == -1 || (flags & kOwnStyle)) && m_pData;
    // WriteBlock puts the table's first style in place of the missing one. Marking the attribute
    // local here makes the flags say the same as the block.
    if (block && !PnDbEntity::m_bUndoRecord && !m_pData->data.TextStyle && TextTable() &&
        TextTable()->GetHead())
        flags |= std::uint32_t{1} << (DIM_TEXT_STYLE + 1);
    ar << flags << ref;
    if (block)
        WriteBlock(ar, false);
}

void PnDbDimension::ReadStyleRef(PnArchive& ar) {
    std::uint32_t flags = 0;
    ar >> flags;
    // The private block must be dropped before the flags are replaced, because the old flag
    // decides whether it may be deleted.
    DropOwnData();
    m_pRecord = nullptr;
    m_nFlags = flags;
    std::int32_t ref = 0;
    ar >> ref;
    if (ref == -1) {
        // The block overrides everything, so "STANDARD" serves only as the record to refer to.
        // ReadBlock then sets the own-style flag itself.
        m_pRecord = Standard();
        SetAllLocalFlag(1);
        ReadBlock(ar, false);
    } else if (HasOwnStyle()) {
        m_pRecord = dynamic_cast<PnDbDimStyleTableRecord*>(ByHandle(ref));
        ReadBlock(ar, false);
    } else {
        // The block pointer stays null on this path, and UpdateDimStyle fetches the record's block
        // at the end of loading.
        m_pRecord = dynamic_cast<PnDbDimStyleTableRecord*>(ByHandle(ref));
        SetOwnStyle(0);
    }
}

// The forms before 2.3 hold their block whole, without arrow symbols, and
// a text style of their own that carries the dimension's text sizes (and a
// leader's alignment); the archive keeps that style until it is done.
void PnDbDimension::WriteOldStyle(PnArchive& ar, double version) const {
    // The old form has no reference to a shared style, so the block in effect is written out
    // whichever way it is held.
    const PsDimStyleRecordData* data =
        m_pData ? m_pData : (m_pRecord ? m_pRecord->GetData(KindIndex()) : nullptr);
    if (!data)
        throw PnArchiveException(PnArchiveException::badData, "dimension without style data");
    const bool early = version < 2.0;
    if (!early) {
        // Bit 0 is set in any case, since a block always follows.
        std::uint32_t flags = static_cast<std::uint32_t>(m_nFlags) | 1u;
        // Three flags have other places in this form: bits 22 to 24 go to 19 to 21. With bit 22
        // set, bit 19 is written as 1, and what bit 19 held before is not kept. ReadOldStyleRef
        // moves them back.
        for (int bit = 19; bit <= 21; ++bit) {
            const std::uint32_t to = std::uint32_t{1} << bit;
            flags = m_nFlags & (to << 3) ? flags | to : flags & ~to;
        }
        ar << flags;
    }
    ar << static_cast<std::int32_t>(-1);
    const PsDimAttributes& a = data->data;
    const short k = data->kind;
    auto has = [k, early](short id) { return early || GfIsYourAtt(k, id) != 0; };
    WriteBlockHead(ar, a, k, early);
    const auto plain = [](std::int16_t type) {
        return type == kUserArrow ? static_cast<std::int16_t>(1) : type;
    };
    ar << plain(a.Arrow.type1) << plain(a.Arrow.type2) << a.Arrow.value1 << a.Arrow.value2
       << a.Arrow.size;
    if (has(DIM_TEXT_OFFSET))
        ar << a.TextOffset;
    if (const PnDbTextStyleTableRecord* style = a.TextStyle) {
        PnDbTextStyleTableRecord* own = nullptr;
        {
            // The scope limits the switched-off registration to this one copy, which is a
            // temporary record and not a style of the drawing.
            PnDbRegistrationOff off;
            own = new PnDbTextStyleTableRecord(*style);
        }
        // The sizes are set on the copy, because the original style may serve other dimensions and
        // texts.
        own->SetHeight(a.TextHeight);
        own->SetWidth(a.TextWidth);
        own->SetSlant(a.TextSlant);
        if (DimEntType() == 215)
            own->SetAdjust(TextAdjust());
        ar << static_cast<std::int32_t>(-1);
        ar.WriteObject(own);
        // The copy is left with the archive and not deleted here, as the archive may still refer
        // to it.
        ar.Retire(own, nullptr);
    } else {
        ar << static_cast<std::int32_t>(0);
    }
    ar << a.Decimal;
    if (has(DIM_EXT_SLANT))
        ar << a.ExtSlant;
    if (early) {
        // Twenty filler values of 1 keep the layout; ReadOldBlock reads the same number and
        // ignores them.
        for (int i = 0; i < 20; ++i)
            ar << static_cast<std::int16_t>(1);
        // The unit is 32 bits wide in this form and 16 bits in the later ones.
        ar << static_cast<std::int32_t>(a.Unit);
    } else {
        ar << static_cast<std::int32_t>(0) << a.Unit;
    }
    ar << a.TextColor;
}

// Blocks of models before 2.3: no arrow symbols, the text sizes those of
// the text style; before 2.0 every attribute for every kind, the options
// as twenty values (passed over) and a 32-bit unit.
void PnDbDimension::ReadOldBlock(PnArchive& ar, bool early) {
    PsDimAttributes& a = ReadBlockHead(ar, early);
    const short k = m_pData->kind;
    auto has = [k, early](short id) { return early || GfIsYourAtt(k, id) != 0; };
    // No symbols were stored: user arrows fall back.
    for (std::int16_t* type : {&a.Arrow.type1, &a.Arrow.type2})
        if (*type == kUserArrow)
            *type = 1;
    // Runs after the fallback above, so it sees the final arrow kinds.
    GfInitArrow(a.Arrow);
    if (has(DIM_TEXT_OFFSET))
        a.TextOffset = ReadValue(ar, "text offset");
    bool local = false;
    const PnDbTextStyleTableRecord* carried = nullptr;
    a.TextStyle = ReadTextStyleRef(ar, TextTable(), local, &carried);
    // The sizes are those the record in the block carried, also where a
    // table's style of the same fonts takes its place.
    if (const PnDbTextStyleTableRecord* sizes = carried ? carried : a.TextStyle) {
        // These sizes overwrite whatever the new block held, as the old form has no fields for
        // them.
        a.TextHeight = sizes->Height();
        a.TextWidth = sizes->Width();
        a.TextSlant = sizes->Slant();
        SetTextAdjust(sizes->Adjust());
    }
    ar >> a.Decimal;
    if (has(DIM_EXT_SLANT))
        a.ExtSlant = ReadValue(ar, "extension slant");
    if (early) {
        // The options are read only to get past them to the unit.
        for (int i = 0; i < 20; ++i) {
            std::int16_t option = 0;
            ar >> option;
        }
        std::int32_t unit = 0;
        ar >> unit;
        a.Unit = static_cast<std::int16_t>(unit);
    } else {
        std::int32_t reserved = 0;
        ar >> reserved >> a.Unit;
    }
    ar >> a.TextColor;
}

void PnDbDimension::ReadOldStyleRef(PnArchive& ar, double version) {
    // As in ReadStyleRef, the block has to go before the flags that tell whether it is private.
    DropOwnData();
    m_pRecord = nullptr;
    const bool early = version < 2.0;
    if (early) {
        m_nFlags = 0;
    } else {
        std::uint32_t flags = 0;
        ar >> flags;
        m_nFlags = flags;
        // Copies bits 19 to 21 to their present places 22 to 24: 1 << 19 also sets 1 << 22. The
        // stored bits are left in the word as well.
        for (int bit = 19; bit <= 21; ++bit)
            if (flags & (std::uint32_t{1} << bit))
                m_nFlags |= std::uint32_t{1} << (bit + 3);
    }
    std::int32_t ref = 0;
    ar >> ref;
    if (ref == -1 && early && version < 1.1) {
        // A whole style record of its own: its block is copied, the record
        // is kept while the archive may refer to it.
        const std::uint32_t before = ar.MapCount();
        PnDbDimStyleTableRecord* own = ar.ReadObjectOf<PnDbDimStyleTableRecord>();
        if (own)
            m_pData = new PsDimStyleRecordData(*own->GetData(KindIndex()));
        // An unchanged map count means the record had been read before, so only a newly read one
        // is retired.
        if (own && ar.MapCount() != before)
            ar.Retire(own, nullptr);
        m_pRecord = Standard();
        SetAllLocalFlag(1);
    } else if (ref == -1) {
        m_pRecord = Standard();
        SetAllLocalFlag(1);
        // "STANDARD" and the local flags are set first; ReadOldBlock may then add the text
        // adjustment taken from the carried style.
        ReadOldBlock(ar, early);
    } else if (HasOwnStyle() && !early) {
        m_pRecord = dynamic_cast<PnDbDimStyleTableRecord*>(ByHandle(ref));
        ReadOldBlock(ar, early);
    } else {
        m_pRecord = dynamic_cast<PnDbDimStyleTableRecord*>(ByHandle(ref));
        SetOwnStyle(0);
        // A shared style stores no adjustment with the dimension, so it is taken from the text
        // style of the record's block 15.
        if (const PnDbTextStyleTableRecord* text = m_pRecord ? m_pRecord->TextStyle(15) : nullptr)
            SetTextAdjust(text->Adjust());
    }
}

void PnDbDimension::Serialize(PnArchive& ar) {
    PnDbEntity::Serialize(ar);
    // Journal records use the newest form whatever the model's version is, hence a number above
    // every limit tested below.
    const double version = PnDbEntity::m_bUndoRecord ? 99.0 : GfModelVersion();
    const bool withZ = pnent::WithZ();
    if (ar.IsStoring()) {
        // Before 1.1 a dimension held a whole style record of its own.
        if (version < 1.1)
            throw PnArchiveException(PnArchiveException::badData,
                                     "dimensions are written for models of version 1.1 on");
        // The text comes before the style on both sides. The second set of values belongs to
        // versions before 1.6, and the reader has to use the same limit.
        WriteText(ar, withZ, false, version < 1.6);
        if (version < 2.3)
            WriteOldStyle(ar, version);
        else
            WriteStyleRef(ar);
        return;
    }
    ReadText(ar, withZ, false, version < 1.6);
    if (version < 2.3)
        ReadOldStyleRef(ar, version);
    else
        ReadStyleRef(ar);
    // A dimension that shares its style has no block yet at this point. This call fetches it, and
    // falls back to "STANDARD" when the record was not found.
    UpdateDimStyle();
}

Pelor::ErrorStatus PnDbDimension::MdbSerialize(PnMdbFiler* filer) {
    const Pelor::ErrorStatus status = PnDbEntity::MdbSerialize(filer);
    PnArchive& ar = *filer;
    PnDbModel* model = filer->Model() ? filer->Model() : Model();
    PnDbDimStyleTable* table = model ? model->DimStyleTable() : nullptr;
    if (ar.IsStoring()) {
        WriteText(ar, true, true);
        ar << static_cast<std::uint32_t>(m_nFlags);
        // The style is stored by name, so a dimension without a record is given the table's first
        // one, and keeps it afterwards.
        if (!m_pRecord && table)
            m_pRecord = static_cast<PnDbDimStyleTableRecord*>(table->GetHead());
        filer->SaveString(m_pRecord ? m_pRecord->Name() : std::string());
        // The reader decides by the stored own-style flag alone whether a block follows the name.
        if (HasOwnStyle() && m_pData)
            WriteBlock(ar, true);
        return status;
    }
    ReadText(ar, true, true);
    std::uint32_t flags = 0;
    ar >> flags;
    // Dropped under the old flags, as in ReadStyleRef, before the stored ones take their place.
    DropOwnData();
    m_nFlags = flags;
    std::string name;
    filer->LoadStringA(name);
    // An unknown name may leave no record here, in which case UpdateDimStyle turns to "STANDARD".
    m_pRecord = table ? table->Style(name) : nullptr;
    if (HasOwnStyle())
        ReadBlock(ar, true);
    UpdateDimStyle();
    return status;
}

void PnDbDimension::UndoDataIO(char op, PnArchive& ar, void* extra) {
    // Geometry goes to the two-argument form, which derived classes also call directly; every
    // other operation is the entity's.
    if (op == PnUndo::kEntGeometry)
        UndoDataIO(op, ar);
    else
        PnDbEntity::UndoDataIO(op, ar, extra);
}

void PnDbDimension::UndoDataIO(char op, PnArchive& ar) {
    if (op != PnUndo::kEntGeometry)
        return;
    if (ar.IsStoring()) {
        // The journal keeps Z in any model and uses the plain string form. The read below must
        // pass the same two settings.
        WriteText(ar, true, false);
        WriteStyleRef(ar);
        return;
    }
    // Runs while the dimension still holds its present text and style, since the reads that follow
    // overwrite both.
    Journal(op, this, nullptr);
    ReadText(ar, true, false);
    ReadStyleRef(ar);
    // The style reference may have left the block pointer empty, so the shared block is fetched
    // again as after a normal load.
    UpdateDimStyle();
}
