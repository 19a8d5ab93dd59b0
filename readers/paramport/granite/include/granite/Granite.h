#pragma once
// The seam to Granite, the geometry kit that reads Pro/ENGINEER parts and
// assemblies and Granite neutral files and writes IGES from them. The kit
// is not part of this system: its classes stand here with the operations
// the reader uses, and an implementation of GraniteKit places a real kit
// under the reader. Without one, no Pro/ENGINEER file can be opened.
//
// Objects are reference-counted handles (shared pointers, released when the
// last holder lets go). A list the kit may not have is an optional: none
// stands for the kit's null list. Failures are thrown as KXException.
// Lengths are the model's units (GetLengthUnits converts), angles radians.
#include <array>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace granite {

struct KXException : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct KPoint {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

template <class T> using KH = std::shared_ptr<T>;
template <class T> using KList = std::optional<std::vector<KH<T>>>;

// Object states; a curve or surface type as the kit numbers it.
inline constexpr int kActive = 0;
inline constexpr int kDormant = 1;
inline constexpr int kDeleted = 2;
inline constexpr int kLine = 0;
inline constexpr int kArc = 1;
inline constexpr int kEllipse = 2;
inline constexpr int kHyperbola = 3;
inline constexpr int kParabola = 4;
inline constexpr int kSpline = 5;
inline constexpr int kBspline = 6;
inline constexpr int kComposite = 7;
inline constexpr int kOtherCurve = 8;
inline constexpr int kPlane = 0;
inline constexpr int kCylinder = 1;
inline constexpr int kCone = 2;
inline constexpr int kTorus = 3;
inline constexpr int kSplineSurface = 4;
inline constexpr int kFillet = 5;
inline constexpr int kRuled = 6;
inline constexpr int kRevolved = 7;
inline constexpr int kTabulatedCylinder = 8;
inline constexpr int kBsplineSurface = 9;
inline constexpr int kForeign = 10;
inline constexpr int kOffsetCone = 11;

class KObject {
public:
    virtual ~KObject() = default;
    virtual int GetObjState() const { return kActive; }
    virtual int GetId() const { return 0; }
};

class KCsys : public KObject {
public:
    virtual void Normalize() = 0;
    virtual KPoint GetOrigin() const = 0;
    virtual KPoint GetXAxis() const = 0;
    virtual KPoint GetYAxis() const = 0;
    virtual KPoint GetZAxis() const = 0;
};

class KBspline;
class KCurve : public KObject {
public:
    virtual int GetCurveType() const = 0;
    // The curve as a B-spline; null when the kit cannot convert it.
    virtual KH<KBspline> ConvertToBspline() const = 0;
};
class KLine : public KCurve {
public:
    static KH<KLine> cast(const KH<KCurve>& c) { return std::dynamic_pointer_cast<KLine>(c); }
    virtual KPoint GetEnd0() const = 0;
    virtual KPoint GetEnd1() const = 0;
};
// Arcs and ellipses: ends as angles in radians about their frame.
class KArc : public KCurve {
public:
    static KH<KArc> cast(const KH<KCurve>& c) { return std::dynamic_pointer_cast<KArc>(c); }
    virtual double GetEnd0() const = 0;
    virtual double GetEnd1() const = 0;
    virtual double GetRadius() const = 0;
    virtual KH<KCsys> GetCsys() const = 0;
};
class KEllipse : public KCurve {
public:
    static KH<KEllipse> cast(const KH<KCurve>& c) { return std::dynamic_pointer_cast<KEllipse>(c); }
    virtual double GetEnd0() const = 0;
    virtual double GetEnd1() const = 0;
    virtual double GetC0() const = 0;
    virtual double GetC1() const = 0;
    virtual KH<KCsys> GetCsys() const = 0;
};
class KBspline : public KCurve {
public:
    static KH<KBspline> cast(const KH<KCurve>& c) { return std::dynamic_pointer_cast<KBspline>(c); }
    virtual int GetDegree() const = 0;
    virtual std::vector<double> GetParameters() const = 0;
    // Cartesian points; the weights apart, none for a non-rational curve.
    virtual std::vector<KPoint> GetPoints() const = 0;
    virtual std::optional<std::vector<double>> GetWeights() const = 0;
};

class KBsplsrf;
class KSurface : public KObject {
public:
    virtual int GetSurfaceType() const = 0;
    // The surface as a B-spline surface; null when the kit cannot convert.
    virtual KH<KBsplsrf> ConvertToBsplsrf() const = 0;
};
class KPlane : public KSurface {
public:
    static KH<KPlane> cast(const KH<KSurface>& s) { return std::dynamic_pointer_cast<KPlane>(s); }
    virtual KH<KCsys> GetCsys() const = 0;
};
// The kit's class of the surfaces it has no class of its own for (fillets,
// ruled and tabulated surfaces, foreign and offset surfaces).
class KGenericSurface : public KSurface {
public:
    static KH<KGenericSurface> cast(const KH<KSurface>& s) {
        return std::dynamic_pointer_cast<KGenericSurface>(s);
    }
};
class KBsplsrf : public KSurface {
public:
    static KH<KBsplsrf> cast(const KH<KSurface>& s) {
        return std::dynamic_pointer_cast<KBsplsrf>(s);
    }
    virtual int GetUDegree() const = 0;
    virtual int GetVDegree() const = 0;
    virtual std::vector<double> GetUParameters() const = 0;
    virtual std::vector<double> GetVParameters() const = 0;
    // Rows of constant u, Cartesian; weights apart, none when not rational.
    virtual std::vector<KPoint> GetPoints() const = 0;
    virtual std::optional<std::vector<double>> GetWeights() const = 0;
};

class KFace;
class KEdgeDef : public KObject {
public:
    virtual KH<KCurve> ConvertToCurve() const = 0;
};
class KEdge : public KObject {
public:
    virtual KH<KFace> GetFace(int side) const = 0;
    // 1 when the edge runs reversed on that side.
    virtual int GetTraversal(int side) const = 0;
    virtual KH<KEdgeDef> GetEdgeDef() const = 0;
};
class KLoop : public KObject {
public:
    virtual int IsOuter() const = 0;
    virtual KList<KEdge> GetEdgeList() const = 0;
};
class KFace : public KObject {
public:
    // 1 when the face agrees with its surface.
    virtual int GetOrientation() const = 0;
    virtual KH<KSurface> GetSurface() const = 0;
    virtual KList<KLoop> GetLoopList() const = 0;
};
class KFeature : public KObject {
public:
    virtual int GetFeatureType() const = 0;
    virtual KList<KFace> GetFaceList() const = 0;
};
class KModel : public KObject {
public:
    virtual KList<KFeature> GetFeatureList() const = 0;
    virtual double GetAngularTolerance() const = 0;
};
using KMatrix = std::array<std::array<double, 4>, 4>;
class KComponent : public KObject {
public:
    virtual KH<KModel> GetModel() const = 0;
    // Model units per millimetre.
    virtual double GetLengthUnits() const = 0;
    // The placement in its assembly; none for a part.
    virtual std::optional<KMatrix> GetTransform() const = 0;
    virtual std::string GetName() const = 0;
};
class KAssembly : public KComponent {
public:
    // One entry per component; a null entry is a component that is absent.
    virtual KList<KComponent> GetComponentList() const = 0;
};

class KStream : public KObject {
public:
    virtual void DoClose() = 0;
};

class KSession : public KObject {
public:
    // An input stream on the file; null when it cannot be opened.
    virtual KH<KStream> OpenFileStream(const std::string& path) = 0;
    // An output stream; flag 1 for the translator's output, 0 for a log.
    virtual KH<KStream> CreateFileStream(const std::string& path, int flag) = 0;
    virtual KH<KComponent> LoadProEModel(const KH<KStream>& stream) = 0;
    virtual KH<KAssembly> LoadProEAssembly(const KH<KStream>& stream) = 0;
    virtual KH<KModel> LoadModel(const KH<KStream>& stream) = 0;
};
// The session that may change models; assemblies are read through it.
class KWSession : public KSession {
public:
    static KH<KWSession> cast(const KH<KSession>& s) {
        return std::dynamic_pointer_cast<KWSession>(s);
    }
};

class KStrip : public KObject {
public:
    class KVertex {
    public:
        virtual ~KVertex() = default;
        virtual KPoint GetXYZ() const = 0;
    };
    virtual std::vector<KH<KVertex>> GetTriangulationVertexList() const = 0;
    // Three numbers per vertex.
    virtual std::vector<double> GetFaceNormals() const = 0;
};
using KFaceList = std::vector<KH<KFace>>;
class KTriangulator : public KObject {
public:
    virtual void SetAngularTolerance(double tolerance) = 0;
    // The faces as triangle strips; none when the kit does not triangulate.
    virtual KList<KStrip> TriangulateFacesStripwise(const KFaceList& faces) = 0;
};

class KExportOptions : public KObject {
public:
    virtual void SetModelRepresentation(int representation) = 0; // 1 surfaces
    virtual void SetLengthUnitsType(int units) = 0;              // 1 millimetre
    virtual void SetOrganization(const std::string& text) = 0;
    virtual void SetProductId(const std::string& text) = 0;
    virtual void SetSystemId(const std::string& text) = 0;
    virtual void SetSystemVersion(const std::string& text) = 0;
};
class KTranslator : public KObject {
public:
    virtual KH<KExportOptions> CreateExportOptions() = 0;
    virtual void WriteIGES(const KH<KComponent>& part, const KH<KStream>& output,
                           const KH<KExportOptions>& options, const KH<KStream>& log) = 0;
};

// The kit's entries.
class GraniteKit {
public:
    virtual ~GraniteKit() = default;
    virtual KH<KSession> KGetSession() = 0;
    virtual KH<KTranslator> KGetTranslator() = 0;
    virtual KH<KTriangulator> KGetTriangulator() = 0;
};

// The kit the reader uses; null when none is installed (there is none on
// this system unless a host installs one).
GraniteKit* VgGraniteKit();
// Installs (or, with null, removes) the kit; not owned.
void VgSetGraniteKit(GraniteKit* kit);

// The name of a feature type ("none" for a number the kit does not know).
const char* VgFeatureTypeName(int type);

} // namespace granite
