#include "massform/Vc3DText.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "corvane/VcGL.h"
#include "MfConic.h"
#include "MfGeom.h"
#include "MfTextRecord.h"
#include "massform/MfIges.h"

short Vc3DText::m_bSehangul = 0;

namespace {

// The font code the notes are written with.
constexpr const char* kNoteFont = "1,";

// The three parameter groups of one note string: sizes and angles, start
// point (in the plane of the note) and the string itself.
void AddNoteString(massform::IgesLines& lines, const std::string& text, double wf, double h,
                   double gap, double slant, double rot, const VcPoint3D& start, bool last) {
    using massform::Real;
    const long long nc = static_cast<long long>(text.size());
    const double width = nc > 0 ? double(nc) * wf * h + double(nc - 1) * gap : 0.0;
    lines.Line({massform::Int(nc) + ",", Real(width) + ",", Real(h) + ",", kNoteFont,
                Real(slant) + ",", Real(rot) + ","});
    lines.Line({"0,", "0,", Real(start.x) + ",", Real(start.y) + ",", Real(0.0) + ","});
    lines.Text(massform::Hollerith(text), last ? ';' : ',');
}

} // namespace

// ---- construction -----------------------------------------------------------

Vc3DText::Vc3DText(uint32_t, short) : Vc3DEntObj(VD_3DTEXT_TYPE) {}

Vc3DText::Vc3DText(const char* s, VcPoint3D p) : Vc3DEntObj(VD_LABELTEXT_TYPE), origin(p) {
    SetString(s);
}

Vc3DText::Vc3DText(const char* s, double h, double wf, VcPoint3D p, double slant, double rot,
                   short mirrorCode, short verticalCode, double gap, VcPoint3D* u, VcPoint3D* v,
                   uint32_t color, short lineType, short font, short font2)
    : Vc3DEntObj(VD_3DTEXT_TYPE, lineType, 0.0, color), height(h), widthFactor(wf),
      slantAngle(slant), rotAngle(rot), charGap(gap) {
    ConvertText2Geom(s, p, h, wf, 1, u, v, slant, rot, mirrorCode, verticalCode, gap, font, font2);
}

Vc3DText::Vc3DText(const char* s, VcPoint3D p, double length, double h, double slant, double rot,
                   short mirrorCode, short verticalCode, double gap, VcPoint3D* u, VcPoint3D* v,
                   uint32_t color, short lineType, short font, short font2)
    : Vc3DEntObj(VD_3DTEXT_TYPE, lineType, 0.0, color), height(h), slantAngle(slant), rotAngle(rot),
      charGap(gap) {
    const double n = s ? double(std::strlen(s)) : 0.0;
    // A text without characters or height has no width to share out.
    widthFactor = n * h != 0.0 ? (length - (n - 1.0) * gap) / (n * h) : 1.0;
    ConvertText2Geom(s, p, h, widthFactor, 1, u, v, slant, rot, mirrorCode, verticalCode, gap, font,
                     font2);
}

Vc3DText::Vc3DText(const char* s, short pos, VcPoint3D p, double h, double wf, double slant,
                   double rot, double gap, VcPoint3D* u, VcPoint3D* v, uint32_t color,
                   short lineType, short font, short font2)
    : Vc3DEntObj(VD_3DTEXT_TYPE, lineType, 0.0, color), position(pos), height(h), widthFactor(wf),
      slantAngle(slant), rotAngle(rot), charGap(gap) {
    ConvertText2Geom(s, p, h, wf, pos, u, v, slant, rot, 0, 0, gap, font, font2);
}

Vc3DText::~Vc3DText() {
    FreeSegments();
    otherList.RemoveAll();
    delete[] string;
}

void Vc3DText::FreeSegments() {
    unsigned int* pos = segments.GetHeadPosition();
    while (pos)
        delete static_cast<VS_3DSEGMENT*>(segments.GetNext(pos));
    segments.RemoveAll();
}

short Vc3DText::SetString(const char* s) {
    delete[] string;
    string = nullptr;
    if (!s)
        return 1;
    if (!*s)
        return 0;
    const size_t n = std::strlen(s);
    string = new char[n + 1];
    std::memcpy(string, s, n + 1);
    return 0;
}

void Vc3DText::GetUV(VcPoint3D* u, VcPoint3D* v) const {
    if (u)
        *u = uAxis;
    if (v)
        *v = vAxis;
}

void Vc3DText::AddLineToList(VS_LINE* line) {
    if (!line)
        return;
    segments.AddTail(new VS_3DSEGMENT{VcPoint3D(line->start.x, line->start.y, 0.0),
                                      VcPoint3D(line->end.x, line->end.y, 0.0)});
}

int Vc3DText::GetLineNum(const char* s) {
    int n = 1;
    for (; s && *s; ++s)
        n += *s == '\n';
    return n;
}

// ---- entity operations ------------------------------------------------------

short Vc3DText::SetMBox() {
    mbox.InitValue();
    unsigned int* pos = segments.GetHeadPosition();
    while (pos) {
        const auto* s = static_cast<VS_3DSEGMENT*>(segments.GetNext(pos));
        mbox.AddToMinMax(s->start);
        mbox.AddToMinMax(s->end);
    }
    return 0;
}

short Vc3DText::Draw(VcGL* gl) {
    if (!gl)
        return 1;
    if (GetEntType() == VD_LABELTEXT_TYPE) {
        if (!string)
            return 0;
        std::string shown = massform::detail::LabelUtf8(string);
        return gl->DrawTextA(shown.data(), origin);
    }
    unsigned int* pos = segments.GetHeadPosition();
    while (pos) {
        auto* s = static_cast<VS_3DSEGMENT*>(segments.GetNext(pos));
        gl->DrawLine(s->start, s->end);
    }
    return 0;
}

short Vc3DText::Transform(VcTMat& m) {
    unsigned int* pos = segments.GetHeadPosition();
    while (pos) {
        auto* s = static_cast<VS_3DSEGMENT*>(segments.GetNext(pos));
        m.TransformPoint(&s->start);
        m.TransformPoint(&s->end);
    }
    for (VcPoint3D& corner : textBox)
        m.TransformPoint(&corner);
    m.TransformPoint(&origin);
    // The axes keep their lengths; a uniform scale goes to the sizes.
    const double before = uAxis.GetLength();
    m.RotateVector(&uAxis);
    m.RotateVector(&vAxis);
    const double after = uAxis.GetLength();
    if (before > 0.0 && after > 0.0 && std::isfinite(after)) {
        const double scale = after / before;
        uAxis = uAxis / scale;
        vAxis = vAxis / scale;
        height *= scale;
        charGap *= scale;
    }
    SetMBox();
    return 0;
}

uint32_t Vc3DText::ExportToIges(FILE* dir, FILE* param, uint32_t& dirSeq, uint32_t& paramSeq,
                                const char* status, uint32_t) {
    if (GetEntType() == VD_LABELTEXT_TYPE || segments.IsEmpty() ||
        !massform::detail::Finite(origin) || !massform::detail::Finite(uAxis) ||
        !massform::detail::Finite(vAxis) ||
        !massform::detail::Finite({height, widthFactor, charGap, slantAngle, rotAngle}))
        return 0;
    VcTMat toPlane;
    const uint32_t matrix = massform::detail::WriteFrameMatrix(dir, param, dirSeq, paramSeq, origin,
                                                               uAxis, vAxis, &toPlane);
    std::string text = string ? string : "";
    if (!text.empty() && text.back() == '\n')
        text.pop_back();
    std::vector<std::string> parts;
    for (size_t from = 0;;) {
        const size_t feed = text.find('\n', from);
        parts.push_back(text.substr(from, feed == std::string::npos ? feed : feed - from));
        if (feed == std::string::npos)
            break;
        from = feed + 1;
    }
    const int count = GetLineNum(string);
    massform::IgesLines lines;
    lines.Line({"212,", massform::Int(count) + ","});
    // Each further line starts one height lower in the note's own plane.
    const VcPoint3D start = origin * toPlane;
    const VcPoint3D down(std::sin(rotAngle), -std::cos(rotAngle), 0.0);
    for (int i = 0; i < count; ++i)
        AddNoteString(lines, size_t(i) < parts.size() ? parts[size_t(i)] : std::string(),
                      widthFactor, height, charGap, slantAngle, rotAngle,
                      start + down * (double(i) * height), i + 1 == count);
    massform::IgesEntry entry = massform::EntryOf(this, 212, "TEXT", status);
    entry.lineFont = 1;
    entry.matrix = matrix;
    return massform::WriteIges(dir, param, dirSeq, paramSeq, entry, lines);
}

// ---- Vc3DDimText ------------------------------------------------------------

Vc3DDimText::Vc3DDimText() : VcGroup(VD_3DDIMTEXT_TYPE) {}
Vc3DDimText::~Vc3DDimText() = default;

uint32_t Vc3DDimText::ExportToIges(FILE* dir, FILE* param, uint32_t& dirSeq, uint32_t& paramSeq,
                                   const char* status, uint32_t) {
    // The note's plane is that of its first member, which must be a text.
    auto* first = dynamic_cast<Vc3DText*>(static_cast<VcEntity*>(children.GetHead()));
    std::vector<Vc3DText*> texts;
    unsigned int* pos = children.GetHeadPosition();
    while (pos) {
        auto* e = static_cast<VcEntity*>(children.GetNext(pos));
        if (e->GetEntType() == VD_3DTEXT_TYPE)
            if (auto* t = dynamic_cast<Vc3DText*>(e))
                texts.push_back(t);
    }
    if (!first || texts.empty() || !massform::detail::Finite(first->origin) ||
        !massform::detail::Finite(first->uAxis) || !massform::detail::Finite(first->vAxis))
        return 0;
    VcTMat toPlane;
    const uint32_t matrix = massform::detail::WriteFrameMatrix(
        dir, param, dirSeq, paramSeq, first->origin, first->uAxis, first->vAxis, &toPlane);
    massform::IgesLines lines;
    lines.Line({"212,", massform::Int(static_cast<long long>(texts.size())) + ","});
    for (size_t i = 0; i < texts.size(); ++i) {
        const Vc3DText* t = texts[i];
        AddNoteString(lines, t->string ? t->string : "", t->widthFactor, t->height, t->charGap,
                      t->slantAngle, t->rotAngle, t->origin * toPlane, i + 1 == texts.size());
    }
    massform::IgesEntry entry = massform::EntryOf(texts.back(), 212, "TEXT", status);
    entry.lineFont = 1;
    entry.matrix = matrix;
    return massform::WriteIges(dir, param, dirSeq, paramSeq, entry, lines);
}
