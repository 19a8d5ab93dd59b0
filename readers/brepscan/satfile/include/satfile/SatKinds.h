#pragma once
// The record kinds of a SAT file and the words of its spline subtypes, with
// the codes the reader stores and compares.
#include <cstdint>
#include <string_view>

namespace brepscan::detail {

enum class SatKind : std::int16_t {
    Plane = 0,
    Cone = 1,
    Torus = 2,
    Sphere = 3,
    SplineSurface = 4,
    Straight = 11,
    Ellipse = 12,
    Intcurve = 13,
    Point = 15,
    Pcurve = 19, // an intcurve whose text is a parameter-space curve
    Body = 21,
    Lump = 22,
    Shell = 23,
    Subshell = 24,
    Face = 25,
    Loop = 26,
    Coedge = 27,
    Edge = 28,
    Vertex = 29,
    StAttrib = 30,
    RgbColour = 31,
    RbaseAttrib = 32,
    Transform = 50,
    RhMaterial = 54,
    Other = 63, // a record the reader does not use
    None = -1,  // no record
};

// The kind of a record from its keyword (the record's first word): the first
// of these substrings that the keyword holds decides, in this order:
// "body", "lump", "subshell", "shell", "loop", "coedge", "edge" (these seven
// only without "attrib"), "vertex", "point", "transform", "ellipse-curve",
// "straight-curve", "intcurve-curve", "plane-surface", "cone-surface",
// "sphere-surface", "torus-surface", "spline-surface", "face" (without
// "attrib"), "rgb" with "color", "st-attrib", "rbase-attrib", "rh_material".
// Anything else is Other.
SatKind FindEntityName(std::string_view keyword);

// The readable name of a kind for messages ("face", "plane-surface").
std::string_view KindName(SatKind kind);

// Records of these kinds carry a pattern reference after the entity id in
// files of version 700 and later (topology and geometry; not transforms or
// attributes).
bool HasPattern(SatKind kind);

// The codes of subtype, form and closure words (exact comparison).
enum SatWord : int {
    kWordStraight = 11,
    kWordEllipse = 12,
    kWordIntcurve = 13,
    kWordSurfIntCur = 14,
    kWordBldCur = 16,
    kWordParCur = 18,
    kWordPcurve = 19,
    kWordExpPc = 20,
    kWordSubSur = 5,
    kWordSumSur = 6,
    kWordSweepSur = 7,
    kWordNetSur = 8,
    kWordSkinSur = 9,
    kWordClosed = 55,
    kWordOpen = 56,
    kWordProjCur = 57,
    kWordOffIntCur = 58,
    kWordNurbs = 60, // rational
    kWordNubs = 61,  // non-rational
    kWordOther = 63,
    kWordExact = 101,
    kWordRef = 102,
    kWordPipeSur = 104,
    kWordVertexBlendSur = 105,
    kWordVarBlndSur = 106,
    kWordRbBlnSur = 107,
    kWordOffSur = 108,
    kWordLawSur = 109,
};

// The code of a subtype, form or closure word; kWordOther for any other.
int SubtypeCode(std::string_view word);

} // namespace brepscan::detail
