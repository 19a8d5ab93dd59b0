#pragma once
// The seam to the Inventor Apprentice Server, the automation server that
// opens Inventor parts, assemblies and drawings and answers for their
// bodies, faces, loops, edges, geometry and facets. The server is not part
// of this system: its objects stand here with the members the reader
// reads, and an implementation of InventorKit places a real server (or an
// adapter over its dispatch interfaces) under the reader. Without one, no
// Inventor file can be opened.
//
// A member that fails hands back null (objects) or false (values); the
// reader then ends the load. Collections count from 1. Lengths are in the
// server's unit (MillimetresPerUnit converts), angles radians.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace assemblo::detail {

template <class T> using IH = std::shared_ptr<T>;
using IPoint = std::array<double, 3>;

template <class T> class ICollection {
public:
    virtual ~ICollection() = default;
    virtual bool Count(int& n) = 0;
    virtual IH<T> Item(int index) = 0; // from 1
};

// Face and curve types as the server numbers them.
inline constexpr int kPlaneSurface = 5890;
inline constexpr int kCylinderSurface = 5891;
inline constexpr int kConeSurface = 5893;
inline constexpr int kTorusSurface = 5895;
inline constexpr int kSphereSurface = 5896;
inline constexpr int kBSplineSurface = 5897;
inline constexpr int kLineCurve = 5122;
inline constexpr int kCircleCurve = 5124;
inline constexpr int kEllipseCurve = 5126;
inline constexpr int kBSplineCurve = 5128;

class IColourSource {
public:
    virtual ~IColourSource() = default;
    virtual bool GetColor(int& red, uint8_t& green, uint8_t& blue) = 0;
};

class IVertex {
public:
    virtual ~IVertex() = default;
    virtual bool GetPoint(IPoint& p) = 0;
};

// Curve geometry, one class per curve type.
class ICurve {
public:
    virtual ~ICurve() = default;
};
class ICircle : public ICurve {
public:
    virtual bool GetCircleData(IPoint& centre, IPoint& normal, double& radius) = 0;
};
class IEllipse : public ICurve {
public:
    virtual bool GetEllipseData(IPoint& centre, IPoint& majorAxis, double& ratio,
                                IPoint& normal) = 0;
};
class IBSplineCurve : public ICurve {
public:
    virtual bool GetBSplineInfo(int& order, int& poleCount) = 0;
    virtual bool GetBSplineData(std::vector<double>& poles, std::vector<double>& knots) = 0;
};

class IEdge {
public:
    virtual ~IEdge() = default;
    // True: the curve is never reversed.
    virtual bool GetFlag(bool& flag) = 0;
    virtual IH<IVertex> StartVertex() = 0;
    virtual IH<IVertex> StopVertex() = 0;
    virtual bool CurveType(int& type) = 0;
    virtual IH<ICurve> Geometry(int type) = 0; // null for the line
};
class IEdgeUse {
public:
    virtual ~IEdgeUse() = default;
    virtual bool GetRead(bool& value) = 0;
    virtual bool IsOpposedToEdge(bool& opposed) = 0;
    virtual IH<IEdge> Edge() = 0;
};
class ILoop {
public:
    virtual ~ILoop() = default;
    virtual bool IsOuter(bool& outer) = 0;
    virtual IH<ICollection<IEdgeUse>> EdgeUses() = 0;
    virtual IH<ICollection<IEdge>> Edges() = 0;
};

// Surface geometry, one class per face type.
class ISurface {
public:
    virtual ~ISurface() = default;
};
class IPlane : public ISurface {
public:
    virtual bool GetPlaneData(IPoint& root, IPoint& normal) = 0;
};
class ICylinder : public ISurface {
public:
    virtual bool GetCylinderData(IPoint& base, IPoint& axis, double& radius) = 0;
};
class ICone : public ISurface {
public:
    // flag false: the axis points the other way.
    virtual bool GetConeData(IPoint& base, IPoint& axis, double& radius, double& halfAngle,
                             bool& flag) = 0;
};
class ISphere : public ISurface {
public:
    virtual bool GetSphereData(IPoint& centre, double& radius) = 0;
};
class ITorus : public ISurface {
public:
    virtual bool GetTorusData(IPoint& centre, IPoint& axis, double& major, double& minor) = 0;
};
class IBSplineSurface : public ISurface {
public:
    virtual bool GetBSplineInfo(int& orderU, int& orderV, int& polesU, int& polesV) = 0;
    // Poles three numbers each, rows (v) outer and columns (u) inner.
    virtual bool GetBSplineData(std::vector<double>& poles, std::vector<double>& knotsU,
                                std::vector<double>& knotsV) = 0;
};

// The facets the server keeps for a face.
class IFacets {
public:
    virtual ~IFacets() = default;
    virtual bool GetExistingFacetTolerances(std::vector<double>& tolerances) = 0;
    // Vertices and normals three numbers each, three vertex indices (from 0)
    // per facet.
    virtual bool GetExistingFacets(double tolerance, int& vertexCount,
                                   std::vector<double>& vertices, std::vector<double>& normals,
                                   int& facetCount, std::vector<int>& indices) = 0;
};

class IFace {
public:
    virtual ~IFace() = default;
    virtual IH<ICollection<ILoop>> Loops() = 0;
    virtual bool SurfaceType(int& type) = 0;
    virtual bool IsParamReversed(bool& reversed) = 0;
    virtual IH<ISurface> Geometry(int type) = 0;
    // Null when the face offers no facets.
    virtual IH<IFacets> Facets() = 0;
};
class IShell {
public:
    virtual ~IShell() = default;
    virtual IH<ICollection<IFace>> Faces() = 0;
};
class IBody {
public:
    virtual ~IBody() = default;
    virtual IH<ICollection<IShell>> Shells() = 0;
};

class IOccurrence;
class IComponentDefinition {
public:
    virtual ~IComponentDefinition() = default;
    virtual IH<ICollection<IBody>> SurfaceBodies() = 0;
    virtual IH<ICollection<IOccurrence>> Occurrences() = 0;
    virtual IH<IColourSource> ColourSource() = 0;
};
class IOccurrence {
public:
    virtual ~IOccurrence() = default;
    virtual bool Name(std::string& name) = 0;
    virtual IH<IComponentDefinition> Definition() = 0;
    virtual IH<ICollection<IOccurrence>> SubOccurrences() = 0;
    virtual IH<ICollection<IBody>> SurfaceBodies() = 0;
};
class IDocument {
public:
    virtual ~IDocument() = default;
    // True ends an assembly load.
    virtual bool NeedsMigrating(bool& value) = 0;
    virtual IH<ICollection<IComponentDefinition>> ComponentDefinitions() = 0;
    virtual IH<IColourSource> ColourSource() = 0;
};

class IApprenticeServer {
public:
    virtual ~IApprenticeServer() = default;
    // Null when the file cannot be opened.
    virtual IH<IDocument> Open(const std::string& path) = 0;
    // The opened document as parts are read.
    virtual IH<IDocument> Document() = 0;
    // Called once a part has been read.
    virtual void Close() = 0;
    // The length of the server's unit in millimetres.
    virtual double MillimetresPerUnit() = 0;
};

// Drawings: sheets exported as DWF files.
class ISheet {
public:
    virtual ~ISheet() = default;
    virtual bool GetInt(int& value) = 0;
    virtual bool ExportAs(const std::string& format, const std::string& path) = 0;
};
class IDrawing {
public:
    virtual ~IDrawing() = default;
    virtual IH<ICollection<ISheet>> Sheets() = 0;
};
class IDrawingServer {
public:
    virtual ~IDrawingServer() = default;
    virtual IH<IDrawing> Open(const std::string& path) = 0;
};

class InventorKit {
public:
    virtual ~InventorKit() = default;
    // The server of that ProgID ("Inventor.ApprenticeServer"); null when it
    // cannot be created.
    virtual IH<IApprenticeServer> CreateServer(const std::string& progId) = 0;
    virtual IH<IDrawingServer> CreateDrawingServer(const std::string& progId) = 0;
};

// The kit the reader uses; null when none is installed (there is none on
// this system unless a host installs one).
InventorKit* VgInventorKit();
// Installs (or, with null, removes) the kit; not owned.
void VgSetInventorKit(InventorKit* kit);

} // namespace assemblo::detail
