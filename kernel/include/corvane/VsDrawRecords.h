#pragma once
// Plain records that entities hand to the rendering context's drawing
// primitives (VcGL). Coordinates are model coordinates; 2D records lie in
// the plane z = 0. The records and their arrays stay the caller's.
#include <cstdint>

#include "corvane/VcPoint3D.h"
#include "corvane/corvane_export.h"

struct VS_3DPOLYLINE {
    int count;
    VcPoint3D* points;
};

// A point of a float polyline: pen 1 draws to it, 0 moves to it.
struct VS_FLOAT_PNT {
    float x;
    float y;
    short pen;
};

// A chained float polyline; a null next ends the chain.
struct VS_LINEKED_FLOAT_PNT {
    float x;
    float y;
    VS_LINEKED_FLOAT_PNT* next;
};

// A chain of circular arcs, counter-clockwise from startAngle to endAngle
// (degrees).
struct VS_LINEKED_FLOAT_ARC {
    float centerX;
    float centerY;
    float radius;
    float startAngle;
    float endAngle;
    VS_LINEKED_FLOAT_ARC* next;
};

// One region of a float polygon: its point chain and its arc chain.
struct VS_FLOAT_POLYGON {
    VS_LINEKED_FLOAT_PNT* points;
    VS_LINEKED_FLOAT_ARC* arcs;
    VS_FLOAT_POLYGON* next;
};

// What the context reads of one triangle set of a mesh entity. The mesh
// library owns its sets and implements this over its own records, so the
// kernel needs none of its headers.
class CORVANE_EXPORT VcFacetSource {
public:
    virtual ~VcFacetSource() = default;
    virtual unsigned FacetCount() const = 0;
    // The three vertex indices of facet i and its mark: 0 none; 1, 2 and 3
    // draw the facet in blue, red and yellow.
    virtual void GetFacet(unsigned i, int corners[3], unsigned char* mark) const = 0;
    virtual unsigned VertexCount() const = 0;
    virtual void GetVertex(unsigned i, VcPoint3D* position, VcPoint3D* normal) const = 0;
};

// One triangle set handed to VcGL::DrawFacet. Facets whose indices lie
// outside the vertex count are skipped.
struct VS_FACET_LIST {
    const VcFacetSource* set;
};
