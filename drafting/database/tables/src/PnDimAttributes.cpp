/*
 * Reads, writes and compares the attributes of dimension style blocks, one block per kind, by
 * attribute id. FieldOf turns an id into an address and a size, Holds decides whether a block of
 * that kind has the attribute, and GfGetDimData and GfSetDimData build on both. The typed getters
 * and setters on a style record go through these two, so an attribute the kind lacks reads as zero
 * and is silently not written. The text style is the exception throughout: it is handed over as
 * the pointer itself, not as the address of its slot. The last functions deal with option flags
 * and with words that mark which attributes differ.
 */
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>
#include <type_traits>

#include "pnshape/PnGeTol.h"
#include "pnstore/PnDbDimStyleTable.h"
#include "pnstore/PnDbTextStyleTable.h"
#include "pnstore/PnDimStyleData.h"

namespace {

// Where attribute id lives in a block and how many bytes it has; null for
// an id outside 0 to 20 (id 6 is the text style pointer's own slot).
struct Field {
    // Points into the block itself, so it is good only while the block lives, and a write through
    // it changes the block.
    void* p = nullptr;
    std::size_t size = 0;
};

Field FieldOf(PsDimAttributes& d, short id) {
    switch (id) {
    case DIM_COLOR:
        return {&d.DimColor, sizeof d.DimColor};
    case DIM_SCALE:
        return {&d.Scale, sizeof d.Scale};
    case DIM_ARROW:
        return {&d.Arrow, sizeof d.Arrow};
    case DIM_DECIMAL:
        return {&d.Decimal, sizeof d.Decimal};
    case DIM_UNIT:
        return {&d.Unit, sizeof d.Unit};
    case DIM_TEXT_COLOR:
        return {&d.TextColor, sizeof d.TextColor};
    case DIM_TEXT_STYLE:
        return {&d.TextStyle, sizeof d.TextStyle};
    case DIM_TEXT_HEIGHT:
        return {&d.TextHeight, sizeof d.TextHeight};
    case DIM_TEXT_WIDTH:
        return {&d.TextWidth, sizeof d.TextWidth};
    case DIM_TEXT_SLANT:
        return {&d.TextSlant, sizeof d.TextSlant};
    case DIM_EX_COLOR:
        return {&d.ExColor, sizeof d.ExColor};
    case DIM_EX_OFFSET:
        return {&d.ExOffset, sizeof d.ExOffset};
    case DIM_EX_EXTENSION:
        return {&d.ExExtension, sizeof d.ExExtension};
    case DIM_EXT_SLANT:
        return {&d.ExtSlant, sizeof d.ExtSlant};
    case DIM_EXT1:
        return {&d.Ext1, sizeof d.Ext1};
    case DIM_EXT2:
        return {&d.Ext2, sizeof d.Ext2};
    case DIM_LOC_FLAG:
        return {&d.LocFlag, sizeof d.LocFlag};
    case DIM_TEXT_OFFSET:
        return {&d.TextOffset, sizeof d.TextOffset};
    case DIM_DIM_SPACE:
        return {&d.DimSpace, sizeof d.DimSpace};
    case DIM_RADIUS:
        return {&d.Radius, sizeof d.Radius};
    case DIM_OFFSET:
        return {&d.Offset, sizeof d.Offset};
    default:
        // Callers that copy do not test for null, so an id has to pass Holds before it gets here.
        return {};
    }
}

// The gate before block access by id: the block must exist and its kind must be in range before
// GfIsYourAtt is asked about the id.
bool Holds(const PsDimStyleRecordData* data, short id) {
    return data && data->kind >= 0 && data->kind < kDimKinds && GfIsYourAtt(data->kind, id);
}

// Copies sizeof(T) bytes out of the block, so T must be exactly the type stored for the id. A
// missing record or an attribute the kind lacks gives a zero value, which looks the same as a
// stored zero.
template <class T> T Read(PnDbDimStyleTableRecord* record, short k, short id) {
    void* p = nullptr;
    if (!record || !GfGetDimData(record->GetData(k), id, &p))
        return T{};
    // For this id p is the text style record, and copying from it would read that record's
    // contents; GfGetTextStyle serves it instead.
    if (id == DIM_TEXT_STYLE)
        return T{};
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// T has to be the stored type, since GfSetDimData copies as many bytes as the member has. A
// refusal is not reported to the caller.
template <class T> void Write(PnDbDimStyleTableRecord* record, short k, short id, T v) {
    if (record)
        GfSetDimData(record->GetData(k), id, static_cast<void*>(&v));
}

// The pointers symbol1 and symbol2 are not compared, so arrows that differ only there count as the
// same.
bool SameArrow(const _ARROW& a, const _ARROW& b) {
    return a.type1 == b.type1 && a.type2 == b.type2 && a.value1 == b.value1 &&
           a.value2 == b.value2 && a.size == b.size;
}

// Sorts kinds by the options they offer in GfConvertBF2B. Kinds 6, 7, 10 and 12 to 15 fall into
// the last group.
int GroupOf(short k) {
    if (k >= 1 && k <= 5)
        return 0;
    if (k == 8 || k == 9)
        return 1;
    if (k == 11)
        return 2;
    return 3;
}

} // namespace

// Clears only the two symbol pointers; types, values and size keep what they had.
void GfInitArrow(_ARROW& arrow) {
    arrow.symbol1 = nullptr;
    arrow.symbol2 = nullptr;
}

void GfFreeDimTextStrings(PsDimText* text) {
    if (!text)
        return;
    // The strings must come from new[]. Setting each pointer to null afterwards makes a second
    // call harmless, as delete[] accepts null.
    for (char** s : {&text->value, &text->prefix, &text->suffix, &text->upper, &text->lower}) {
        delete[] * s;
        *s = nullptr;
    }
}

// Gives the address of the attribute inside the block, or the text style pointer itself, which may
// be null even when the answer is 1. On 0 the output is left unset.
short GfGetDimData(PsDimStyleRecordData* data, short id, void** out) {
    if (!out || !Holds(data, id))
        return 0;
    PsDimAttributes& d = data->data;
    if (id == DIM_TEXT_STYLE) {
        *out = d.TextStyle;
        return 1;
    }
    // A height of practically zero means that the text style decides, and the result is stored, so
    // this read changes the block. A height of 0 with a style height of 2.5 becomes 2.5; without a
    // usable style height it becomes 1.0. Once filled in, it no longer follows the style.
    if (id == DIM_TEXT_HEIGHT && std::fabs(d.TextHeight) < gvGeoTol) {
        const double styleHeight = d.TextStyle ? d.TextStyle->Height() : 0.0;
        d.TextHeight = std::fabs(styleHeight) < gvGeoTol ? 1.0 : styleHeight;
    }
    *out = FieldOf(d, id).p;
    return 1;
}

short GfSetDimData(PsDimStyleRecordData* data, short id, void* value) {
    if (!Holds(data, id))
        return 0;
    // Handled before the null test because a null text style is a valid value that clears the
    // slot, while null is refused for the other ids.
    if (id == DIM_TEXT_STYLE) {
        data->data.TextStyle = static_cast<PnDbTextStyleTableRecord*>(value);
        return 1;
    }
    if (!value)
        return 0;
    const Field f = FieldOf(data->data, id);
    // The size comes from the member, so value must point to at least that many bytes of the
    // stored type.
    std::memcpy(f.p, value, f.size);
    return 1;
}

// Copies one attribute between blocks when both kinds have it. The raw stored value is taken, so a
// zero text height stays zero, and for a text style both blocks then point to the same record.
short GfSetDimData(PsDimStyleRecordData* target, short id, const PsDimStyleRecordData* source) {
    if (!Holds(target, id) || !Holds(source, id))
        return 0;
    // The const is dropped only because FieldOf takes a changeable block; the source is just read.
    PsDimAttributes& from = const_cast<PsDimAttributes&>(source->data);
    const Field f = FieldOf(target->data, id);
    std::memcpy(f.p, FieldOf(from, id).p, f.size);
    return 1;
}

void GfSetDimStyleRecordData(PsDimStyleRecordData* data, short kind, double DimSpace,
                             short DimColor, double ExOffset, double ExExtension, short LocFlag,
                             short Ext1, short Ext2, double Radius, double Offset, double Scale,
                             short Decimal, double ExtSlant, int Unit, short TextColor,
                             const _ARROW& Arrow, double TextOffset,
                             PnDbTextStyleTableRecord* TextStyle, double TextHeight,
                             double TextWidth, double TextSlant, short ExColor,
                             PsDimBitField options) {
    if (!data)
        return;
    // The kind must be set first, as each GfSetDimData below asks it whether the attribute
    // applies. Attributes the kind lacks are skipped and keep their earlier contents.
    data->kind = kind;
    // These copies have the stored 16-bit type, so the byte copy reads the right width. Unit in
    // particular arrives as an int and is narrowed.
    std::int16_t c = DimColor, l = LocFlag, e1 = Ext1, e2 = Ext2, dec = Decimal;
    std::int16_t unit = static_cast<std::int16_t>(Unit), tc = TextColor, ec = ExColor;
    _ARROW arrow = Arrow;
    GfSetDimData(data, DIM_DIM_SPACE, &DimSpace);
    GfSetDimData(data, DIM_COLOR, &c);
    GfSetDimData(data, DIM_EX_OFFSET, &ExOffset);
    GfSetDimData(data, DIM_EX_EXTENSION, &ExExtension);
    GfSetDimData(data, DIM_LOC_FLAG, &l);
    GfSetDimData(data, DIM_EXT1, &e1);
    GfSetDimData(data, DIM_EXT2, &e2);
    GfSetDimData(data, DIM_RADIUS, &Radius);
    GfSetDimData(data, DIM_OFFSET, &Offset);
    GfSetDimData(data, DIM_SCALE, &Scale);
    GfSetDimData(data, DIM_DECIMAL, &dec);
    GfSetDimData(data, DIM_EXT_SLANT, &ExtSlant);
    GfSetDimData(data, DIM_UNIT, &unit);
    GfSetDimData(data, DIM_TEXT_COLOR, &tc);
    GfSetDimData(data, DIM_ARROW, &arrow);
    GfSetDimData(data, DIM_TEXT_OFFSET, &TextOffset);
    // The pointer itself is passed here, where the other calls pass an address.
    GfSetDimData(data, DIM_TEXT_STYLE, static_cast<void*>(TextStyle));
    GfSetDimData(data, DIM_TEXT_HEIGHT, &TextHeight);
    GfSetDimData(data, DIM_TEXT_WIDTH, &TextWidth);
    GfSetDimData(data, DIM_TEXT_SLANT, &TextSlant);
    GfSetDimData(data, DIM_EX_COLOR, &ec);
    // The options have no attribute id, so they are stored directly and for any kind.
    data->data.Flags = options;
}

// Rounds a scale to six decimals by printing and reading it back, so it equals what a six-decimal
// text of it would give: 0.12345678 becomes 0.123457 and 0.0000004 becomes 0.
double GfExactDrawScale(double scale) {
    char text[400];
    const auto printed =
        std::to_chars(text, text + sizeof text, scale, std::chars_format::fixed, 6);
    if (printed.ec != std::errc())
        return scale;
    double v = scale;
    std::from_chars(text, printed.ptr, v);
    return v;
}

// The getter and setter of a value the block stores as Stored; a caller
// sees it as T.
#define DV_DIM_STYLE_FIELD(Name, T, Stored, Id)                                                    \
    T GfGet##Name(PnDbDimStyleTableRecord* r, short k) {                                           \
        return Read<Stored>(r, k, Id);                                                             \
    }                                                                                              \
    void GfSet##Name(PnDbDimStyleTableRecord* r, short k, T v) {                                   \
        Write<Stored>(r, k, Id, v);                                                                \
    }

// Each of these lines makes one pair, here GfGetDimColor and GfSetDimColor. The third argument
// must match the size of the block's member, because Read and Write copy raw bytes.
DV_DIM_STYLE_FIELD(DimColor, short, std::int16_t, DIM_COLOR)
DV_DIM_STYLE_FIELD(Scale, double, double, DIM_SCALE)
DV_DIM_STYLE_FIELD(Decimal, short, std::int16_t, DIM_DECIMAL)
DV_DIM_STYLE_FIELD(Unit, short, std::int16_t, DIM_UNIT)
DV_DIM_STYLE_FIELD(TextColor, short, std::int16_t, DIM_TEXT_COLOR)
DV_DIM_STYLE_FIELD(TextHeight, double, double, DIM_TEXT_HEIGHT)
DV_DIM_STYLE_FIELD(TextWidth, double, double, DIM_TEXT_WIDTH)
DV_DIM_STYLE_FIELD(TextSlant, double, double, DIM_TEXT_SLANT)
DV_DIM_STYLE_FIELD(ExColor, short, std::int16_t, DIM_EX_COLOR)
DV_DIM_STYLE_FIELD(ExOffset, double, double, DIM_EX_OFFSET)
DV_DIM_STYLE_FIELD(ExExtension, double, double, DIM_EX_EXTENSION)
DV_DIM_STYLE_FIELD(ExtSlant, double, double, DIM_EXT_SLANT)
DV_DIM_STYLE_FIELD(Ext1, short, std::int16_t, DIM_EXT1)
DV_DIM_STYLE_FIELD(Ext2, short, std::int16_t, DIM_EXT2)
DV_DIM_STYLE_FIELD(LocFlag, short, std::int16_t, DIM_LOC_FLAG)
DV_DIM_STYLE_FIELD(TextOffset, double, double, DIM_TEXT_OFFSET)
DV_DIM_STYLE_FIELD(DimSpace, double, double, DIM_DIM_SPACE)
DV_DIM_STYLE_FIELD(Radius, double, double, DIM_RADIUS)
DV_DIM_STYLE_FIELD(Offset, double, double, DIM_OFFSET)

#undef DV_DIM_STYLE_FIELD

_ARROW GfGetArrow(PnDbDimStyleTableRecord* r, short k) {
    return Read<_ARROW>(r, k, DIM_ARROW);
}
// Null can mean no record, a kind without a text style, or a style that is not set.
PnDbTextStyleTableRecord* GfGetTextStyle(PnDbDimStyleTableRecord* r, short k) {
    void* p = nullptr;
    if (!r || !GfGetDimData(r->GetData(k), DIM_TEXT_STYLE, &p))
        return nullptr;
    return static_cast<PnDbTextStyleTableRecord*>(p);
}

void GfSetArrow(PnDbDimStyleTableRecord* r, short k, const _ARROW& v) {
    Write(r, k, DIM_ARROW, v);
}
void GfSetTextStyle(PnDbDimStyleTableRecord* r, short k, PnDbTextStyleTableRecord* v) {
    if (r)
        GfSetDimData(r->GetData(k), DIM_TEXT_STYLE, static_cast<void*>(v));
}

// What the block's text style answers; nothing (0, empty) without one.
template <class Get> auto OfTextStyle(PnDbDimStyleTableRecord* r, short k, Get get) {
    const PnDbTextStyleTableRecord* s = GfGetTextStyle(r, k);
    using Value = std::decay_t<decltype((s->*get)())>;
    // Both branches give a value of the plain type, so a returned name is a copy and does not
    // depend on the style record staying alive.
    return s ? Value((s->*get)()) : Value();
}
short GfGetTextBound(PnDbDimStyleTableRecord* r, short k) {
    return OfTextStyle(r, k, &PnDbTextStyleTableRecord::BoundType);
}
short GfGetTextKFont(PnDbDimStyleTableRecord* r, short k) {
    return OfTextStyle(r, k, &PnDbTextStyleTableRecord::KorFont);
}
short GfGetTextEFont(PnDbDimStyleTableRecord* r, short k) {
    return OfTextStyle(r, k, &PnDbTextStyleTableRecord::EngFont);
}
std::string GfGetTextTTF(PnDbDimStyleTableRecord* r, short k) {
    return OfTextStyle(r, k, &PnDbTextStyleTableRecord::EngFontName);
}
std::string GfGetTextBTTF(PnDbDimStyleTableRecord* r, short k) {
    return OfTextStyle(r, k, &PnDbTextStyleTableRecord::KorFontName);
}
PsDimBitField GfGetFlags(PnDbDimStyleTableRecord* r, short k) {
    return r ? r->Flags(k) : 0;
}
void GfSetFlags(PnDbDimStyleTableRecord* r, short k, PsDimBitField flags) {
    if (r)
        r->SetFlags(k, flags);
}

short GfIsEqualToFlags(const PsDimBitField& a, const PsDimBitField& b) {
    // Options take bits 0 to 20, so the mask is 0x1FFFFF; differences in higher bits are ignored.
    constexpr PsDimBitField kOptions = (PsDimBitField{1} << 21) - 1;
    return (a & kOptions) == (b & kOptions) ? 1 : 0;
}

// Maps an option number to its flag bit. The mapping is not one to one: options 17, 18 and 19
// share bit 2, and options 4 and 7 share bit 7, which also answers any number outside 0 to 23.
short GfConvD2A(short option) {
    static constexpr short kBits[24] = {3,  4,  5, 6,  7,  8, 9, 7, 18, 0,  14, 15,
                                        12, 11, 1, 16, 17, 2, 2, 2, 13, 19, 20, 10};
    return option >= 0 && option < 24 ? kBits[option] : 7;
}

// Answers an option only if the kind offers it, and 0 otherwise, so 0 may mean either off or not
// offered. For kind 11, option 21 is offered and looks up bit 19; for kind 3 the same option gives
// 0.
short GfConvertBF2B(short k, short option, PnDbDimStyleTableRecord* record) {
    // Option 7 is refused for every kind, so the range tests below that include it, such as option
    // <= 20, do not let it through.
    if (!record || k <= 0 || k > 15 || option < 0 || option == 7)
        return 0;
    bool offered = false;
    switch (GroupOf(k)) {
    case 0:
        offered = option <= 20;
        break;
    case 1:
        offered = option <= 6 || (option >= 9 && option <= 20);
        break;
    case 2:
        offered = option <= 6 || option == 9 || option == 14 || (option >= 17 && option <= 19) ||
                  option == 21 || option == 22;
        break;
    default:
        offered = option <= 6 || option == 9 || (option >= 14 && option <= 19);
        break;
    }
    if (!offered)
        return 0;
    const PsDimBitField flags = record->Flags(k);
    return GfGetFlags(&flags, GfConvD2A(option));
}

// Builds a word in which bit 0 says that something differs and bit id + 1 says which attribute. If
// only id 3 differs, the word is 1 << 4 | 1 = 17. Only the kind of a decides which ids are
// compared, so both blocks should be of one kind.
PsDimLocalBit GfGetLocalBits(const PsDimStyleRecordData* a, const PsDimStyleRecordData* b) {
    if (!a || !b || a->kind < 0 || a->kind >= kDimKinds)
        return 0;
    auto& x = const_cast<PsDimAttributes&>(a->data);
    auto& y = const_cast<PsDimAttributes&>(b->data);
    PsDimLocalBit word = 0;
    for (short id = 0; id <= 20; ++id) {
        if (!GfIsYourAtt(a->kind, id))
            continue;
        bool same = false;
        if (id == DIM_ARROW) {
            same = SameArrow(x.Arrow, y.Arrow);
        } else if (id == DIM_TEXT_STYLE) {
            same = x.TextStyle == y.TextStyle;
        } else {
            const Field f = FieldOf(x, id);
            const Field g = FieldOf(y, id);
            if (f.size == sizeof(double)) {
                double u, v;
                std::memcpy(&u, f.p, sizeof u);
                std::memcpy(&v, g.p, sizeof v);
                // Doubles are compared by value and without a tolerance, so 0.0 equals -0.0, which
                // a byte compare would call different. The text height is the raw one, without the
                // fallback to the style.
                same = u == v;
            } else {
                same = std::memcmp(f.p, g.p, f.size) == 0;
            }
        }
        if (!same)
            word |= PsDimLocalBit{1} << (id + 1) | 1U;
    }
    return word;
}

// Reads a word from GfGetLocalBits: n is an attribute id, and -1 asks for bit 0, whether anything
// differs. With the word 17, both -1 and 3 give 1 and 0 gives 0.
short GfGetLocalBit(short n, PsDimLocalBit word) {
    if (n < -1 || n > 24)
        return 0;
    return (word >> (n + 1)) & 1U ? 1 : 0;
}
