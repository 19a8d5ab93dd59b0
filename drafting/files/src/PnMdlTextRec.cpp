// Text record bodies: the points, the sizes, a copy of the style's values
// and the string. A leader dimension's text goes out in the same layout.
#include "PnMdlSections.h"
#include "pnfiling/PnMdlRecords.h"
#include "pnstore/PnDbDimLabel.h"
#include "pnstore/PnDbDimension.h"
#include "pnstore/PnDbText.h"
#include "pnstore/PnDbTextStyleTable.h"

namespace {

// Bytes of the record before the string.
constexpr std::int32_t kFixed = 168;

// What a text record holds, whatever it was written from.
struct TextBody {
    PnGePoint draw;
    // This is the point GfReadText hands back as the insertion; the draw point is read only to get
    // past it.
    PnGePoint pick;
    double height = 0.0;
    // Holds an absolute width, not a factor of the height.
    double width = 0.0;
    double angle = 0.0;
    double slant = 0.0;
    double lineGap = 0.0;
    double charGap = 0.0;
    std::int16_t adjust = 0;
    std::int16_t boundType = 0;
    std::int16_t mirror = 0;
    std::int16_t fill = 0;
    std::int32_t engFont = 0;
    std::int32_t korFont = 0;
    std::int32_t lines = 0;
    PnGePoint box[4];
    std::string text;
};

// The order here is the file layout and must match GfReadText field by field. After the 2-byte tag
// come 32 bytes of points, 48 of doubles, 8 of shorts, 12 of longs, 64 of box corners and 4 of
// length, which make the 168 of kFixed.
std::uint32_t WriteBody(PsMdlWriter& out, const TextBody& t) {
    PsMdlBuffer& b = GfMdlBuffer();
    b.PutShort(kMdlTextRec);
    for (const PnGePoint& p : {t.draw, t.pick}) {
        GfMdlPutXY(b, p);
    }
    for (double v : {t.height, t.width, t.angle, t.slant, t.lineGap, t.charGap})
        b.PutDouble(v);
    for (std::int16_t v : {t.adjust, t.boundType, t.mirror, t.fill})
        b.PutShort(v);
    b.PutLong(t.engFont);
    b.PutLong(t.korFont);
    b.PutLong(t.lines);
    for (const PnGePoint& p : t.box) {
        GfMdlPutXY(b, p);
    }
    b.PutLong(static_cast<std::int32_t>(t.text.size()));
    b.PutBytes(t.text.data(), static_cast<std::uint32_t>(t.text.size()));
    return out.Write(b);
}

} // namespace

// Reads a body whose tag has already been taken, and returns its size without that tag. Zero means
// failure, since even an empty text gives 168. On failure text is empty, style is null, and angle,
// mirror and insertion keep their old values.
std::int32_t GfReadText(PsMdlReader& in, std::string& text, PnDbTextStyleTableRecord*& style,
                        double& angle, std::int16_t& mirror, PnGePoint& insertion) {
    text.clear();
    style = nullptr;
    TextBody t;
    if (!in.Fetch(kFixed, "a text record") || !GfMdlReadXY(in, t.draw) || !GfMdlReadXY(in, t.pick))
        return 0;
    for (double* v : {&t.height, &t.width, &t.angle, &t.slant, &t.lineGap, &t.charGap})
        if (!in.Double(*v))
            return 0;
    for (std::int16_t* v : {&t.adjust, &t.boundType, &t.mirror, &t.fill})
        if (!in.Short(*v))
            return 0;
    std::int32_t length = 0;
    if (!in.Long(t.engFont) || !in.Long(t.korFont) || !in.Long(t.lines))
        return 0;
    for (PnGePoint& p : t.box)
        if (!GfMdlReadXY(in, p))
            return 0;
    if (!in.Long(length))
        return 0;
    // A negative length must stop here, as the resize below would turn it into a huge unsigned
    // size.
    if (length < 0)
        return in.Fail("a text of " + std::to_string(length) + " bytes"), 0;
    if (!in.Fetch(length, "a text record's string"))
        return 0;
    t.text.resize(static_cast<std::size_t>(length));
    if (length && !in.Bytes(t.text.data(), static_cast<std::uint32_t>(length)))
        return 0;
    // The string ends at its first NUL, as it did when it was kept.
    t.text.resize(t.text.find('\0') == std::string::npos ? t.text.size() : t.text.find('\0'));
    // Made only after the last read that can fail, so no early return has a style to free. It has
    // no table and no name, and passes to the caller through the pointer.
    style = new PnDbTextStyleTableRecord(nullptr, std::string(), GfMdlFont(1, t.korFont),
                                         GfMdlFont(0, t.engFont), t.height, t.width, t.fill,
                                         t.slant, t.charGap, t.lineGap, t.adjust, t.boundType);
    text = std::move(t.text);
    angle = t.angle;
    mirror = t.mirror;
    insertion = t.pick;
    // Counts the stored length, not the shortened one: 10 bytes with a NUL at index 4 give a
    // 4-character text but return 178.
    return kFixed + length;
}

std::uint32_t GfWriteText(PsMdlWriter& out, const PnDbText* text) {
    TextBody t;
    t.draw = text->DrawPnt();
    t.pick = text->PickPnt();
    t.height = text->Height();
    // The width factor is multiplied out: height 2.5 with factor 0.8 is stored as 2.0.
    t.width = text->Height() * text->WidthFactor();
    t.angle = text->Angle();
    t.slant = text->Slant();
    t.lineGap = text->LineGap();
    t.charGap = text->CharGap();
    t.adjust = text->Adjust();
    t.boundType = text->BoundType();
    t.mirror = text->Mirror();
    t.fill = text->Fill();
    // Without a style, or with one that names no English font, both font numbers stay 0.
    if (const PnDbTextStyleTableRecord* s = text->Style(); s && !s->EngFontName().empty()) {
        t.engFont = s->EngFont();
        t.korFont = s->KorFont();
    }
    t.lines = text->NoLine();
    text->Box(t.box);
    t.text = text->String();
    return WriteBody(out, t);
}

// Fills the same body from a leader dimension, so GfReadText can read it back. Returns 0 and
// writes nothing when there is no leader or it has no text. Gap between characters, mirror and
// fill keep their zero defaults.
std::uint32_t GfWriteLeaderText(PsMdlWriter& out, const PnDbDimension* leader) {
    const PsDimText* d = leader ? leader->Text() : nullptr;
    if (!d)
        return 0;
    const auto* own = dynamic_cast<const PnDbLeaderDim*>(leader);
    // A dimension of another type has no alignment to ask for and is treated as 3.
    const std::int16_t corner = own ? own->Alignment() : std::int16_t{3};
    TextBody t;
    // Alignment 3 anchors the text at box corner 1, other values at corner 0; both points get the
    // same corner.
    t.draw = t.pick = corner == 3 ? d->box[1] : d->box[0];
    t.height = leader->TextHeight();
    t.width = leader->TextWidth();
    t.angle = d->angle;
    t.slant = leader->TextSlant();
    t.lineGap = 1.0;
    t.adjust = corner;
    t.boundType = leader->BoundType();
    t.engFont = leader->EngFont();
    t.korFont = leader->KorFont();
    t.lines = 1;
    for (int i = 0; i < 4; ++i)
        t.box[i] = d->box[i];
    // A std::string must not be built from a null pointer, so a missing value becomes an empty
    // text.
    t.text = d->value ? d->value : "";
    return WriteBody(out, t);
}

// Gives style records a font position that is never negative: a number the file's font list does
// not cover becomes 0.
std::int16_t GfMdlFont(short korean, std::int32_t stored) {
    const std::int16_t f = GfFontFromFile(korean, stored);
    return f < 0 ? std::int16_t{0} : f;
}
