#pragma once
// Layer 2, the file model: what the records of a SAT file mean, still
// independent of the entity libraries. `VcACISMain` holds the state of one
// load (no state is shared between loads, so two loads can run at once):
// the parsed text, one array per record kind and the table from record
// numbers to them, and the load's messages.
//
// Every reference is checked when it is read: one that names no record
// number of the file becomes -1 (none) with a message. The typed accessors
// give null for -1, for a number without a record and for a record of
// another kind, so the translator never indexes past an array.
#include <array>
#include <cstdint>
#include <functional>
#include <type_traits>
#include <string>
#include <vector>

#include "satfile/SatKinds.h"
#include "satfile/SatMessages.h"
#include "satfile/SatText.h"

namespace brepscan::detail {

struct SatVec3 {
    double x = 0, y = 0, z = 0;
};

// v with its fraction cut to seven decimals, toward zero: straight curves,
// planes and the vertex points and circles of edges are taken so.
double Truncate7(double v);
SatVec3 Truncate7(const SatVec3& v);

// Fields common to every element: its record number and attribute reference.
struct SatElement {
    int number = -1;
    int attribute = -1;
};

// ---- geometry ----

struct SatPoint : SatElement {
    static constexpr SatKind kKind = SatKind::Point;
    SatVec3 position;
};

struct SatStraight : SatElement {
    static constexpr SatKind kKind = SatKind::Straight;
    SatVec3 root, direction; // cut to seven decimals
};

struct SatEllipse : SatElement {
    static constexpr SatKind kKind = SatKind::Ellipse;
    SatVec3 centre, normal, majorDirection; // the major direction of unit length
    double majorRadius = 0, minorRadius = 0, ratio = 0;
};

struct SatPlane : SatElement {
    static constexpr SatKind kKind = SatKind::Plane;
    SatVec3 root, normal, uDirection; // cut to seven decimals
    int sense = 0;                    // 0 forward, 1 reversed
};

struct SatCone : SatElement {
    static constexpr SatKind kKind = SatKind::Cone;
    SatVec3 centre, axis, majorDirection;
    double radius = 0, sine = 0, cosine = 0;
    double halfAngle = 0;        // radians, the arcsine of the sine
    bool cosineNegative = false; // the cosine is below 0
    int sense = 0;
};

struct SatSphere : SatElement {
    static constexpr SatKind kKind = SatKind::Sphere;
    SatVec3 centre, pole, reference;
    double radius = 0;
    int sense = 0;
};

struct SatTorus : SatElement {
    static constexpr SatKind kKind = SatKind::Torus;
    SatVec3 centre, normal, reference;
    double majorRadius = 0, minorRadius = 0;
    int sense = 0;
};

// Distinct knot values with their multiplicities; the first and the last
// multiplicity are one higher than the file writes them.
struct SatKnots {
    std::vector<double> values;
    std::vector<int> multiplicities;
    long long MultiplicitySum() const;
};

// The B-spline of a curve.
struct SatCurveSpline {
    int form = 0; // kWordNurbs (rational, weights given) or kWordNubs
    int degree = 0;
    bool closed = false;
    SatKnots knots;
    std::vector<SatVec3> points;
    std::vector<double> weights; // one per point for rational curves
};

// An intcurve (kind Intcurve) or a parameter-space curve (kind Pcurve, its
// points (u, v, 0)).
struct SatIntcurve : SatElement {
    static constexpr SatKind kKind = SatKind::Intcurve;
    SatKind kind = SatKind::Intcurve;
    int sense = 0;
    int subtype = kWordOther;
    bool isReference = false; // "{ ref n }": the curve is definition refEntry
    int refEntry = -1;
    bool hasSpline = false;
    SatCurveSpline spline; // bldcur and parcur from version 401 on: knot values only
};

// The B-spline of a surface; points run with the u index fastest.
struct SatSurfaceSpline {
    int form = 0;
    int degreeU = 0, degreeV = 0;
    bool closedU = false, closedV = false;
    bool singularU = false, singularV = false;
    SatKnots knotsU, knotsV;
    int countU = 0, countV = 0;
    std::vector<SatVec3> points;
    std::vector<double> weights;
};

// A curve that a sum or pipe surface is built from.
struct SatSubCurve {
    int kind = -1; // 4 intcurve, 3 ellipse, 0 straight, -1 none
    int sense = 0;
    int subtype = kWordOther;
    int refEntry = -1; // a reference (subtype kWordRef) to a definition
    bool hasSpline = false;
    SatCurveSpline spline;
    SatVec3 root, direction; // a straight
};

struct SatSplineSurface : SatElement {
    static constexpr SatKind kKind = SatKind::SplineSurface;
    int sense = 0;
    int subtype = kWordOther;
    int refEntry = -1; // subtype kWordRef: the definition it names
    bool hasSpline = false;
    SatSurfaceSpline spline;
    std::array<SatSubCurve, 2> curves; // the two of a sum surface, the spine of a pipe
    int curveCount = 0;
    double pipeRadius = 0;
    std::array<double, 4> sumBounds{}; // the numbers after the first four "F" of a sum surface
    int sumBoundCount = 0;
};

// ---- topology ----

struct SatBody : SatElement {
    static constexpr SatKind kKind = SatKind::Body;
    int lump = -1, wire = -1, transform = -1;
};

struct SatLump : SatElement {
    static constexpr SatKind kKind = SatKind::Lump;
    int next = -1, shell = -1, body = -1;
};

struct SatShell : SatElement {
    static constexpr SatKind kKind = SatKind::Shell;
    int next = -1, subshell = -1, face = -1, wire = -1, lump = -1;
};

struct SatSubshell : SatElement {
    static constexpr SatKind kKind = SatKind::Subshell;
    std::array<int, 6> refs{-1, -1, -1, -1, -1, -1};
};

struct SatFace : SatElement {
    static constexpr SatKind kKind = SatKind::Face;
    int next = -1, loop = -1, shell = -1, subshell = -1, surface = -1;
    int sense = 0;
    bool doubleSided = false;
};

struct SatLoop : SatElement {
    static constexpr SatKind kKind = SatKind::Loop;
    int next = -1, coedge = -1, face = -1;
};

struct SatCoedge : SatElement {
    static constexpr SatKind kKind = SatKind::Coedge;
    int next = -1, previous = -1, partner = -1, edge = -1;
    int sense = 0;
    int loop = -1, pcurve = -1;
};

struct SatEdge : SatElement {
    static constexpr SatKind kKind = SatKind::Edge;
    int start = -1, end = -1;
    double startParam = 0, endParam = -1.0; // -1 for files before version 500
    int coedge = -1, curve = -1;
    int sense = 0;
};

struct SatVertex : SatElement {
    static constexpr SatKind kKind = SatKind::Vertex;
    int edge = -1, point = -1;
};

// ---- transforms and attributes ----

struct SatTransform : SatElement {
    static constexpr SatKind kKind = SatKind::Transform;
    std::array<double, 9> rotation{1, 0, 0, 0, 1, 0, 0, 0, 1}; // a11 a12 a13 a21 ... a33
    std::array<double, 3> translation{0, 0, 0};
    double scale = 1.0;
};

struct SatRgbColour : SatElement {
    static constexpr SatKind kKind = SatKind::RgbColour;
    std::array<int, 4> refs{-1, -1, -1, -1}; // the attribute reference first
    double red = 0, green = 0, blue = 0;     // 0 to 1
};

struct SatStAttrib : SatElement {
    static constexpr SatKind kKind = SatKind::StAttrib;
    int kept = -1; // the next attribute of the chain
};

struct SatRbaseAttrib : SatElement {
    static constexpr SatKind kKind = SatKind::RbaseAttrib;
    int kept = -1;
};

struct SatRhMaterial : SatElement {
    static constexpr SatKind kKind = SatKind::RhMaterial;
    double red = 0, green = 0, blue = 0;
};

// Red + green * 256 + blue * 65536.
inline constexpr std::uint32_t kSatDefaultColour = 0xcccc00;

// What the definition a spline surface refers to becomes, tested in this
// order: an exact surface ("exactsur"), a boundary surface ("offsur",
// "rbblnsur", "vertexblendsur"), a law surface ("skinsur", "netsur"), a
// boundary surface ("varblndsur"), a law surface ("lawsur"), a boundary
// surface ("blendsupsur"), else nothing.
enum class SatDefinitionUse { Nothing, Exact, Law, Boundary };

enum class SatLoadStatus {
    Ok,
    NotSat, // not a SAT file: nothing is read
};

class VcACISMain {
public:
    using Progress = std::function<void(int done, int total)>;

    // Parses the bytes and reads every record, dropping what an earlier load
    // of this object read; `progress` (when given) hears after each record.
    SatLoadStatus Load(std::string bytes, const Progress& progress = {});

    const SatHeader& Header() const { return text_.header; }
    const SatText& Text() const { return text_; }
    SatMessages& Messages() { return messages_; }
    const SatMessages& Messages() const { return messages_; }
    int RecordCount() const { return text_.recordCount; }

    // The kind of the record a reference names; None for -1, for numbers
    // outside the file and for numbers without a record.
    SatKind KindOf(int ref) const;

    // The element a reference names, or null (see above).
    template <typename T> const T* Get(int ref) const;

    const std::vector<SatBody>& Bodies() const { return bodies_; }
    const std::vector<SatFace>& Faces() const { return faces_; }
    const std::vector<SatEdge>& Edges() const { return edges_; }
    const std::vector<SatPoint>& Points() const { return points_; }
    const std::vector<SatVertex>& Vertices() const { return vertices_; }
    const std::vector<SatPlane>& Planes() const { return planes_; }
    const std::vector<SatSplineSurface>& SplineSurfaces() const { return splineSurfaces_; }
    const std::vector<SatIntcurve>& Intcurves() const { return intcurves_; }
    // Elements of one kind, by kind.
    int CountOf(SatKind kind) const;

    // Chains, each followed from its first element while the references go
    // on and name an element of the kind, stopped (with a message) where one
    // comes back: the lumps of a body, the shells of a lump, the faces of a
    // shell, the loops of a face. The coedges of a loop run from its first
    // coedge until the chain returns to it or ends.
    std::vector<const SatLump*> LumpsOf(const SatBody& body);
    std::vector<const SatShell*> ShellsOf(const SatLump& lump);
    std::vector<const SatFace*> FacesOf(const SatShell& shell);
    std::vector<const SatLoop*> LoopsOf(const SatFace& face);
    std::vector<const SatCoedge*> CoedgesOf(const SatLoop& loop);

    // The colour of a body (red + green * 256 + blue * 65536) from its
    // attribute: an rgb colour record; an st-attrib (from version 104 on)
    // through the rgb colour record its next reference names; an
    // rbase-attrib through the rh material record it names; the default
    // colour in every other case.
    std::uint32_t BodyColour(const SatBody& body) const;
    static std::uint32_t Colour(double red, double green, double blue);

    // The subtype definitions: how many, and what one is for a spline
    // surface that refers to it.
    int DefinitionCount() const { return static_cast<int>(text_.subtypes.size()); }
    SatDefinitionUse DefinitionUse(int entry) const;
    // Reads definition `entry` into `curve` as the intcurve it defines (the
    // record's number, attribute and kind are kept); false when the entry
    // does not exist.
    bool ReadIntcurveDefinition(int entry, SatIntcurve& curve);
    // Reads the exact surface of definition `entry` (from its first word
    // that holds "exactsur") into `surface` as subtype exact.
    bool ReadExactSurfaceDefinition(int entry, SatSplineSurface& surface);
    // Reads a skin, net or law definition into `surface` as a law surface:
    // the first spline section whose degree in v is not 0.
    bool ReadLawSurfaceDefinition(int entry, SatSplineSurface& surface);

    // Record readers, by kind: each reads the fields of one record as its
    // kind and the file's version give them and adds the element.
    void ParseShortEntity(const SatRecord& record);

private:
    friend class SatRecordReader;

    struct Slot {
        SatKind kind = SatKind::None;
        int index = -1;
    };
    template <typename T> std::vector<T>& Array();
    template <typename T> const std::vector<T>& Array() const;
    template <typename T> void Add(const SatRecord& record, SatKind kind, T element);

    template <typename T, typename Next>
    std::vector<const T*> Chain(int first, Next next, const char* what, int owner);

    SatText text_;
    SatMessages messages_;
    std::vector<Slot> slots_; // by record number

    std::vector<SatPlane> planes_;
    std::vector<SatCone> cones_;
    std::vector<SatTorus> tori_;
    std::vector<SatSphere> spheres_;
    std::vector<SatSplineSurface> splineSurfaces_;
    std::vector<SatStraight> straights_;
    std::vector<SatEllipse> ellipses_;
    std::vector<SatIntcurve> intcurves_; // pcurves too
    std::vector<SatPoint> points_;
    std::vector<SatBody> bodies_;
    std::vector<SatLump> lumps_;
    std::vector<SatShell> shells_;
    std::vector<SatSubshell> subshells_;
    std::vector<SatFace> faces_;
    std::vector<SatLoop> loops_;
    std::vector<SatCoedge> coedges_;
    std::vector<SatEdge> edges_;
    std::vector<SatVertex> vertices_;
    std::vector<SatTransform> transforms_;
    std::vector<SatRgbColour> colours_;
    std::vector<SatStAttrib> stAttribs_;
    std::vector<SatRbaseAttrib> rbaseAttribs_;
    std::vector<SatRhMaterial> materials_;
};

template <typename T> const std::vector<T>& VcACISMain::Array() const {
    if constexpr (std::is_same_v<T, SatPlane>)
        return planes_;
    else if constexpr (std::is_same_v<T, SatCone>)
        return cones_;
    else if constexpr (std::is_same_v<T, SatTorus>)
        return tori_;
    else if constexpr (std::is_same_v<T, SatSphere>)
        return spheres_;
    else if constexpr (std::is_same_v<T, SatSplineSurface>)
        return splineSurfaces_;
    else if constexpr (std::is_same_v<T, SatStraight>)
        return straights_;
    else if constexpr (std::is_same_v<T, SatEllipse>)
        return ellipses_;
    else if constexpr (std::is_same_v<T, SatIntcurve>)
        return intcurves_;
    else if constexpr (std::is_same_v<T, SatPoint>)
        return points_;
    else if constexpr (std::is_same_v<T, SatBody>)
        return bodies_;
    else if constexpr (std::is_same_v<T, SatLump>)
        return lumps_;
    else if constexpr (std::is_same_v<T, SatShell>)
        return shells_;
    else if constexpr (std::is_same_v<T, SatSubshell>)
        return subshells_;
    else if constexpr (std::is_same_v<T, SatFace>)
        return faces_;
    else if constexpr (std::is_same_v<T, SatLoop>)
        return loops_;
    else if constexpr (std::is_same_v<T, SatCoedge>)
        return coedges_;
    else if constexpr (std::is_same_v<T, SatEdge>)
        return edges_;
    else if constexpr (std::is_same_v<T, SatVertex>)
        return vertices_;
    else if constexpr (std::is_same_v<T, SatTransform>)
        return transforms_;
    else if constexpr (std::is_same_v<T, SatRgbColour>)
        return colours_;
    else if constexpr (std::is_same_v<T, SatStAttrib>)
        return stAttribs_;
    else if constexpr (std::is_same_v<T, SatRbaseAttrib>)
        return rbaseAttribs_;
    else if constexpr (std::is_same_v<T, SatRhMaterial>)
        return materials_;
    else
        static_assert(sizeof(T) == 0, "not an element of the file model");
}

template <typename T> std::vector<T>& VcACISMain::Array() {
    return const_cast<std::vector<T>&>(static_cast<const VcACISMain*>(this)->Array<T>());
}

template <typename T> const T* VcACISMain::Get(int ref) const {
    if (ref < 0 || static_cast<std::size_t>(ref) >= slots_.size())
        return nullptr;
    const Slot& s = slots_[static_cast<std::size_t>(ref)];
    // A parameter-space curve is kept with the intcurves.
    const bool fits =
        s.kind == T::kKind || (std::is_same_v<T, SatIntcurve> && s.kind == SatKind::Pcurve);
    if (!fits)
        return nullptr;
    const std::vector<T>& a = Array<T>();
    if (s.index < 0 || static_cast<std::size_t>(s.index) >= a.size())
        return nullptr;
    return &a[static_cast<std::size_t>(s.index)];
}

} // namespace brepscan::detail
