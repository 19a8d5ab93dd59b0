#pragma once
#include "PnEntitiesPrivate.h"
// What the text entity's files share: font kinds, trimming, alignment
// points and the text's frame matrix.
#include <string>

#include "pnshape/PnGeMatrix.h"
#include "pnshape/PnGePoint.h"

namespace pntext {

enum class FontKind { Vector, Shx, TrueType };

std::string Lower(std::string s);
// By the Latin font name: ".vf" or ".shx" after its first character.
FontKind KindOf(const std::string& latin);
// Neither ".vf" nor ".shx" anywhere in the name.
bool IsTrueType(const std::string& latin);
// Trailing white space (single-byte) removed.
void TrimRight(std::string& s);
std::string Trimmed(std::string s);
// The point an alignment code (1 to 9) names on extents; the origin for
// any other code.
PnGePoint AlignPoint(int adjust, const PnGePoint& lo, const PnGePoint& hi);
// The character gap in text units.
double TextGap(double width, double charGap);
// Rotation about p, after mirroring in the text's own axes through p.
PnGeMatrix TextFrame(double angle, short mirror, const PnGePoint& p);
// 2 for a double-byte character starting at i, else 1.
int CharLength(const std::string& s, std::size_t i);
// Inside the four-corner box (either turning) within tol.
bool InBox(const PnGePoint& p, const PnGePoint* box, double tol);

} // namespace pntext
