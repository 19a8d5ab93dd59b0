#pragma once
#include "PnDisplayPrivate.h"
// The dash walk of line types and hatch lines, shared by the three outputs:
// the walk decides where pieces end, a sink draws them.
#include <functional>
#include <memory>
#include <vector>

#include "pnshape/PnGePoint.h"
#include "pnshape/PnGeVector.h"

class PnGL;
class PnGeLine;
class PnDbLinetypeTableRecord;
class PnGeMatrix;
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
    // A chord vertex inside a drawn piece of a curve.
    virtual void Vertex(const PnGePoint&) {}
};

// A width drawn through a matrix: scaled by the matrix, 0 when it vanishes.
double MatrixWidth(double width, const PnGeMatrix& m);

// The pattern of a line type times the scale, and the scaled copy of its
// complex elements (empty for a simple one).
void ScaledPattern(const PnDbLinetypeTableRecord* linetype, double scale,
                   std::vector<double>& lengths, std::vector<PsComplexLinetype>& elements);

// The sinks of the three outputs (complex: a line type with elements).
std::unique_ptr<DashSink> MakeGdiSink(PnGL& gl, bool complex);
std::unique_ptr<DashSink> MakeGLSink(PnGL& gl);
std::unique_ptr<DashSink> MakePlotSink(PnGL& gl, short colour);

// What the walk runs along: its length and the point at a position; for
// curves the chord vertices strictly between two positions of a drawn
// piece, and the direction a gap's decoration takes at a position.
struct WalkPath {
    double length = 0.0;
    std::function<PnGePoint(double)> at;
    std::function<void(double, double, DashSink&)> chain;
    std::function<PnGeVector(double)> frame;
    // Decorations sit on the gaps only.
    bool gapsOnly = false;
};

void DashWalk(PnGL& gl, const WalkPath& path, const std::vector<double>& lengths,
              const PsComplexLinetype* elements, WalkKind kind, DashSink& sink);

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
