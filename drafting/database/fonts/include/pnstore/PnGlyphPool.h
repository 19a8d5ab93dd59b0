#pragma once
#include "PnFontsLayer.h"
// The store of the short-lived geometry that text becomes, and the lists it
// travels in. A list holds geometry and four marker values (below); every
// operation on a list treats the values 0 to 3 as markers, never as
// geometry. The geometry belongs to the pool: it stays valid until the next
// Reset, which every text drawing does when it is done, so drawing text
// allocates nothing once the blocks are made.
#include <cstdint>
#include <memory>
#include <vector>

#include "pnshape/PnGeArc.h"
#include "pnshape/PnGeBezier.h"
#include "pnshape/PnGeLine.h"
#include "pnshape/PnGeSpline.h"
#include "pnstore/PnGL.h"
#include "pnstore/pnstore_export.h"

class PnDbLinetypeTableRecord;

// Markers of a geometry list.
// The end of a closed contour or stroke.
constexpr std::uintptr_t kGeoEndContour = 0;
constexpr std::uintptr_t kGeoEndGlyph = 1;
// The start of a glyph that may be filled, or of a TrueType text.
constexpr std::uintptr_t kGeoFillGlyph = 2;
// The start of a glyph drawn as strokes only.
constexpr std::uintptr_t kGeoStrokeGlyph = 3;

inline PnGeEntity* GfGeoMarker(std::uintptr_t m) {
    return reinterpret_cast<PnGeEntity*>(m);
}
inline bool GfIsGeoMarker(const PnGeEntity* e) {
    return reinterpret_cast<std::uintptr_t>(e) <= kGeoStrokeGlyph;
}
inline std::uintptr_t GfGeoMarkerOf(const PnGeEntity* e) {
    return reinterpret_cast<std::uintptr_t>(e);
}

// An arc of a glyph: it keeps the way it was walked (1 counter-clockwise,
// -1 clockwise), which a fill and a conversion to a spline follow.
class PNSTORE_EXPORT PnGlyphArc : public PnGeArc {
public:
    signed char m_direction = 1;
};

class PNSTORE_EXPORT PnGeGlyphPool {
public:
    static constexpr int kBlockSize = 100;
    static constexpr int kMaxBlocks = 1000;

    PnGeGlyphPool();
    ~PnGeGlyphPool();
    PnGeGlyphPool(const PnGeGlyphPool&) = delete;
    PnGeGlyphPool& operator=(const PnGeGlyphPool&) = delete;

    // The next unused object of the kind; it keeps what it last held.
    PnGeLine* NewLine();
    PnGlyphArc* NewArc();
    PnGeSpline* NewSpline();
    PnGeBezier* NewBezier();
    // Every object is free again; blocks stay, overflow objects go.
    void Reset();

    int Blocks(int kind) const;
    int InUse(int kind) const;
    std::size_t Overflow() const { return m_overflow.size(); }

private:
    template <class T> struct Kind {
        std::vector<std::unique_ptr<T[]>> blocks;
        int used = 0;
    };
    template <class T> T* Take(Kind<T>& k);

    Kind<PnGeLine> m_lines;
    Kind<PnGlyphArc> m_arcs;
    Kind<PnGeSpline> m_splines;
    Kind<PnGeBezier> m_beziers;
    std::vector<std::unique_ptr<PnGeEntity>> m_overflow;
};

PNSTORE_EXPORT extern PnGeGlyphPool gvGlyphPool;

// Resets the pool when the scope ends: every text drawing holds one.
struct PnGlyphPoolScope {
    PnGlyphPoolScope() = default;
    PnGlyphPoolScope(const PnGlyphPoolScope&) = delete;
    PnGlyphPoolScope& operator=(const PnGlyphPoolScope&) = delete;
    ~PnGlyphPoolScope() { gvGlyphPool.Reset(); }
};

// Transforms every entity; a mirroring matrix turns arcs round, a matrix
// that does not keep circles makes them splines from the pool.
PNSTORE_EXPORT void GfXformGeoList(PnGeoEntList* list, const PnGeMatrix& m);
// Scales by 1 / factor about the centre.
PNSTORE_EXPORT void GfScaleGeoList(PnGeoEntList* list, double factor, const PnGePoint& centre);
// x += tan(slant) * (y - base.y); arcs become splines first.
PNSTORE_EXPORT void GfSlantGeoList(PnGeoEntList* list, double slant, const PnGePoint& base);
// The box of the entities (min at the largest double when there are none).
PNSTORE_EXPORT void GfGeoListExtents(const PnGeoEntList* list, PnGePoint& min, PnGePoint& max);
// Every entity through the surface's matrix dispatch.
PNSTORE_EXPORT void GfDrawGeoList(PnGL* gl, const PnGeMatrix& m, const PnGeoEntList* list,
                                  short colour, PnDbLinetypeTableRecord* linetype, double width,
                                  double scale);
// Appends the items of one list to another (the pool keeps the geometry).
PNSTORE_EXPORT void GfAppendGeoList(PnGeoEntList* to, const PnGeoEntList& from);
