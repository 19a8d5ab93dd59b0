/*
 * Keeps dimension styles and moves them between memory, archives and the database filer. A style
 * record holds one attribute block per dimension kind, and a block points to a text style and to
 * arrow symbols that live in other tables. Much of the code keeps those pointers usable: loading
 * resolves them by handle or name, while copying, saving and merging find or add a matching record
 * in the target table. Arrow symbols load as names only and become pointers when LinkGroup2Arrow
 * runs afterwards. After a load, the table publishes its current style to the shared gpDimVar.
 */
#include "pnstore/PnDbDimStyleTable.h"

#include <cmath>
#include <vector>

#include "PnTableForms.h"
#include "pnstore/PnArchive.h"
#include "pnstore/PnDbModelLink.h"
#include "pnstore/PnDbStubManager.h"
#include "pnstore/PnDbTextStyleTable.h"
#include "pnstore/PnTableLinks.h"
#include "pnstore/PnMdbFiler.h"

PN_IMPLEMENT_SERIAL(PnDbDimStyleTableRecord, PnDbSymbolTableRecord, 0)
PN_IMPLEMENT_SERIAL(PnDbDimStyleTable, PnDbSymbolTable, 0)

using pnstore::detail::SerializeField;
using pnstore::detail::SerializeReal;
using pnstore::detail::SerializeText;

namespace {

// Null when no model link is set as well as when there is no current model, so callers have one
// pointer to test.
PnDbModel* CurModel() {
    PnDbModelLink* link = GfModelLink();
    return link ? link->Current() : nullptr;
}

// A missing model or link gives null, which lets callers pass the result of CurModel on without
// testing it first.
PnDbSymbolTable* TableOf(const PnDbModel* model, PnTableModelLink::Table table) {
    PnTableModelLink* link = GfTableModelLink();
    return model && link ? link->TableOf(model, table) : nullptr;
}

// The cast is unchecked: it rests on the link answering TextStyles with a text style table.
PnDbTextStyleTable* TextStylesOf(const PnDbModel* model) {
    return static_cast<PnDbTextStyleTable*>(TableOf(model, PnTableModelLink::Table::TextStyles));
}

// The fallback for a text style reference that is empty or cannot be resolved. Without a table it
// is still null, so users of the result must allow for that.
PnDbTextStyleTableRecord* FirstStyle(const PnDbTextStyleTable* t) {
    return t ? static_cast<PnDbTextStyleTableRecord*>(t->GetHead()) : nullptr;
}

// Tells whether attribute id applies to dimension kind k. SerializeBlock uses the answer to decide
// which fields a block has in the archive, so a changed answer for a kind also changes the stored
// layout.
bool Has(short k, short id) {
    return GfIsYourAtt(k, id) != 0;
}

} // namespace

// ---- records -------------------------------------------------------------------

PnDbDimStyleTableRecord::PnDbDimStyleTableRecord(const PnDbObject* owner, const std::string& name)
    : PnDbSymbolTableRecord(owner, name) {
    // Each block is stamped with its own index. Saving writes this kind and loading compares it
    // with the block's position, so it must be right before the record is first stored.
    for (short k = 0; k < kDimKinds; ++k)
        m_blocks[k].kind = k;
}

// Delegates first so that the kinds are stamped, then fills each block from the same set of
// values, passing the kind along.
PnDbDimStyleTableRecord::PnDbDimStyleTableRecord(const PnDbObject* owner, const std::string& name,
                                                 const PsDimAttributes& values)
    : PnDbDimStyleTableRecord(owner, name) {
    for (short k = 0; k < kDimKinds; ++k)
        GfSetDimStyleRecordData(&m_blocks[k], k, values);
}

// An index outside 0 to kDimKinds - 1 gives block 0, never null: -1 reads the same block as 0. Set
// differs, as it ignores such an index.
PsDimStyleRecordData* PnDbDimStyleTableRecord::GetData(short k) {
    return &m_blocks[k >= 0 && k < kDimKinds ? k : 0];
}

const PsDimStyleRecordData* PnDbDimStyleTableRecord::GetData(short k) const {
    return &m_blocks[k >= 0 && k < kDimKinds ? k : 0];
}

void PnDbDimStyleTableRecord::SetData(short k, const PsDimStyleRecordData& data) {
    PsDimStyleRecordData* block = GetData(k);
    // The kind is put aside because the assignment below replaces the whole struct, and data may
    // come from a block of another kind. A block saved with a foreign kind would be refused when
    // it is loaded again.
    const std::int16_t kind = block->kind;
    *block = data;
    // A block keeps the layout of its kind.
    block->kind = kind;
}

// This getter and those down to BigFile read through the style pointer, so they follow later
// changes to that style. A block without a style gives an empty string or 0.
std::string PnDbDimStyleTableRecord::TextStyleName(short k) const {
    const PnDbTextStyleTableRecord* s = TextStyle(k);
    return s ? s->Name() : std::string();
}

std::int16_t PnDbDimStyleTableRecord::BoundType(short k) const {
    const PnDbTextStyleTableRecord* s = TextStyle(k);
    return s ? s->BoundType() : static_cast<std::int16_t>(0);
}

std::int16_t PnDbDimStyleTableRecord::KorFont(short k) const {
    const PnDbTextStyleTableRecord* s = TextStyle(k);
    return s ? s->KorFont() : static_cast<std::int16_t>(0);
}

std::int16_t PnDbDimStyleTableRecord::EngFont(short k) const {
    const PnDbTextStyleTableRecord* s = TextStyle(k);
    return s ? s->EngFont() : static_cast<std::int16_t>(0);
}

std::string PnDbDimStyleTableRecord::FontFile(short k) const {
    const PnDbTextStyleTableRecord* s = TextStyle(k);
    return s ? s->EngFontName() : std::string();
}

std::string PnDbDimStyleTableRecord::BigFile(short k) const {
    const PnDbTextStyleTableRecord* s = TextStyle(k);
    return s ? s->KorFontName() : std::string();
}

// Returns a snapshot by value: later edits to the record do not show in it, but its TextStyle and
// arrow symbols still point to the shared records.
PsDimAttributes PnDbDimStyleTableRecord::Get(short k) const {
    PsDimAttributes v;
    v.DimColor = DimColor(k);
    v.Scale = Scale(k);
    v.Arrow = Arrow(k);
    v.Decimal = Decimal(k);
    v.Unit = Unit(k);
    v.TextColor = TextColor(k);
    v.TextStyle = TextStyle(k);
    v.TextHeight = TextHeight(k);
    v.TextWidth = TextWidth(k);
    v.TextSlant = TextSlant(k);
    v.ExColor = ExColor(k);
    v.ExOffset = ExOffset(k);
    v.ExExtension = ExExtension(k);
    v.ExtSlant = ExtSlant(k);
    v.Ext1 = Ext1(k);
    v.Ext2 = Ext2(k);
    v.LocFlag = LocFlag(k);
    v.TextOffset = TextOffset(k);
    v.DimSpace = DimSpace(k);
    v.Radius = Radius(k);
    v.Offset = Offset(k);
    v.Flags = Flags(k);
    return v;
}

void PnDbDimStyleTableRecord::Set(short k, const PsDimAttributes& values) {
    if (k < 0 || k >= kDimKinds)
        return;
    GfSetDimStyleRecordData(&m_blocks[k], k, values);
}

short PnDbDimStyleTableRecord::Flag(short k, short bit) const {
    // GfGetFlags takes an address, so the flags go into a local first.
    const PsDimBitField f = Flags(k);
    return GfGetFlags(&f, bit);
}

void PnDbDimStyleTableRecord::SetFlags(short k, short bit, short value) {
    GfSetFlags(&GetData(k)->data.Flags, bit, value);
}

// Multiplies the lengths in all blocks; Scale, the slants, colours and flags stay as they are. The
// change is made in place, so calls add up: a text height of 3 becomes 6 after a factor of 2, and
// 12 after another.
void PnDbDimStyleTableRecord::UpdateDataWithDrawScale(double s) {
    for (PsDimStyleRecordData& b : m_blocks) {
        PsDimAttributes& d = b.data;
        for (double* v : {&d.ExOffset, &d.ExExtension, &d.TextOffset, &d.Arrow.size, &d.Radius,
                          &d.Offset, &d.DimSpace, &d.TextHeight, &d.TextWidth})
            *v *= s;
    }
}

// Compares block by block and stops at the first difference. Record names and owners play no part,
// so two differently named styles can be equal.
short PnDbDimStyleTableRecord::IsEqualTo(const PnDbDimStyleTableRecord* other) const {
    if (!other)
        return 0;
    // Reals match within an absolute tolerance: 3.0 and 3.000005 count as equal, 3.0 and 3.0001 do
    // not.
    auto near = [](double a, double b) { return std::abs(a - b) <= 0.00001; };
    for (short k = 0; k < kDimKinds; ++k) {
        const PsDimAttributes a = Get(k);
        const PsDimAttributes b = other->Get(k);
        const bool shorts = a.DimColor == b.DimColor && a.Decimal == b.Decimal &&
                            a.Unit == b.Unit && a.TextColor == b.TextColor &&
                            a.ExColor == b.ExColor && a.Ext1 == b.Ext1 && a.Ext2 == b.Ext2 &&
                            a.LocFlag == b.LocFlag && a.Arrow.value1 == b.Arrow.value1 &&
                            a.Arrow.value2 == b.Arrow.value2;
        // Symbols are compared by address, so same-named symbols from two different tables make
        // the styles differ.
        const bool arrows = a.Arrow.type1 == b.Arrow.type1 && a.Arrow.type2 == b.Arrow.type2 &&
                            a.Arrow.symbol1 == b.Arrow.symbol1 &&
                            a.Arrow.symbol2 == b.Arrow.symbol2;
        const bool doubles = near(a.Scale, b.Scale) && near(a.TextHeight, b.TextHeight) &&
                             near(a.TextWidth, b.TextWidth) && near(a.TextSlant, b.TextSlant) &&
                             near(a.ExOffset, b.ExOffset) && near(a.ExExtension, b.ExExtension) &&
                             near(a.ExtSlant, b.ExtSlant) && near(a.TextOffset, b.TextOffset) &&
                             near(a.DimSpace, b.DimSpace) && near(a.Radius, b.Radius) &&
                             near(a.Offset, b.Offset) && near(a.Arrow.size, b.Arrow.size);
        if (!shorts || !arrows || !doubles)
            return 0;
    }
    return 1;
}

// Copies the base part first, then the blocks. If other is null, of another type or this record
// itself, the blocks stay as they were.
PnDbObject& PnDbDimStyleTableRecord::SetDataFrom(const PnDbObject* other) {
    PnDbSymbolTableRecord::SetDataFrom(other);
    const auto* r = dynamic_cast<const PnDbDimStyleTableRecord*>(other);
    if (!r || r == this)
        return *this;
    // Styles are looked up in the current model's table, whatever table the source record uses.
    PnDbTextStyleTable* styles = TextStylesOf(CurModel());
    for (short k = 0; k < kDimKinds; ++k) {
        // The block copy also brings the source's pointers. The text style is re-pointed below;
        // the arrow symbols still point to the source's records until AddTextStyle_SymDef brings
        // them over.
        m_blocks[k] = r->m_blocks[k];
        PnDbTextStyleTableRecord*& style = m_blocks[k].data.TextStyle;
        if (!style || !styles)
            continue;
        // The match is by name alone: a style of the same name is taken even if its fonts differ.
        // Only a missing name leads to a new style with the source's font names.
        PnDbTextStyleTableRecord* mine = styles->Style(style->Name());
        if (!mine)
            mine = GfNewTextStyle(styles, style->Name(), style->EngFontName(), style->KorFontName(),
                                  3.0, 3.0);
        style = mine;
    }
    return *this;
}

void PnDbDimStyleTableRecord::SetDataFromExceptNameOwner(const PnDbDimStyleTableRecord* other) {
    SetDataKeepingNameOwner(other);
}

// The copy carries this record's owner and name but is entered in no table here. The caller has to
// add it or delete it, as CopyRecord does.
PnDbObject* PnDbDimStyleTableRecord::_Copy() const {
    auto* copy = new PnDbDimStyleTableRecord(Owner(), Name());
    copy->SetDataFrom(this);
    return copy;
}

// Second step of loading: turns the arrow names read by SerializeBlock into symbol pointers, once
// the symbol table can be searched. It goes by the names alone, so a user arrow with an empty or
// unknown name ends with no symbol and becomes type 1.
void PnDbDimStyleTableRecord::LinkGroup2Arrow(PnDbModel* model) {
    PnDbSymbolTable* symbols = TableOf(model, PnTableModelLink::Table::SymDefs);
    for (PsDimStyleRecordData& b : m_blocks) {
        _ARROW& a = b.data.Arrow;
        auto link = [&](std::int16_t& type, PnDbSymbolTableRecord*& symbol,
                        const std::string& name) {
            if (type != kUserArrow)
                return;
            symbol = symbols && !name.empty() ? symbols->GetAt(name) : nullptr;
            if (!symbol)
                type = 1;
        };
        link(a.type1, a.symbol1, b.arrowName1);
        link(a.type2, a.symbol2, b.arrowName2);
    }
}

// Brings the text styles and arrow symbols the blocks point to into the tables of model, or of the
// current model if model is null. Merge runs this on adopted records, whose pointers may still
// lead to the source's tables.
void PnDbDimStyleTableRecord::AddTextStyle_SymDef(PnDbModel* model) {
    if (!model)
        model = CurModel();
    PnDbTextStyleTable* styles = TextStylesOf(model);
    PnDbSymbolTable* symbols = TableOf(model, PnTableModelLink::Table::SymDefs);
    for (PsDimStyleRecordData& b : m_blocks) {
        PnDbTextStyleTableRecord*& style = b.data.TextStyle;
        // A style already in the table is left alone; otherwise whatever CopyRecord returns
        // becomes the block's style.
        if (style && styles && !styles->Exists(style))
            style = static_cast<PnDbTextStyleTableRecord*>(styles->CopyRecord(style));
        _ARROW& a = b.data.Arrow;
        auto bring = [&](std::int16_t type, PnDbSymbolTableRecord*& symbol) {
            // Built-in arrow types use no symbol, so a leftover pointer is cleared instead of
            // being copied into the target table.
            if (type != kUserArrow)
                symbol = nullptr;
            else if (symbol && symbols && !symbols->Exists(symbol))
                symbol = symbols->CopyRecord(symbol);
        };
        bring(a.type1, a.symbol1);
        bring(a.type2, a.symbol2);
    }
}

// The filer stores a text style by name, so the style must be in the table before its name is
// written. Saving can therefore change both the table and this record. The table comes from the
// filer's model, not from the current one.
void PnDbDimStyleTableRecord::WriteTextStyleName(PnMdbFiler* filer, PsDimAttributes& d) {
    PnDbTextStyleTable* styles = TextStylesOf(filer->Model());
    PnDbTextStyleTableRecord* style = d.TextStyle;
    if (style && styles && !styles->Exists(style)) {
        // A style in the table with the same two fonts is preferred to adding a near duplicate.
        PnDbTextStyleTableRecord* same =
            styles->FindStyleWithFontName(style->EngFontName(), style->KorFontName(), -1);
        if (same) {
            // The private copy gives way to the table's style in every block.
            for (PsDimStyleRecordData& b : m_blocks)
                if (b.data.TextStyle == style)
                    b.data.TextStyle = same;
            // Only a style without an owner is deleted here. This has to follow the loop above, or
            // blocks sharing the style would be left pointing to freed memory.
            if (!style->Owner())
                delete style;
            style = same;
        } else if (!styles->Add(style)) {
            // Add refused the style, so it goes in under a name made unique.
            styles->AddWithUniqueName(style);
        }
    }
    // A block without a style is written with the first style's name, while the block itself keeps
    // its null pointer.
    if (!style)
        style = FirstStyle(styles);
    // The name is read last because entering the style above can change it, and loading finds the
    // style by this text.
    filer->SaveString(style ? style->Name() : std::string());
}

// Stores the style as a 32-bit reference: 0 for none, -1 followed by the whole object for a style
// without an owner, otherwise the style's handle. Loading reads the same three forms and falls
// back to the first style where a reference leads nowhere.
void PnDbDimStyleTableRecord::SerializeTextStyleRef(PnArchive& ar, PsDimAttributes& d) {
    PnDbModel* model = CurModel();
    PnDbTextStyleTable* styles = TextStylesOf(model);
    if (ar.IsStoring()) {
        PnDbTextStyleTableRecord* style = d.TextStyle;
        if (!style) {
            ar << static_cast<std::int32_t>(0);
        } else if (style->Owner()) {
            ar << style->Handle();
        } else {
            ar << static_cast<std::int32_t>(-1);
            ar.WriteObject(style);
        }
        return;
    }
    std::int32_t ref = 0;
    ar >> ref;
    if (ref == 0) {
        d.TextStyle = FirstStyle(styles);
    } else if (ref == -1) {
        // The count is taken before reading. If it has not grown afterwards, the archive returned
        // an object it had already read, not a new one.
        const std::uint32_t before = ar.MapCount();
        auto* embedded = ar.ReadObjectOf<PnDbTextStyleTableRecord>();
        if (!embedded)
            throw PnArchiveException(PnArchiveException::badData, "text style missing");
        // Blocks that share a style refer back to the one read first, which
        // the archive keeps when it gave way.
        d.TextHeight = embedded->Height();
        // The sizes are taken from the embedded style itself, before it may be replaced by a table
        // style that merely has the same fonts.
        d.TextWidth = embedded->Width();
        d.TextSlant = embedded->Slant();
        PnObject* replacement = nullptr;
        if (ar.MapCount() == before) {
            // A back reference: if the first reading replaced the style, use the replacement, else
            // the style itself. It is used only if the table holds it.
            auto* style = static_cast<PnDbTextStyleTableRecord*>(
                ar.Retired(embedded, &replacement) ? replacement : embedded);
            d.TextStyle = styles && styles->Exists(style) ? style : FirstStyle(styles);
        } else if (PnDbTextStyleTableRecord* same =
                       styles ? styles->FindStyleWithFontName(embedded->EngFontName(),
                                                              embedded->KorFontName(), -1)
                              : nullptr) {
            // The table's own style wins. Retiring the embedded one with its replacement lets
            // later blocks that refer back to it reach the same style.
            ar.Retire(embedded, same);
            d.TextStyle = same;
        } else if (styles && styles->AddWithUniqueName(embedded)) {
            d.TextStyle = embedded;
        } else {
            // The style could not be entered in a table, so it is retired without a replacement
            // and the block takes the first style.
            ar.Retire(embedded, nullptr);
            d.TextStyle = FirstStyle(styles);
        }
    } else {
        PnTableModelLink* link = GfTableModelLink();
        PnDbStubManager* stubs = model && link ? link->Stubs(model) : nullptr;
        // The handle may belong to an object of another type, which the dynamic_cast turns into
        // null and so into the first style.
        auto* style = stubs ? dynamic_cast<PnDbTextStyleTableRecord*>(stubs->At(ref)) : nullptr;
        d.TextStyle = style ? style : FirstStyle(styles);
    }
}

// Reads or writes one block; storing and loading share the same order of fields, so a field added
// or moved here changes the format for both. The layout depends on the kind, on mdb and on
// version: below 2.0 is the old form, and user arrow names are present from 2.3 on or with mdb.
void PnDbDimStyleTableRecord::SerializeBlock(PnArchive& ar, short k, bool mdb, double version) {
    PsDimStyleRecordData& b = m_blocks[k];
    PsDimAttributes& d = b.data;
    const bool old = !mdb && version < 2.0;
    // Older archives hold every attribute in every block.
    auto has = [&](short id) { return old || Has(k, id); };
    if (!old) {
        // The kind is read into a local, so a block that does not belong at position k is refused
        // before anything in b is changed.
        std::int16_t kind = b.kind;
        SerializeField(ar, kind);
        if (ar.IsLoading() && kind != k)
            throw PnArchiveException(PnArchiveException::badData, "dimension style block kind");
    }
    if (has(DIM_DIM_SPACE))
        SerializeReal(ar, d.DimSpace);
    SerializeField(ar, d.DimColor);
    // The old form has no field for the extension colour. On loading, a kind that has one takes
    // the dimension colour just read.
    if (old) {
        if (ar.IsLoading() && Has(k, DIM_EX_COLOR))
            d.ExColor = d.DimColor;
    } else if (has(DIM_EX_COLOR)) {
        SerializeField(ar, d.ExColor);
    }
    if (has(DIM_EX_OFFSET))
        SerializeReal(ar, d.ExOffset);
    if (has(DIM_EX_EXTENSION))
        SerializeReal(ar, d.ExExtension);
    if (has(DIM_LOC_FLAG))
        SerializeField(ar, d.LocFlag);
    if (has(DIM_EXT1))
        SerializeField(ar, d.Ext1);
    if (has(DIM_EXT2))
        SerializeField(ar, d.Ext2);
    if (has(DIM_RADIUS))
        SerializeReal(ar, d.Radius);
    if (has(DIM_OFFSET))
        SerializeReal(ar, d.Offset);
    SerializeReal(ar, d.Scale);
    SerializeField(ar, d.Decimal);
    if (has(DIM_EXT_SLANT))
        SerializeReal(ar, d.ExtSlant);
    if (old) {
        // The old form holds the flags as twenty 16-bit values, converted one by one, where the
        // newer form writes the bit field as a whole.
        for (short s = 0; s < 20; ++s) {
            std::int16_t v = ar.IsStoring() ? GfConvertBF2Stored(k, s, this) : 0;
            SerializeField(ar, v);
            if (ar.IsLoading())
                GfConvertB2BF(k, s, v, this);
        }
    } else {
        SerializeField(ar, d.Flags);
    }
    _ARROW& a = d.Arrow;
    if (ar.IsStoring()) {
        // A user arrow whose symbol is gone is drawn as type 1.
        auto type = [](std::int16_t t, const PnDbSymbolTableRecord* s) {
            return t == kUserArrow && !s ? static_cast<std::int16_t>(1) : t;
        };
        // The adjusted types go into locals, so saving does not alter the record. A type still
        // equal to kUserArrow here also means that its symbol is not null, which the name writing
        // below relies on.
        const std::int16_t t1 = type(a.type1, a.symbol1);
        const std::int16_t t2 = type(a.type2, a.symbol2);
        ar << t1 << t2 << a.value1 << a.value2 << a.size;
        if (mdb || version >= 2.3) {
            // The name is only written out here; the cast is there because SerializeText serves
            // loading too and takes a non-const string.
            if (t1 == kUserArrow)
                SerializeText(ar, mdb, const_cast<std::string&>(a.symbol1->Name()));
            if (t2 == kUserArrow)
                SerializeText(ar, mdb, const_cast<std::string&>(a.symbol2->Name()));
        }
    } else {
        ar >> a.type1 >> a.type2 >> a.value1 >> a.value2;
        SerializeReal(ar, a.size);
        // No pointer survives a load. The names are cleared as well, so that with versions before
        // 2.3 LinkGroup2Arrow finds an empty name and turns a user arrow into type 1.
        a.symbol1 = a.symbol2 = nullptr;
        b.arrowName1.clear();
        b.arrowName2.clear();
        if (mdb || version >= 2.3) {
            if (a.type1 == kUserArrow)
                SerializeText(ar, mdb, b.arrowName1);
            if (a.type2 == kUserArrow)
                SerializeText(ar, mdb, b.arrowName2);
        }
    }
    if (has(DIM_TEXT_OFFSET))
        SerializeReal(ar, d.TextOffset);
    if (old) {
        // The old form stores the unit in 32 bits, so it passes through a wider local; reading 16
        // bits would shift the fields after it.
        std::int32_t unit = d.Unit;
        SerializeField(ar, unit);
        d.Unit = static_cast<std::int16_t>(unit);
    } else {
        SerializeField(ar, d.Unit);
    }
    SerializeField(ar, d.TextColor);
    if (mdb) {
        auto* filer = static_cast<PnMdbFiler*>(&ar);
        if (ar.IsStoring()) {
            WriteTextStyleName(filer, d);
        } else {
            std::string name;
            filer->LoadStringA(name);
            PnDbTextStyleTable* styles = TextStylesOf(filer->Model());
            // An unknown or empty name leaves the block without a style, unlike the archive path,
            // which falls back to the first one.
            d.TextStyle = styles && !name.empty() ? styles->Style(name) : nullptr;
        }
    } else {
        SerializeTextStyleRef(ar, d);
    }
    if (old) {
        // Old blocks carry no text size of their own, so it comes from the style. This must follow
        // the style reference, which sets d.TextStyle.
        if (ar.IsLoading() && d.TextStyle) {
            d.TextHeight = d.TextStyle->Height();
            d.TextWidth = d.TextStyle->Width();
            d.TextSlant = d.TextStyle->Slant();
        }
        return;
    }
    SerializeReal(ar, d.TextHeight);
    SerializeReal(ar, d.TextWidth);
    SerializeReal(ar, d.TextSlant);
}

Pelor::ErrorStatus PnDbDimStyleTableRecord::MdbSerialize(PnMdbFiler* filer) {
    PnDbSymbolTableRecord::MdbSerialize(filer);
    for (short k = 0; k < kDimKinds; ++k)
        SerializeBlock(*filer, k, true, 3.0);
    return Pelor::eOk;
}

void PnDbDimStyleTableRecord::Serialize(PnArchive& ar) {
    PnDbSymbolTableRecord::Serialize(ar);
    // The model's version selects the layout when storing as well as when loading.
    const double version = GfModelVersion();
    for (short k = 0; k < kDimKinds; ++k)
        SerializeBlock(ar, k, false, version);
}

// ---- the table -------------------------------------------------------------------

PnDbDimStyleTable::PnDbDimStyleTable(const PnDbObject* owner) : PnDbSymbolTable(owner) {}

PnDbDimStyleTableRecord* PnDbDimStyleTable::Style(const std::string& name) const {
    return static_cast<PnDbDimStyleTableRecord*>(GetAt(name));
}

// Derives the sizes from the height of the STANDARD text style, or from 3.0 without one. A height
// of 3.0 gives an arrow size of 3.0, an extension offset of 0.9, an extension of 1.5, a text
// offset of 1.5 and a spacing of 6.0.
void PnDbDimStyleTable::MakeDefaults(PnDbTextStyleTable* textStyles) {
    PnDbTextStyleTableRecord* standard = textStyles ? textStyles->Style("STANDARD") : nullptr;
    const double h = standard ? standard->Height() : 3.0;
    PsDimAttributes v;
    v.Arrow.type1 = v.Arrow.type2 = 1;
    v.Arrow.size = h;
    v.Decimal = -2;
    v.TextStyle = standard;
    v.TextHeight = h;
    // The width is narrowed to 0.7 of the style's: 3.0 gives 2.1.
    v.TextWidth = (standard ? standard->Width() : 3.0) * 0.7;
    v.TextSlant = standard ? standard->Slant() : 0.0;
    v.ExOffset = 0.3 * h;
    v.ExExtension = 0.5 * h;
    v.TextOffset = 0.5 * h;
    v.DimSpace = 2.0 * h;
    for (const char* name : {"STANDARD", "EnvDimStyle"}) {
        // A name already present is skipped, so a further call keeps styles that were edited.
        if (GetAt(name))
            continue;
        auto* r = new PnDbDimStyleTableRecord(this, name, v);
        if (!Add(r))
            delete r;
    }
}

// Adds the default styles only; the current record and gpDimVar stay untouched, unlike in the
// other Init.
void PnDbDimStyleTable::Init(PnDbTextStyleTable* textStyles) {
    MakeDefaults(textStyles);
}

void PnDbDimStyleTable::Init(const std::string&) {
    MakeDefaults(TextStylesOf(CurModel()));
    // The current record has to be set before SetDimVars, which copies from it.
    SetCurRecord("STANDARD");
    SetDimVars();
}

// Copies block 0 of the current style into the shared gpDimVar. Without a current style or without
// gpDimVar nothing happens.
void PnDbDimStyleTable::SetDimVars() const {
    const auto* cur = static_cast<const PnDbDimStyleTableRecord*>(CurRecord());
    if (!cur || !gpDimVar)
        return;
    PnDimVar& v = *gpDimVar;
    const PnDbTextStyleTableRecord* style = cur->TextStyle(0);
    // Text size and fonts come from the text style, not from the block's own TextHeight and
    // TextWidth. Without a style, the former values stay in place while the colour, unit and arrow
    // values below are still replaced.
    if (style) {
        v.TextValue.width = style->Width();
        v.TextValue.height = style->Height();
        v.TextValue.korFont = style->KorFont();
        v.TextValue.engFont = style->EngFont();
        v.TextValue.boundType = style->BoundType();
    }
    v.TextValue.color = cur->TextColor(0);
    v.TextValue.decimals = cur->Decimal(0);
    v.TextValue.unit = cur->Unit(0);
    const _ARROW a = cur->Arrow(0);
    v.ArrowAttr.type1 = a.type1;
    v.ArrowAttr.type2 = a.type2;
    v.ArrowAttr.value1 = a.value1;
    v.ArrowAttr.value2 = a.value2;
    v.ArrowAttr.size = a.size;
    v.CurScale = cur->Scale(0);
    v.CurRadius = cur->Radius(0);
    v.CurOffset = cur->Offset(0);
}

// Maps a temporary style's name to the regular one by cutting at the first "(temp)": "A(temp)"
// finds the style "A". A name without the mark is looked up unchanged.
PnDbDimStyleTableRecord* PnDbDimStyleTable::GetRegularStyle(const std::string& name) const {
    const std::size_t temp = name.find("(temp)");
    return Style(temp == std::string::npos ? name : name.substr(0, temp));
}

// Compares addresses, not contents: the question is whether data is the very block of this kind in
// some record. A kind out of range gives 0.
short PnDbDimStyleTable::Exist(const PsDimStyleRecordData* data, short kind) const {
    for (POSITION p = RecordList()->GetHeadPosition(); p;) {
        auto* r = static_cast<PnDbDimStyleTableRecord*>(RecordList()->GetNext(p));
        if (kind >= 0 && kind < kDimKinds && r->GetData(kind) == data)
            return 1;
    }
    return 0;
}

PnDbSymbolTableRecord* PnDbDimStyleTable::CopyRecord(const PnDbSymbolTableRecord* record) {
    const auto* style = dynamic_cast<const PnDbDimStyleTableRecord*>(record);
    if (!style)
        return nullptr;
    // A name already taken yields the existing record only if both have the same owner; otherwise
    // nothing is copied and the caller gets null.
    if (PnDbSymbolTableRecord* same = GetAt(style->Name()))
        return same->Owner() == style->Owner() ? same : nullptr;
    auto* copy = static_cast<PnDbDimStyleTableRecord*>(style->_Copy());
    // _Copy left the source's owner on the copy, so it is changed before the record enters this
    // table.
    copy->SetOwner(this);
    if (!Add(copy)) {
        delete copy;
        return nullptr;
    }
    return copy;
}

void PnDbDimStyleTable::Merge(PnDbSymbolTable* other, PnDbPart* part) {
    auto* from = dynamic_cast<PnDbDimStyleTable*>(other);
    if (!from)
        return;
    PnTableModelLink* link = GfTableModelLink();
    // The model is the one that owns this table, which need not be the current model.
    PnDbModel* model = link ? link->ModelOf(Owner()) : nullptr;
    MergeHooks hooks;
    // Adopted records still point to text styles and symbols of the source, so the hook brings
    // those over as well.
    hooks.adopt = [model](PnDbSymbolTableRecord* r) {
        static_cast<PnDbDimStyleTableRecord*>(r)->AddTextStyle_SymDef(model);
    };
    hooks.repoint = StyleRepoint(7, from);
    MergeRecords(from, part, hooks);
}

void PnDbDimStyleTable::LinkGroup2Arrow(PnDbModel* model) {
    for (POSITION p = RecordList()->GetHeadPosition(); p;)
        static_cast<PnDbDimStyleTableRecord*>(RecordList()->GetNext(p))->LinkGroup2Arrow(model);
}

// Re-points arrows in all records and kinds, leaving the types alone. If to is null, a user arrow
// is left without a symbol and SerializeBlock will store it as type 1.
void PnDbDimStyleTable::UpdateUserArrow(const PnDbSymbolTableRecord* from,
                                        PnDbSymbolTableRecord* to) {
    for (POSITION p = RecordList()->GetHeadPosition(); p;) {
        auto* r = static_cast<PnDbDimStyleTableRecord*>(RecordList()->GetNext(p));
        for (short k = 0; k < kDimKinds; ++k) {
            _ARROW& a = r->GetData(k)->data.Arrow;
            if (a.symbol1 == from)
                a.symbol1 = to;
            if (a.symbol2 == from)
                a.symbol2 = to;
        }
    }
}

// Tells whether a block still points to symbol, matching by address; a null symbol counts as
// unused, since empty slots hold null too.
short PnDbDimStyleTable::UseForArrow(const PnDbSymbolTableRecord* symbol) const {
    if (!symbol)
        return 0;
    for (POSITION p = RecordList()->GetHeadPosition(); p;) {
        auto* r = static_cast<PnDbDimStyleTableRecord*>(RecordList()->GetNext(p));
        for (short k = 0; k < kDimKinds; ++k) {
            const _ARROW& a = r->GetData(k)->data.Arrow;
            if (a.symbol1 == symbol || a.symbol2 == symbol)
                return 1;
        }
    }
    return 0;
}

short PnDbDimStyleTable::TextStyleIsUsedForDim(const std::string& name) const {
    for (POSITION p = RecordList()->GetHeadPosition(); p;) {
        auto* r = static_cast<PnDbDimStyleTableRecord*>(RecordList()->GetNext(p));
        for (short k = 0; k < kDimKinds; ++k)
            if (const PnDbTextStyleTableRecord* s = r->GetData(k)->data.TextStyle;
                s && GfSameRecordName(s->Name(), name))
                return 1;
    }
    // No style record uses the name, but dimensions in the current model may, so the link is asked
    // last.
    const PnDbModel* model = CurModel();
    PnTableModelLink* link = GfTableModelLink();
    return model && link && link->DimensionsUseTextStyle(model, name) ? 1 : 0;
}

void PnDbDimStyleTable::UpdateAllDataWithDrawScale(double s) {
    for (POSITION p = RecordList()->GetHeadPosition(); p;)
        static_cast<PnDbDimStyleTableRecord*>(RecordList()->GetNext(p))->UpdateDataWithDrawScale(s);
}

void PnDbDimStyleTable::Serialize(PnArchive& ar) {
    SerializeTable(ar, PN_RUNTIME_CLASS(PnDbDimStyleTableRecord));
    if (ar.IsStoring())
        return;
    // A load may leave no current record. STANDARD is tried first, then the head of the list, so
    // that SetDimVars has a style to copy from.
    if (!CurRecord() && !SetCurRecord("STANDARD"))
        SetCurRecord(GetHead());
    SetDimVars();
}

Pelor::ErrorStatus PnDbDimStyleTable::MdbSerialize(PnMdbFiler* filer) {
    // Calls the PnDbObject step directly and then handles the records and the current record
    // itself, in an order that storing and loading share.
    PnDbObject::MdbSerialize(filer);
    MdbSerializeBodies(filer,
                       []() -> PnDbSymbolTableRecord* { return new PnDbDimStyleTableRecord; });
    MdbSerializeCurRecord(filer);
    if (filer->IsLoading()) {
        // Runs after both the records and the current record have been read, and before the style
        // is published to gpDimVar.
        AssignUniqueName();
        SetDimVars();
    }
    return Pelor::eOk;
}
