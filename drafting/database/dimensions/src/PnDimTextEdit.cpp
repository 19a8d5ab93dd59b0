// Taking drawn value texts apart and putting them together again, the
// separator and unit switches, and the replacement of a value text.
#include "pnstore/PnDimTextEdit.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "pnstore/PnDbDimChamfer.h"
#include "pnstore/PnDbDimLabel.h"
#include "pnstore/PnDbDimension.h"
#include "pnstore/PnDbModel.h"
#include "pnstore/PnDbSystem.h"
#include "pnstore/PnDimFormat.h"
#include "pnstore/PnDimLinear.h"
#include "pnstore/PnDimVar.h"
#include "pnstore/PnUndo.h"

namespace {

bool EndsWith(const std::string& text, std::string_view tail) {
    return !tail.empty() && text.size() >= tail.size() &&
           text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

bool StartsWith(const std::string& text, std::string_view head) {
    return !head.empty() && text.compare(0, head.size(), head) == 0;
}

std::string Two(const unsigned char* b) {
    return {static_cast<char>(b[0]), static_cast<char>(b[1])};
}

bool SignedKind(int kind) {
    return kind == 206 || kind == 207 || kind == 210 || kind == 214;
}

bool PlainKind(int kind) {
    return (kind >= 201 && kind <= 205) || kind == 209;
}

} // namespace

std::string GfDimFrontMark(int kind, short doubleByte) {
    switch (kind) {
    case 206:
    case 210:
        return "R";
    case 214:
        return "C";
    case 207:
        return doubleByte ? Two(kDbDiameter) : std::string(1, kDimDiameterMark);
    default:
        return {};
    }
}

std::string GfDimDegreeMark(short doubleByte) {
    return doubleByte ? Two(kDbDegree) : std::string(1, kDimDegreeMark);
}

void GfReplaceDimString(char*& slot, const std::string& text) {
    delete[] slot;
    slot = GfPutString(text.c_str());
}

short PnDbDimension::IsDoubleByteText() const {
    return GfIsDoubleByteFont(FontFile());
}

int PnDbDimension::GetDimText(std::string& text) const {
    if (!m_pText)
        return 0;
    text = m_pText->value ? m_pText->value : "";
    const int kind = DimEntType();
    const bool units = (m_nFlags & kShowUnit) != 0;
    if (PlainKind(kind)) {
        if (units)
            DeleteUnit(text);
    } else if (SignedKind(kind)) {
        if (units)
            DeleteUnit(text);
        DeleteFirstChar(text);
    } else if (kind == 208) {
        const std::string mark = GfDimDegreeMark(IsDoubleByteText());
        if (EndsWith(text, mark))
            text.erase(text.size() - mark.size());
    } else {
        return 0;
    }
    return 1;
}

void PnDbDimension::DeleteUnit(std::string& text) const {
    GfRemoveUnit(text, Unit());
}

void PnDbDimension::DeleteFirstChar(std::string& text) const {
    const std::string mark = GfDimFrontMark(DimEntType(), IsDoubleByteText());
    if (StartsWith(text, mark))
        text.erase(0, mark.size());
}

void PnDbDimension::InsertUnit(std::string& text) const {
    GfInsertUnit(text, Unit());
}

void PnDbDimension::InsertFirstChar(std::string& text) const {
    text.insert(0, GfDimFrontMark(DimEntType(), IsDoubleByteText()));
}

void PnDbDimension::PutDimText(std::string& text) const {
    if (text.empty())
        return;
    const int kind = DimEntType();
    const bool units = (m_nFlags & kShowUnit) != 0;
    if (PlainKind(kind)) {
        if (units)
            InsertUnit(text);
    } else if (SignedKind(kind)) {
        if (units)
            InsertUnit(text);
        InsertFirstChar(text);
    } else if (kind == 208) {
        text += GfDimDegreeMark(IsDoubleByteText());
    }
}

void PnDbDimension::UpdateWithComma(short on) {
    std::string text;
    if (!GetDimText(text))
        return;
    const bool shown = (m_nFlags & kCommas) != 0;
    if (on) {
        if (shown)
            return;
        GfInsertComma(text);
    } else {
        if (!shown)
            return;
        GfRemoveComma(text);
    }
    SetBit(kCommas, on ? 1 : 0);
    PutDimText(text);
    if (!text.empty()) {
        GfChangeDimText1(this, text);
        SetMBox();
    }
}

void PnDbDimension::UpdateWithUnit(short on) {
    std::string text;
    GfGetDimText(this, text);
    const bool shown = (m_nFlags & kShowUnit) != 0;
    if (on) {
        if (shown)
            return;
        GfInsertUnit(text, Unit());
    } else {
        if (!shown)
            return;
        GfRemoveUnit(text, Unit());
    }
    SetBit(kShowUnit, on ? 1 : 0);
    GfChangeDimText1(this, text);
    SetMBox();
}

int GfGetDimText(const PnDbDimension* dim, std::string& text) {
    if (!dim || !dim->Text())
        return 0;
    text = dim->Text()->value ? dim->Text()->value : "";
    return 1;
}

void GfChangeDimText1(PnDbDimension* dim, const std::string& text) {
    if (!dim || !dim->Text())
        return;
    PnDbModel* model = gpDbSystem ? gpDbSystem->CurModel() : nullptr;
    if (model && model->Undo())
        model->Undo()->WriteUndoEnt(PnUndo::kEntGeometry, dim, nullptr);
    GfChangeDimText(dim, text);
}

void GfCentreTextBox(PnGePoint* box, double w, double h) {
    const PnGePoint m((box[0].x + box[2].x) / 2, (box[0].y + box[2].y) / 2,
                      (box[0].z + box[2].z) / 2);
    double ux = box[1].x - box[0].x, uy = box[1].y - box[0].y;
    const double len = std::hypot(ux, uy);
    if (len > 0) {
        ux /= len;
        uy /= len;
    } else {
        // A collapsed box has no direction left: lay the new one level.
        ux = 1;
        uy = 0;
    }
    const double nx = -uy, ny = ux;
    const double a = w / 2, b = h / 2;
    box[0] = PnGePoint(m.x - a * ux - b * nx, m.y - a * uy - b * ny, m.z);
    box[1] = PnGePoint(m.x + a * ux - b * nx, m.y + a * uy - b * ny, m.z);
    box[2] = PnGePoint(m.x + a * ux + b * nx, m.y + a * uy + b * ny, m.z);
    box[3] = PnGePoint(m.x - a * ux + b * nx, m.y - a * uy + b * ny, m.z);
}

void GfAnchorTextBox(const PnDbDimension* dim, double w, double h, const PnGePoint& anchor,
                     PnGePoint* box) {
    const int kind = dim->DimEntType();
    const bool placed = kind == 205 || kind == 208 || kind == 209 || kind == 210;
    PnGePoint at = anchor;
    // A leader's text stands half its length back along the landing from
    // its end, whichever way the landing runs (over it, as the leader's
    // own layout puts it).
    if (const auto* leader = dynamic_cast<const PnDbLeaderDim*>(dim); leader && leader->No() >= 2) {
        const PnGePoint end = leader->GetPt(static_cast<short>(leader->No() - 1));
        const PnGePoint before = leader->GetPt(static_cast<short>(leader->No() - 2));
        at = at - before.UnitVector(end) * (w / 2);
    }
    GfFindTextBoxPoints(dim->Text()->angle, w, h, box, dim->LocFlag(), dim->TextOffset(),
                        placed ? dim->DimTextHorizontal() : 0, placed ? dim->DimTextRightSide() : 0,
                        placed ? dim->DimTextInnerSide() : 0);
    // A level chamfer text stands beside the shoulder, as its moves put it.
    if (const auto* chamfer = dynamic_cast<const PnDbChamferDim*>(dim);
        chamfer && chamfer->Option() == 0)
        GfTransPoints(chamfer->SideShift(chamfer->PickPt(), w, h), 0.0, 4, box);
    GfTransPoints(at.x, at.y, 4, box);
}

short GfChangeDimText(PnDbDimension* dim, const std::string& text) {
    if (!dim || !dim->Text())
        return 0;
    const int kind = dim->DimEntType();
    if (kind == 211 || kind == 215)
        return 0;
    PsDimText* t = dim->Text();
    GfReplaceDimString(t->value, text);
    const std::uint32_t word = dim->LocalFlags();
    const short units = (word & PnDbDimension::kShowUnit) ? 1 : 0;
    const short commas = (word & PnDbDimension::kCommas) ? 1 : 0;
    if ((t->flags & 12) == 12) {
        std::string up, low;
        GfGetLimitFromULvalue(text.c_str(), t->upperValue, t->lowerValue, up, low,
                              dim->IsDoubleByteText(), units, dim->Unit(), commas);
        GfReplaceDimString(t->upper, up);
        GfReplaceDimString(t->lower, low);
    }
    PnGePoint p;
    GfDimCursorPoint(dim, &p);
    double w = 0.0, h = 0.0;
    GfFindComplexTextBoxWH(static_cast<int>(t->flags), t->value, t->upper, t->lower, t->prefix,
                           t->suffix, dim->TextWidth(), dim->TextHeight(), &w, &h, &t->ratios,
                           units, dim->Unit(), commas, dim->TextStyle());
    const auto loc = static_cast<std::uint16_t>(dim->LocFlag());
    if (kind >= 201 && kind <= 205 && loc == 0 && dim->DimTextHorizontal() &&
        dim->DimTextInnerSide()) {
        const auto* linear = dynamic_cast<const PnDbLinearDim*>(dim);
        if (linear && linear->StartPt().y != linear->EndPt().y && linear->Option() != 2)
            p.y -= dim->TextOffset() + h / 2;
    }
    if (loc == 2 || loc == 3)
        GfCentreTextBox(t->box, w, h);
    else if (loc <= 1)
        GfAnchorTextBox(dim, w, h, p, t->box);
    t->position = t->box[0];
    t->valueWidth = gpDimVar ? gpDimVar->TextValue.MainTextWidth : 0.0;
    t->height = h;
    t->width = w;
    return 1;
}

void GfInsertUnit(std::string& text, short unit) {
    text += GfUnitSuffix(unit);
}

void GfRemoveUnit(std::string& text, short unit) {
    const std::string_view tail = GfUnitSuffix(unit);
    if (EndsWith(text, tail))
        text.erase(text.size() - tail.size());
}

void GfInsertComma(std::string& text) {
    if (GfReadNumber(text) == 0.0 || text.find(',') != std::string::npos)
        return;
    const std::size_t d = std::min(text.find('.'), text.size());
    if (d <= 3)
        return;
    text = GfInsertColon(text);
}

std::string GfConvertCharToNewLine(const std::string& text, std::string& first) {
    static constexpr std::string_view kEscape = "\\n";
    std::size_t at = text.find(kEscape);
    if (at == std::string::npos) {
        first = text;
        return {};
    }
    first = text.substr(0, at);
    std::string rest;
    std::size_t from = at + kEscape.size();
    for (;;) {
        at = text.find(kEscape, from);
        rest.append(text, from, at == std::string::npos ? std::string::npos : at - from);
        if (at == std::string::npos)
            return rest;
        rest += '\n';
        from = at + kEscape.size();
    }
}

short GfNextString(short start, const char* text, std::string& word) {
    word.clear();
    if (!text || start < 0)
        return start < 0 ? 0 : start;
    const std::size_t len = std::strlen(text);
    auto separator = [](char c) { return c == ' ' || c == '\r' || c == '\n'; };
    std::size_t i = std::min<std::size_t>(static_cast<std::size_t>(start), len);
    while (i < len && separator(text[i]))
        ++i;
    const std::size_t from = i;
    while (i < len && !separator(text[i]))
        ++i;
    word.assign(text + from, i - from);
    return static_cast<short>(i < len ? i + 1 : i);
}

short GfFindNumPosStrStr(std::string text, const std::string& pattern,
                         std::vector<short>& positions) {
    positions.assign(1, 0);
    if (pattern.empty())
        return 0;
    short count = 0;
    for (std::size_t p = text.find(pattern); p != std::string::npos; p = text.find(pattern)) {
        positions.push_back(static_cast<short>(p));
        ++count;
        text.resize(text.size() > p + 1 ? text.size() - p - 1 : 0);
    }
    return count;
}
