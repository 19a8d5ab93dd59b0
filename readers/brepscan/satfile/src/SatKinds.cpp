#include "satfile/SatKinds.h"

namespace brepscan::detail {

namespace {

bool Holds(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

struct KindTest {
    std::string_view part;
    SatKind kind;
    bool withoutAttrib;
};

// The order decides where a keyword holds two of the words ("subshell"
// before "shell", "coedge" before "edge").
constexpr KindTest kKindTests[] = {
    {"body", SatKind::Body, true},
    {"lump", SatKind::Lump, true},
    {"subshell", SatKind::Subshell, true},
    {"shell", SatKind::Shell, true},
    {"loop", SatKind::Loop, true},
    {"coedge", SatKind::Coedge, true},
    {"edge", SatKind::Edge, true},
    {"vertex", SatKind::Vertex, false},
    {"point", SatKind::Point, false},
    {"transform", SatKind::Transform, false},
    {"ellipse-curve", SatKind::Ellipse, false},
    {"straight-curve", SatKind::Straight, false},
    {"intcurve-curve", SatKind::Intcurve, false},
    {"plane-surface", SatKind::Plane, false},
    {"cone-surface", SatKind::Cone, false},
    {"sphere-surface", SatKind::Sphere, false},
    {"torus-surface", SatKind::Torus, false},
    {"spline-surface", SatKind::SplineSurface, false},
    {"face", SatKind::Face, true},
};

struct WordCode {
    std::string_view word;
    int code;
};

constexpr WordCode kWordCodes[] = {
    {"exactsur", kWordExact},
    {"exact", kWordExact},
    {"exactcur", kWordExact},
    {"ref", kWordRef},
    {"subsur", kWordSubSur},
    {"sumsur", kWordSumSur},
    {"sweepsur", kWordSweepSur},
    {"netsur", kWordNetSur},
    {"skinsur", kWordSkinSur},
    {"pipesur", kWordPipeSur},
    {"varblndsur", kWordVarBlndSur},
    {"offsur", kWordOffSur},
    {"nurbs", kWordNurbs},
    {"nubs", kWordNubs},
    {"intcurve", kWordIntcurve},
    {"straight", kWordStraight},
    {"ellipse", kWordEllipse},
    {"surfintcur", kWordSurfIntCur},
    {"lawsur", kWordLawSur},
    {"closed", kWordClosed},
    {"vertexblendsur", kWordVertexBlendSur},
    {"rbblnsur", kWordRbBlnSur},
    {"open", kWordOpen},
    {"bldcur", kWordBldCur},
    {"parcur", kWordParCur},
    {"pcurve", kWordPcurve},
    {"exppc", kWordExpPc},
    {"projcur", kWordProjCur},
    {"offintcur", kWordOffIntCur},
};

} // namespace

SatKind FindEntityName(std::string_view keyword) {
    const bool attrib = Holds(keyword, "attrib");
    for (const KindTest& t : kKindTests)
        if (Holds(keyword, t.part) && !(t.withoutAttrib && attrib))
            return t.kind;
    if (Holds(keyword, "rgb") && Holds(keyword, "color"))
        return SatKind::RgbColour;
    if (Holds(keyword, "st-attrib"))
        return SatKind::StAttrib;
    if (Holds(keyword, "rbase-attrib"))
        return SatKind::RbaseAttrib;
    if (Holds(keyword, "rh_material"))
        return SatKind::RhMaterial;
    return SatKind::Other;
}

std::string_view KindName(SatKind kind) {
    switch (kind) {
    case SatKind::Plane:
        return "plane-surface";
    case SatKind::Cone:
        return "cone-surface";
    case SatKind::Torus:
        return "torus-surface";
    case SatKind::Sphere:
        return "sphere-surface";
    case SatKind::SplineSurface:
        return "spline-surface";
    case SatKind::Straight:
        return "straight-curve";
    case SatKind::Ellipse:
        return "ellipse-curve";
    case SatKind::Intcurve:
        return "intcurve-curve";
    case SatKind::Point:
        return "point";
    case SatKind::Pcurve:
        return "intcurve-curve (pcurve)";
    case SatKind::Body:
        return "body";
    case SatKind::Lump:
        return "lump";
    case SatKind::Shell:
        return "shell";
    case SatKind::Subshell:
        return "subshell";
    case SatKind::Face:
        return "face";
    case SatKind::Loop:
        return "loop";
    case SatKind::Coedge:
        return "coedge";
    case SatKind::Edge:
        return "edge";
    case SatKind::Vertex:
        return "vertex";
    case SatKind::StAttrib:
        return "st-attrib";
    case SatKind::RgbColour:
        return "rgb colour";
    case SatKind::RbaseAttrib:
        return "rbase-attrib";
    case SatKind::Transform:
        return "transform";
    case SatKind::RhMaterial:
        return "rh material";
    case SatKind::Other:
        return "other";
    case SatKind::None:
        return "none";
    }
    return "other";
}

bool HasPattern(SatKind kind) {
    switch (kind) {
    case SatKind::Transform:
    case SatKind::StAttrib:
    case SatKind::RgbColour:
    case SatKind::RbaseAttrib:
    case SatKind::RhMaterial:
    case SatKind::Other:
    case SatKind::None:
        return false;
    default:
        return true;
    }
}

int SubtypeCode(std::string_view word) {
    for (const WordCode& w : kWordCodes)
        if (w.word == word)
            return w.code;
    return kWordOther;
}

} // namespace brepscan::detail
