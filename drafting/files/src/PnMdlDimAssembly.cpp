// A dimension record read into a dimension: the common part and the kind's
// body, the text rebuilt from them, a text style found or made, a private
// style block of the record's values and the file's fixed ones, and the
// ordinate entries put into their coordinate tables.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>

#include "PnMdlDimCommon.h"
#include "pnfiling/PnMdlDimData.h"
#include "pnshape/PnGeTol.h"
#include "pnstore/PnDbDimBigRadius.h"
#include "pnstore/PnDbDimChamfer.h"
#include "pnstore/PnDbDimLabel.h"
#include "pnstore/PnDbModel.h"
#include "pnstore/PnDbSystem.h"
#include "pnstore/PnDbTextStyleTable.h"
#include "pnstore/PnDimAngular.h"
#include "pnstore/PnDimFormat.h"
#include "pnstore/PnDimLinear.h"
#include "pnstore/PnDimOrdinate.h"
#include "pnstore/PnDimRadial.h"
#include "pnstore/PnDimTextRecord.h"
#include "pnstore/PnDimVar.h"
#include "pnstore/PnObList.h"
#include "pnstore/PnVectorFont.h"

namespace {

// The dimension kind being read is the text builders' current kind while
// the record is assembled.
class CurrentKind {
public:
    explicit CurrentKind(std::int16_t code) {
        if (gpDimVar) {
            saved_ = gpDimVar->CurDimKind;
            gpDimVar->CurDimKind = code;
        }
    }
    ~CurrentKind() {
        if (gpDimVar)
            gpDimVar->CurDimKind = saved_;
    }
    CurrentKind(const CurrentKind&) = delete;
    CurrentKind& operator=(const CurrentKind&) = delete;

private:
    std::int32_t saved_ = 0;
};

// A style of the record's fonts and frame: by the fonts' names, or by
// their numbers for fonts that are not loaded; of that adjust unless it is
// negative.
bool Fits(const PnDbTextStyleTableRecord* s, const _D_T_VALUE& v, const std::string& engName,
          const std::string& korName, std::int16_t adjust) {
    if (s->BoundType() != v.boundType || (adjust >= 0 && s->Adjust() != adjust))
        return false;
    if (engName.empty())
        return s->EngFontName().empty() && s->EngFont() == v.engFont && s->KorFont() == v.korFont;
    return GfSameRecordName(s->EngFontName(), engName) &&
           (korName.empty() || GfSameRecordName(s->KorFontName(), korName));
}

// The style of the current model with the record's fonts and frame (and
// that adjust unless it is negative); one made and added to the table when
// it has none.
PnDbTextStyleTableRecord* TextStyleFor(const _D_T_VALUE& v, std::int16_t adjust) {
    PnDbModel* model = gpDbSystem ? gpDbSystem->CurModel() : nullptr;
    PnDbTextStyleTable* table = model ? model->TextStyleTable() : nullptr;
    if (!table)
        return nullptr;
    const auto eng = static_cast<std::int16_t>(v.engFont);
    const auto kor = static_cast<std::int16_t>(v.korFont);
    const std::string engName = GfVectorFontName(0, eng);
    const std::string korName = GfVectorFontName(1, kor);
    for (POSITION p = table->RecordList()->GetHeadPosition(); p;) {
        auto* s = static_cast<PnDbTextStyleTableRecord*>(table->RecordList()->GetNext(p));
        if (Fits(s, v, engName, korName, adjust))
            return s;
    }
    auto style = std::make_unique<PnDbTextStyleTableRecord>(
        nullptr, std::string(), kor, eng, v.height, v.width, std::int16_t{0}, 0.0, 0.0, 0.0,
        adjust < 0 ? std::int16_t{1} : adjust, v.boundType);
    if (!table->AddWithUniqueName(style.get()))
        return nullptr;
    return style.release();
}

// A leader's text stands right of its landing when the landing runs right
// or straight up.
std::int16_t LeaderAdjust(const _D_LEADER& d) {
    if (d.mode < 2 || d.mode > PnDbLeaderDim::kMaxPoints)
        return 1;
    const PnGePoint& p = d.p[d.mode - 1];
    const PnGePoint& q = d.p[d.mode - 2];
    if (std::abs(p.x - q.x) < gvGeoTol)
        return p.y > q.y ? 3 : 1;
    return p.x > q.x ? 3 : 1;
}

// The style values every kind starts from: the record's, and fixed ones
// for what the file does not carry.
PsDimAttributes BaseValues(const PsMdlRecordHead& head, const PsMdlDimCommon& c) {
    PsDimAttributes a;
    a.DimSpace = 2.0;
    a.DimColor = head.colour;
    a.ExOffset = 0.3;
    a.ExExtension = 0.5;
    a.LocFlag = 0;
    a.Ext1 = 1;
    a.Ext2 = 1;
    a.Radius = 5.0;
    a.Offset = 10.0;
    a.Scale = 1.0;
    a.Decimal = static_cast<std::int16_t>(c.value.decimals);
    a.ExtSlant = 0.0;
    a.Unit = static_cast<std::int16_t>(c.value.unit);
    a.TextColor = c.value.color;
    a.Arrow = c.arrow;
    a.Arrow.symbol1 = a.Arrow.symbol2 = nullptr;
    a.TextOffset = 0.5;
    a.TextHeight = c.value.height;
    a.TextWidth = c.value.width;
    a.TextSlant = c.slant;
    a.ExColor = head.colour;
    a.Flags = 0;
    return a;
}

// What one record makes: the text and the style values, then the kind.
struct Assembly {
    const PsMdlRecordHead& head;
    PsMdlDimCommon& common;
    std::unique_ptr<PsDimText, void (*)(PsDimText*)> text{nullptr, [](PsDimText* t) {
                                                              GfFreeDimTextStrings(t);
                                                              delete t;
                                                          }};
    PsDimAttributes values;

    Assembly(const PsMdlRecordHead& h, PsMdlDimCommon& c)
        : head(h), common(c), values(BaseValues(h, c)) {}

    void Text(const PnGePoint& at, double angle) {
        text.reset(GfMakeTextAttribute(at, angle, &common.texts, &common.value, &common.ratio,
                                       common.textOption, 0, 0, 0, 0));
    }

    // Where the text stands against the dimension line, and the scale.
    void Place(std::int16_t locFlag, double scale, double textOffset) {
        values.LocFlag = locFlag;
        values.Scale = scale;
        values.TextOffset = textOffset;
    }

    // The same for a kind with extension lines, from its attributes.
    template <class Attr> void PlaceExtended(const Attr& at, double scale) {
        values.ExOffset = at.ExOffset;
        values.ExExtension = at.ExExtension;
        Place(at.LocFlag, scale, at.TextOffset);
    }

    // The style block of the kind; the dimension made by `make` from the
    // common head takes it and the text.
    template <class Make> PnDbDimension* Build(Make make, std::int16_t adjust = -1) {
        values.TextStyle = TextStyleFor(common.value, adjust);
        auto* data = new PsDimStyleRecordData;
        GfSetDimStyleRecordData(data, static_cast<short>(head.code - 200), values);
        PnDbDimension* dim = make(text.release(), data);
        // The kinds take no line type or width of their own.
        if (head.linetype)
            dim->SetLineType(head.linetype, 0);
        dim->SetLineWidth(head.width, 0);
        return dim;
    }
};

// The head every kind's constructor starts with (no style record: the
// block is the dimension's own, and no option is set).
#define DV_MDL_DIM_HEAD(a, text, data)                                                             \
    nullptr, (a).head.colour, (a).head.linetype, (a).head.width, 1.0, (a).head.layer, (text),      \
        static_cast<PnDbDimStyleTableRecord*>(nullptr), (data), 0, 0, 0, 0, 0

// A kind's body and attributes read by `read`, and its text at `where`
// (a point of the body, so its value is taken once the body is read)
// turned by the angle the reader gives; false where no body was read.
template <class Body, class Attr>
bool ReadTurned(std::int32_t (*read)(PsMdlReader&, Body*, Attr*, double&), PsMdlReader& in,
                Assembly& a, Body& d, Attr& at, const PnGePoint& where, std::int32_t& body) {
    double angle = 0.0;
    body = read(in, &d, &at, angle);
    if (!body)
        return false;
    a.Text(where, angle);
    return true;
}

PnDbDimension* Linear(PsMdlReader& in, Assembly& a, std::int32_t& body) {
    _D_SINGLE d;
    _D_L_ATTR at;
    body = GfReadLinearDim(in, &d, &at);
    if (!body)
        return nullptr;
    const std::int16_t code = a.head.code;
    const double value = GfDimValue(d);
    a.Text(d.p[2], GfGetDimAngle(d.dir, code));
    a.PlaceExtended(at, GfDimScale(d));
    a.values.Ext1 = at.Ext1;
    a.values.Ext2 = at.Ext2;
    a.values.ExtSlant = at.ExtSlant;
    return a.Build([&](PsDimText* text, PsDimStyleRecordData* data) -> PnDbDimension* {
        // A chain member keeps its own class; its bend is not in the file.
        if (code == 205)
            return new PnDbCoLinearDim(DV_MDL_DIM_HEAD(a, text, data), code, d.p[0], d.p[1], d.p[2],
                                       value, 0.0, d.mode, d.dir);
        return new PnDbLinearDim(DV_MDL_DIM_HEAD(a, text, data), code, d.p[0], d.p[1], d.p[2],
                                 value, d.mode, d.dir);
    });
}

PnDbDimension* Diameter(PsMdlReader& in, Assembly& a, std::int32_t& body) {
    _D_DIAMETER d;
    _D_D_ATTR at;
    if (!ReadTurned(GfReadDiameterDim, in, a, d, at, d.p2, body))
        return nullptr;
    a.Place(at.v3, GfDimScale(d), at.value);
    return a.Build([&](PsDimText* text, PsDimStyleRecordData* data) {
        return new PnDbDiameterDim(DV_MDL_DIM_HEAD(a, text, data), a.head.code, d.mode, d.p1,
                                   GfDimRadius(d), GfDimStartAngle(d), GfDimEndAngle(d), d.p2,
                                   at.v1, at.v2, GfDimValue(d));
    });
}

PnDbDimension* Angular(PsMdlReader& in, Assembly& a, std::int32_t& body) {
    _D_ANGLE d;
    _D_A_ATTR at;
    if (!ReadTurned(GfReadAngularDim, in, a, d, at, d.p[0], body))
        return nullptr;
    a.PlaceExtended(at, GfDimScale(d));
    // The file holds the line points as start 1, start 2, end 1, end 2.
    return a.Build([&](PsDimText* text, PsDimStyleRecordData* data) {
        return new PnDbAngularDim(DV_MDL_DIM_HEAD(a, text, data), d.p[0], d.p[1], d.p[3], d.p[2],
                                  d.p[4], d.p[5], GfDimValue(d), at.Mode);
    });
}

PnDbDimension* ArcLength(PsMdlReader& in, Assembly& a, std::int32_t& body) {
    _D_ARC d;
    _D_A_L_ATTR at;
    if (!ReadTurned(GfReadArcLengthDim, in, a, d, at, d.p1, body))
        return nullptr;
    a.PlaceExtended(at, GfDimScale(d));
    return a.Build([&](PsDimText* text, PsDimStyleRecordData* data) {
        return new PnDbArcLengthDim(DV_MDL_DIM_HEAD(a, text, data), d.p1, GfDimRadius(d),
                                    GfDimStartAngle(d), GfDimEndAngle(d), d.p2, GfDimValue(d));
    });
}

PnDbDimension* BigRadius(PsMdlReader& in, Assembly& a, std::int32_t& body) {
    _D_BIG_RADIUS d;
    _D_B_R_ATTR at;
    if (!ReadTurned(GfReadBigRadiusDim, in, a, d, at, d.p1, body))
        return nullptr;
    a.Place(GfDimLocFlag(at), GfDimScale(d), GfDimTextOffset(at));
    return a.Build([&](PsDimText* text, PsDimStyleRecordData* data) {
        return new PnDbBigRadiusDim(DV_MDL_DIM_HEAD(a, text, data), d.p1, GfDimRadius(d), d.p2,
                                    d.p3, GfDimValue(d), d.dir);
    });
}

PnDbDimension* Label(PsMdlReader& in, Assembly& a, std::int32_t& body) {
    _D_LABEL d;
    body = GfReadLabelDim(in, &d);
    if (!body)
        return nullptr;
    const double radius = GfLabelRadius(d);
    a.text.reset(GfMakeTextAttributeLabel(d.p[0], radius, &a.common.texts, &a.common.value));
    // The label builder takes no option: the user's own text stays marked.
    if (a.text)
        a.text->modify = a.common.textOption;
    a.values.ExOffset = 2.0;
    a.values.ExExtension = 0.3;
    a.values.Radius = radius;
    a.values.Offset = GfLabelOffset(d);
    return a.Build([&](PsDimText* text, PsDimStyleRecordData* data) {
        return new PnDbLabelDim(DV_MDL_DIM_HEAD(a, text, data), d.mode, d.p[0], d.p[1], d.p[2]);
    });
}

PnDbDimension* XYTable(PsMdlReader& in, Assembly& a, std::int32_t& body) {
    auto origin = std::make_unique<_D_ORIGIN>();
    body = GfReadXYTableDim(in, origin.get());
    if (!body)
        return nullptr;
    // The label field need not end in a NUL.
    char label[11] = {};
    std::memcpy(label, reinterpret_cast<const char*>(origin.get()) + sizeof origin->v1, 10);
    a.text.reset(GfMakeTextAttributeOrg(origin->origin, label, &a.common.value));
    if (a.text)
        a.text->modify = a.common.textOption;
    a.values.Unit = 0;
    // The entries count as they join (the stored count is not trusted).
    origin->count = 1;
    const std::int32_t number = origin->v1;
    auto* table =
        static_cast<PnDbXYTableDim*>(a.Build([&](PsDimText* text, PsDimStyleRecordData* data) {
            return new PnDbXYTableDim(DV_MDL_DIM_HEAD(a, text, data), origin.release(),
                                      new PnObList(10));
        }));
    if (!GfKeepXYTable(number, table))
        GfMdlLeftOut("coordinate table numbered outside 0 to " + std::to_string(kMdlXYTables - 1) +
                     " (its entries stand alone)");
    return table;
}

PnDbDimension* Ordinate(PsMdlReader& in, Assembly& a, std::int32_t& body) {
    auto nc = std::make_unique<_D_NC>();
    PnDbXYTableDim* table = nullptr;
    std::int32_t number = -1;
    body = GfReadNcDim(in, nc.get(), table, &number);
    if (!body)
        return nullptr;
    _D_T_VALUE& v = a.common.value;
    // Twice, then a third: a size the writer stored as 3/2 of itself comes
    // back to the last bit.
    v.boxWidth = v.boxWidth * 2.0 / 3.0;
    v.boxHeight = v.boxHeight * 2.0 / 3.0;
    a.Text(nc->point + nc->offset, 0.0);
    a.values.Scale = nc->v2;
    a.values.TextOffset = nc->v1;
    auto* entry = static_cast<PnDbNcDim*>(a.Build([&](PsDimText* text, PsDimStyleRecordData* data) {
        return new PnDbNcDim(DV_MDL_DIM_HEAD(a, text, data), nc.release(), table);
    }));
    if (table) {
        table->NcList()->AddTail(entry);
        if (table->Origin())
            ++table->Origin()->count;
    } else {
        GfAwaitXYTable(entry, number);
    }
    return entry;
}

PnDbDimension* Chamfer(PsMdlReader& in, Assembly& a, std::int32_t& body) {
    _D_CHAMF d;
    _D_C_ATTR at;
    if (!ReadTurned(GfReadChamferDim, in, a, d, at, d.point, body))
        return nullptr;
    a.Place(at.v1, GfChamferScale(d), at.value);
    return a.Build([&](PsDimText* text, PsDimStyleRecordData* data) {
        return new PnDbChamferDim(DV_MDL_DIM_HEAD(a, text, data), d.line, d.point, GfChamferDist(d),
                                  at.v2);
    });
}

PnDbDimension* Leader(PsMdlReader& in, Assembly& a, std::int32_t& body) {
    _D_LEADER d;
    body = GfReadLeaderDim(in, &d);
    if (!body)
        return nullptr;
    const auto n =
        static_cast<short>(std::clamp<std::int32_t>(d.mode, 0, PnDbLeaderDim::kMaxPoints));
    // The record carries no text values: its text, if any, came as a text
    // record of its own. The leader keeps the defaults of a new style.
    const PsDimAttributes defaults;
    a.values.TextColor = defaults.TextColor;
    a.values.TextHeight = a.common.value.height = defaults.TextHeight;
    a.values.TextWidth = a.common.value.width = defaults.TextWidth;
    a.values.Decimal = defaults.Decimal;
    a.values.Unit = defaults.Unit;
    return a.Build(
        [&](PsDimText*, PsDimStyleRecordData* data) {
            return new PnDbLeaderDim(DV_MDL_DIM_HEAD(a, nullptr, data), n, d.p, 3);
        },
        LeaderAdjust(d));
}

#undef DV_MDL_DIM_HEAD

// The body readers by record code, from the first kind's.
constexpr std::int16_t kFirstKind = 201;
using KindReader = PnDbDimension* (*)(PsMdlReader&, Assembly&, std::int32_t&);
constexpr KindReader kKinds[] = {Linear,   Linear,   Linear,  Linear,    Linear,
                                 Diameter, Diameter, Angular, ArcLength, BigRadius,
                                 Label,    Ordinate, XYTable, Chamfer,   Leader};

} // namespace

PnDbEntity* GfReadDimRecord(PsMdlReader& in, const PsMdlRecordHead& head, std::int32_t& bytes) {
    bytes = 0;
    const std::int16_t code = head.code;
    PsMdlDimCommon common;
    const std::int32_t taken = GfReadDimCommonPart(in, common, code);
    if (!taken)
        return nullptr;
    CurrentKind kind(code);
    Assembly a(head, common);
    std::int32_t body = 0;
    PnDbDimension* dim = nullptr;
    if (code >= kFirstKind && code < kFirstKind + static_cast<std::int16_t>(std::size(kKinds)))
        dim = kKinds[code - kFirstKind](in, a, body);
    bytes = taken + body;
    if (!dim && !in.Failed())
        GfMdlLeftOut("dimension of code " + std::to_string(code));
    return dim;
}
