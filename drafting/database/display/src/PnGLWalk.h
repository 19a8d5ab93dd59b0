#pragma once
// The dash walk of line types and hatch lines, shared by the three outputs:
// the walk decides where pieces end, a sink draws them.
#include <vector>

#include "pnshape/PnGePoint.h"
#include "pnshape/PnGeVector.h"

class PnGL;
class PnGeLine;
struct PsComplexLinetype;

namespace pngl {

enum class PieceKind { Solid, Dash, Gap, Dot, First, FirstDot, EndDash, EndDot };
enum class WalkKind { GdiSimple, GdiComplex, OpenGL, Plot };

class DashSink {
public:
    virtual ~DashSink();
    virtual void Begin(const PnGePoint& start) = 0;
    // A piece ending at p; e: the complex element whose decoration it carries.
    virtual void Piece(PieceKind kind, const PnGePoint& p, const PsComplexLinetype* e) = 0;
    virtual void End() = 0;
    virtual void SetDirection(const PnGeVector&) {}
};

// The centred walk of a line type's lengths (elements: their complex
// elements, or null).
void DashWalk(PnGL& gl, const PnGeLine& line, const std::vector<double>& lengths,
              const PsComplexLinetype* elements, WalkKind kind, DashSink& sink);
// The phased walk of a hatch line.
void HatchWalk(const PnGeLine& line, short count, const double* pattern, double offset,
               bool plotter, DashSink& sink);

} // namespace pngl

// Draws a complex element's text or shape at the anchor, turned with the
// line.
void GfDrawLinetypeElement(PnGL& gl, const PsComplexLinetype& e, const PnGeVector& d,
                           const PnGePoint& anchor);
