#pragma once
// An Inventor server of the tests' own: bodies, faces, loops and edges of
// plain records, served for the paths the test names.
#include <map>
#include <string>
#include <vector>

#include "apprentice/Apprentice.h"

namespace assemblo::testkit {

using namespace assemblo::detail;

template <class T> struct TList : ICollection<T> {
    std::vector<IH<T>> items;
    bool Count(int& n) override {
        n = int(items.size());
        return true;
    }
    IH<T> Item(int i) override {
        return i >= 1 && i <= int(items.size()) ? items[std::size_t(i - 1)] : nullptr;
    }
};
template <class T> IH<TList<T>> List(std::vector<IH<T>> items) {
    auto l = std::make_shared<TList<T>>();
    l->items = std::move(items);
    return l;
}

struct TColour : IColourSource {
    int r;
    uint8_t g, b;
    TColour(int red, uint8_t green, uint8_t blue) : r(red), g(green), b(blue) {}
    bool GetColor(int& red, uint8_t& green, uint8_t& blue) override {
        red = r, green = g, blue = b;
        return true;
    }
};
struct TVertex : IVertex {
    IPoint p;
    explicit TVertex(IPoint q) : p(q) {}
    bool GetPoint(IPoint& out) override {
        out = p;
        return true;
    }
};
struct TCircle : ICircle {
    IPoint c, n;
    double r;
    TCircle(IPoint centre, IPoint normal, double radius) : c(centre), n(normal), r(radius) {}
    bool GetCircleData(IPoint& centre, IPoint& normal, double& radius) override {
        centre = c, normal = n, radius = r;
        return true;
    }
};
struct TEllipse : IEllipse {
    IPoint c, major, n;
    double ratio;
    TEllipse(IPoint centre, IPoint m, double q, IPoint normal)
        : c(centre), major(m), n(normal), ratio(q) {}
    bool GetEllipseData(IPoint& centre, IPoint& m, double& q, IPoint& normal) override {
        centre = c, m = major, q = ratio, normal = n;
        return true;
    }
};
struct TEdge : IEdge {
    IPoint a, b;
    int type = kLineCurve;
    IH<ICurve> curve;
    bool flag = false;
    bool GetFlag(bool& f) override {
        f = flag;
        return true;
    }
    IH<IVertex> StartVertex() override { return std::make_shared<TVertex>(a); }
    IH<IVertex> StopVertex() override { return std::make_shared<TVertex>(b); }
    bool CurveType(int& t) override {
        t = type;
        return true;
    }
    IH<ICurve> Geometry(int) override { return curve; }
};
struct TEdgeUse : IEdgeUse {
    IH<TEdge> edge;
    bool opposed = false;
    bool GetRead(bool& v) override {
        v = true;
        return true;
    }
    bool IsOpposedToEdge(bool& o) override {
        o = opposed;
        return true;
    }
    IH<IEdge> Edge() override { return edge; }
};
struct TLoop : ILoop {
    bool outer = false;
    IH<TList<IEdgeUse>> uses = List<IEdgeUse>({});
    bool IsOuter(bool& o) override {
        o = outer;
        return true;
    }
    IH<ICollection<IEdgeUse>> EdgeUses() override { return uses; }
    IH<ICollection<IEdge>> Edges() override { return List<IEdge>({}); }
};

struct TPlane : IPlane {
    IPoint root, normal;
    bool GetPlaneData(IPoint& r, IPoint& n) override {
        r = root, n = normal;
        return true;
    }
};
struct TCylinder : ICylinder {
    IPoint base, axis;
    double radius = 1;
    bool GetCylinderData(IPoint& b, IPoint& a, double& r) override {
        b = base, a = axis, r = radius;
        return true;
    }
};
struct TCone : ICone {
    IPoint base, axis;
    double radius = 1, half = 0.5;
    bool flag = true;
    bool GetConeData(IPoint& b, IPoint& a, double& r, double& h, bool& f) override {
        b = base, a = axis, r = radius, h = half, f = flag;
        return true;
    }
};
struct TSphere : ISphere {
    IPoint centre;
    double radius = 1;
    bool GetSphereData(IPoint& c, double& r) override {
        c = centre, r = radius;
        return true;
    }
};
struct TTorus : ITorus {
    IPoint centre, axis;
    double major = 2, minor = 1;
    bool GetTorusData(IPoint& c, IPoint& a, double& M, double& m) override {
        c = centre, a = axis, M = major, m = minor;
        return true;
    }
};
struct TBSplineSurface : IBSplineSurface {
    int ou = 2, ov = 2, nu = 2, nv = 2;
    std::vector<double> poles, ku{0, 0, 1, 1}, kv{0, 0, 1, 1};
    bool GetBSplineInfo(int& a, int& b, int& c, int& d) override {
        a = ou, b = ov, c = nu, d = nv;
        return true;
    }
    bool GetBSplineData(std::vector<double>& p, std::vector<double>& u,
                        std::vector<double>& v) override {
        p = poles, u = ku, v = kv;
        return true;
    }
};

struct TFacets : IFacets {
    std::vector<double> tolerances{0.01}, vertices, normals;
    std::vector<int> indices;
    bool GetExistingFacetTolerances(std::vector<double>& t) override {
        t = tolerances;
        return true;
    }
    bool GetExistingFacets(double, int& vc, std::vector<double>& v, std::vector<double>& n, int& fc,
                           std::vector<int>& i) override {
        vc = int(vertices.size() / 3), v = vertices, n = normals;
        fc = int(indices.size() / 3), i = indices;
        return true;
    }
};

struct TFace : IFace {
    IH<TList<ILoop>> loops = List<ILoop>({});
    int type = kPlaneSurface;
    bool reversed = false;
    IH<ISurface> geometry;
    IH<TFacets> facets;
    IH<ICollection<ILoop>> Loops() override { return loops; }
    bool SurfaceType(int& t) override {
        t = type;
        return true;
    }
    bool IsParamReversed(bool& r) override {
        r = reversed;
        return true;
    }
    IH<ISurface> Geometry(int) override { return geometry; }
    IH<IFacets> Facets() override { return facets; }
};
struct TShell : IShell {
    IH<TList<IFace>> faces = List<IFace>({});
    IH<ICollection<IFace>> Faces() override { return faces; }
};
struct TBody : IBody {
    IH<TList<IShell>> shells = List<IShell>({});
    IH<ICollection<IShell>> Shells() override { return shells; }
};
struct TDefinition : IComponentDefinition {
    IH<TList<IBody>> bodies = List<IBody>({});
    IH<TList<IOccurrence>> occurrences = List<IOccurrence>({});
    IH<IColourSource> colour;
    IH<ICollection<IBody>> SurfaceBodies() override { return bodies; }
    IH<ICollection<IOccurrence>> Occurrences() override { return occurrences; }
    IH<IColourSource> ColourSource() override { return colour; }
};
struct TOccurrence : IOccurrence {
    std::string name;
    IH<TDefinition> definition = std::make_shared<TDefinition>();
    IH<TList<IOccurrence>> subs = List<IOccurrence>({});
    IH<TList<IBody>> bodies = List<IBody>({});
    bool Name(std::string& n) override {
        n = name;
        return true;
    }
    IH<IComponentDefinition> Definition() override { return definition; }
    IH<ICollection<IOccurrence>> SubOccurrences() override { return subs; }
    IH<ICollection<IBody>> SurfaceBodies() override { return bodies; }
};
struct TDocument : IDocument {
    bool migrate = false;
    IH<TList<IComponentDefinition>> definitions = List<IComponentDefinition>({});
    IH<IColourSource> colour;
    bool NeedsMigrating(bool& v) override {
        v = migrate;
        return true;
    }
    IH<ICollection<IComponentDefinition>> ComponentDefinitions() override { return definitions; }
    IH<IColourSource> ColourSource() override { return colour; }
};

struct TServer : IApprenticeServer {
    std::map<std::string, IH<TDocument>>* files;
    double mm;
    IH<TDocument> open;
    int* closes;
    TServer(std::map<std::string, IH<TDocument>>* f, double unit, int* c)
        : files(f), mm(unit), closes(c) {}
    IH<IDocument> Open(const std::string& path) override {
        auto it = files->find(path);
        open = it == files->end() ? nullptr : it->second;
        return open;
    }
    IH<IDocument> Document() override { return open; }
    void Close() override { ++*closes; }
    double MillimetresPerUnit() override { return mm; }
};

struct TSheet : ISheet {
    std::vector<std::string>* exported;
    explicit TSheet(std::vector<std::string>* e) : exported(e) {}
    bool GetInt(int& v) override {
        v = 1;
        return true;
    }
    bool ExportAs(const std::string& format, const std::string& path) override {
        exported->push_back(format + " " + path);
        return true;
    }
};
struct TDrawing : IDrawing {
    IH<TList<ISheet>> sheets = List<ISheet>({});
    IH<ICollection<ISheet>> Sheets() override { return sheets; }
};
struct TDrawingServer : IDrawingServer {
    std::map<std::string, IH<TDrawing>>* drawings;
    explicit TDrawingServer(std::map<std::string, IH<TDrawing>>* d) : drawings(d) {}
    IH<IDrawing> Open(const std::string& path) override {
        auto it = drawings->find(path);
        return it == drawings->end() ? nullptr : it->second;
    }
};

struct TKit : InventorKit {
    std::map<std::string, IH<TDocument>> files;
    std::map<std::string, IH<TDrawing>> drawings;
    double mm = 10.0; // centimetres, as the server keeps them
    int closes = 0;
    IH<IApprenticeServer> CreateServer(const std::string& id) override {
        return id == "Inventor.ApprenticeServer" ? std::make_shared<TServer>(&files, mm, &closes)
                                                 : nullptr;
    }
    IH<IDrawingServer> CreateDrawingServer(const std::string&) override {
        return std::make_shared<TDrawingServer>(&drawings);
    }
};

struct Installed {
    explicit Installed(InventorKit* kit) { VgSetInventorKit(kit); }
    ~Installed() { VgSetInventorKit(nullptr); }
};

} // namespace assemblo::testkit
