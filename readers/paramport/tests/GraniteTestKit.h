/*
 * Stands in for Granite in the tests: plain records answer the reader's getters, and a kit object
 * hands out a session, a translator and a triangulator. A test fills the kit's map from path to
 * model, installs the kit and calls an entry; the session looks up the opened stream's path and
 * returns the record stored there. Lists are optional vectors, so an absent list and an empty one
 * are different inputs. Streams, export options and the triangulator's tolerance stay reachable
 * through the kit, so a test can check them after the entry returns.
 */
#pragma once
// A Granite kit of the tests' own: models built in the test from plain
// records, served by path, and a translator that writes what it is given.
#include <cmath>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "granite/Granite.h"

namespace granite::testkit {

// A zero vector comes back unchanged, which avoids dividing by its length.
inline KPoint Unit(KPoint p) {
    const double l = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
    return l > 0 ? KPoint{p.x / l, p.y / l, p.z / l} : p;
}

struct TCsys : KCsys {
    KPoint o, x{1, 0, 0}, y{0, 1, 0}, z{0, 0, 1};
    TCsys(KPoint origin, KPoint xAxis, KPoint zAxis) : o(origin), x(xAxis), z(zAxis) {
        // y is z cross x, so the frame is right-handed. It keeps the inputs' lengths: x = (2, 0,
        // 0) and z = (0, 0, 3) give y = (0, 6, 0) until Normalize runs.
        y = {z.y * x.z - z.z * x.y, z.z * x.x - z.x * x.z, z.x * x.y - z.y * x.x};
    }
    void Normalize() override { x = Unit(x), y = Unit(y), z = Unit(z); }
    KPoint GetOrigin() const override { return o; }
    KPoint GetXAxis() const override { return x; }
    KPoint GetYAxis() const override { return y; }
    KPoint GetZAxis() const override { return z; }
};

struct TBspline : KBspline {
    int degree = 1;
    std::vector<double> knots;
    std::vector<KPoint> points;
    std::optional<std::vector<double>> weights;
    int GetCurveType() const override { return kBspline; }
    // Returns null although this already is a B-spline, so a reader has to use the getters of the
    // curve itself.
    KH<KBspline> ConvertToBspline() const override { return nullptr; }
    int GetDegree() const override { return degree; }
    std::vector<double> GetParameters() const override { return knots; }
    std::vector<KPoint> GetPoints() const override { return points; }
    std::optional<std::vector<double>> GetWeights() const override { return weights; }
};
struct TLine : KLine {
    KPoint a, b;
    TLine(KPoint p, KPoint q) : a(p), b(q) {}
    int GetCurveType() const override { return kLine; }
    KH<KBspline> ConvertToBspline() const override { return nullptr; }
    KPoint GetEnd0() const override { return a; }
    KPoint GetEnd1() const override { return b; }
};
struct TArc : KArc {
    // Start and end angle in radians, then the radius; the tests describe a full circle by two
    // equal angles.
    double a0, a1, r;
    KH<KCsys> csys;
    TArc(double s, double e, double radius, KH<KCsys> c) : a0(s), a1(e), r(radius), csys(c) {}
    int GetCurveType() const override { return kArc; }
    KH<KBspline> ConvertToBspline() const override { return nullptr; }
    double GetEnd0() const override { return a0; }
    double GetEnd1() const override { return a1; }
    double GetRadius() const override { return r; }
    KH<KCsys> GetCsys() const override { return csys; }
};
struct TEllipse : KEllipse {
    // c0 is the half axis along the frame's x and c1 the one along its y; the angles are in
    // radians, as for the arc.
    double a0, a1, c0, c1;
    KH<KCsys> csys;
    TEllipse(double s, double e, double major, double minor, KH<KCsys> c)
        : a0(s), a1(e), c0(major), c1(minor), csys(c) {}
    int GetCurveType() const override { return kEllipse; }
    KH<KBspline> ConvertToBspline() const override { return nullptr; }
    double GetEnd0() const override { return a0; }
    double GetEnd1() const override { return a1; }
    double GetC0() const override { return c0; }
    double GetC1() const override { return c1; }
    KH<KCsys> GetCsys() const override { return csys; }
};
// A curve of another type that the kit converts (or, without a B-spline,
// does not).
struct TOtherCurve : KCurve {
    int type;
    KH<KBspline> bspline;
    TOtherCurve(int t, KH<KBspline> b) : type(t), bspline(b) {}
    int GetCurveType() const override { return type; }
    KH<KBspline> ConvertToBspline() const override { return bspline; }
};

struct TEdgeDef : KEdgeDef {
    // The definition exists from the start, but the curve in it is null until a test sets it.
    KH<KCurve> curve;
    KH<KCurve> ConvertToCurve() const override { return curve; }
};
struct TEdge : KEdge {
    // Weak, because a face owns its loops and they own their edges; a shared handle back to the
    // face would keep the ring alive. A face that is gone or was not set reads as null.
    std::weak_ptr<KFace> faces[2];
    int traversal[2] = {0, 0};
    KH<TEdgeDef> def = std::make_shared<TEdgeDef>();
    KH<KFace> GetFace(int side) const override { return faces[side & 1].lock(); }
    int GetTraversal(int side) const override { return traversal[side & 1]; }
    KH<KEdgeDef> GetEdgeDef() const override { return def; }
};
struct TLoop : KLoop {
    int outer = 0, state = kActive;
    // Present but empty; assign std::nullopt to model a loop without a list.
    KList<KEdge> edges = std::vector<KH<KEdge>>{};
    int GetObjState() const override { return state; }
    int IsOuter() const override { return outer; }
    KList<KEdge> GetEdgeList() const override { return edges; }
};

struct TBsplsrf : KBsplsrf {
    int du = 1, dv = 1;
    std::vector<double> ku, kv;
    std::vector<KPoint> points;
    std::optional<std::vector<double>> weights;
    int GetSurfaceType() const override { return kBsplineSurface; }
    // Hands out a copy, so a caller that changes the result leaves the test's surface as it was.
    KH<KBsplsrf> ConvertToBsplsrf() const override { return std::make_shared<TBsplsrf>(*this); }
    int GetUDegree() const override { return du; }
    int GetVDegree() const override { return dv; }
    std::vector<double> GetUParameters() const override { return ku; }
    std::vector<double> GetVParameters() const override { return kv; }
    std::vector<KPoint> GetPoints() const override { return points; }
    std::optional<std::vector<double>> GetWeights() const override { return weights; }
};
struct TPlane : KPlane {
    KH<KCsys> csys;
    explicit TPlane(KH<KCsys> c) : csys(c) {}
    int GetSurfaceType() const override { return kPlane; }
    // No conversion is offered, so a plane has to be read from its frame.
    KH<KBsplsrf> ConvertToBsplsrf() const override { return nullptr; }
    KH<KCsys> GetCsys() const override { return csys; }
};
// A surface of its own type (a cylinder, a torus, ...) the kit converts.
struct TSurface : KSurface {
    int type;
    KH<KBsplsrf> bspline;
    TSurface(int t, KH<KBsplsrf> b) : type(t), bspline(b) {}
    int GetSurfaceType() const override { return type; }
    KH<KBsplsrf> ConvertToBsplsrf() const override { return bspline; }
};
struct TGenericSurface : KGenericSurface {
    int type;
    KH<KBsplsrf> bspline;
    TGenericSurface(int t, KH<KBsplsrf> b) : type(t), bspline(b) {}
    int GetSurfaceType() const override { return type; }
    KH<KBsplsrf> ConvertToBsplsrf() const override { return bspline; }
};

struct TVertex : KStrip::KVertex {
    KPoint p;
    explicit TVertex(KPoint q) : p(q) {}
    KPoint GetXYZ() const override { return p; }
};
struct TStrip : KStrip {
    std::vector<KPoint> vertices;
    // A flat list, x y z for each vertex; left short or empty, it models a strip without usable
    // normals.
    std::vector<double> normals;
    std::vector<KH<KVertex>> GetTriangulationVertexList() const override {
        std::vector<KH<KVertex>> v;
        for (const KPoint& p : vertices)
            v.push_back(std::make_shared<TVertex>(p));
        return v;
    }
    std::vector<double> GetFaceNormals() const override { return normals; }
};

struct TFace : KFace {
    int id = 0, orientation = 1, state = kActive;
    KH<KSurface> surface;
    KList<KLoop> loops = std::vector<KH<KLoop>>{};
    KList<KStrip> strips = std::vector<KH<KStrip>>{};
    int GetObjState() const override { return state; }
    int GetId() const override { return id; }
    int GetOrientation() const override { return orientation; }
    KH<KSurface> GetSurface() const override { return surface; }
    KList<KLoop> GetLoopList() const override { return loops; }
};
struct TFeature : KFeature {
    int type = 917, state = kActive;
    KList<KFace> faces = std::vector<KH<KFace>>{};
    int GetObjState() const override { return state; }
    int GetFeatureType() const override { return type; }
    KList<KFace> GetFaceList() const override { return faces; }
};
struct TModel : KModel {
    KList<KFeature> features = std::vector<KH<KFeature>>{};
    double tolerance = 0.02;
    KList<KFeature> GetFeatureList() const override { return features; }
    double GetAngularTolerance() const override { return tolerance; }
};
// Derives from KAssembly so that one record can serve as a part, a component or a whole assembly.
struct TComponent : KAssembly {
    KH<KModel> model;
    double units = 1.0;
    std::optional<KMatrix> transform;
    std::string name;
    // Absent until set, unlike the lists of the other records, which start empty.
    KList<KComponent> components;
    KH<KModel> GetModel() const override { return model; }
    double GetLengthUnits() const override { return units; }
    std::optional<KMatrix> GetTransform() const override { return transform; }
    std::string GetName() const override { return name; }
    KList<KComponent> GetComponentList() const override { return components; }
};

struct TStream : KStream {
    std::string path;
    bool closed = false;
    explicit TStream(std::string p) : path(std::move(p)) {}
    void DoClose() override { closed = true; }
};

// What the session serves for a path.
struct Served {
    // The load call decides which of the three handles is returned, so a path with just one of
    // them set gives null to the other two calls.
    KH<TComponent> part;     // LoadProEModel
    KH<TComponent> assembly; // LoadProEAssembly
    KH<TModel> neutral;      // LoadModel
    bool throws = false;     // every load throws KXException
};

struct TSession : KWSession {
    // Both point into the TKit that made the session, so the kit has to outlive it.
    std::map<std::string, Served>* files;
    std::vector<KH<TStream>>* streams;
    TSession(std::map<std::string, Served>* f, std::vector<KH<TStream>>* s)
        : files(f), streams(s) {}
    const Served* Find(const KH<KStream>& s) const {
        // A null stream or one of another class finds nothing, as does an unknown path.
        auto* t = dynamic_cast<TStream*>(s.get());
        auto it = t ? files->find(t->path) : files->end();
        // Checked in the lookup, so opening the file still works and the load is what throws.
        if (it != files->end() && it->second.throws)
            throw KXException("the model is damaged");
        return it == files->end() ? nullptr : &it->second;
    }
    KH<KStream> OpenFileStream(const std::string& path) override {
        // Looks in the map, not on the disk: paths such as /m/box.g need no real file.
        if (!files->count(path))
            return nullptr;
        auto s = std::make_shared<TStream>(path);
        streams->push_back(s);
        return s;
    }
    KH<KStream> CreateFileStream(const std::string& path, int) override {
        // Creates or empties a real file and closes it on return, so an export that fails
        // afterwards has something on disk to clean up.
        std::ofstream out(path, std::ios::binary);
        if (!out)
            return nullptr;
        auto s = std::make_shared<TStream>(path);
        streams->push_back(s);
        return s;
    }
    KH<KComponent> LoadProEModel(const KH<KStream>& s) override {
        const Served* f = Find(s);
        return f ? f->part : nullptr;
    }
    KH<KAssembly> LoadProEAssembly(const KH<KStream>& s) override {
        const Served* f = Find(s);
        return f ? f->assembly : nullptr;
    }
    KH<KModel> LoadModel(const KH<KStream>& s) override {
        const Served* f = Find(s);
        return f ? f->neutral : nullptr;
    }
};

struct TTriangulator : KTriangulator {
    double tolerance = 0;
    void SetAngularTolerance(double t) override { tolerance = t; }
    KList<KStrip> TriangulateFacesStripwise(const KFaceList& faces) override {
        // Handles exactly one face per call; an empty or longer list gets no strips, as does a
        // face of another class.
        auto* f = faces.size() == 1 ? dynamic_cast<TFace*>(faces[0].get()) : nullptr;
        return f ? f->strips : std::nullopt;
    }
};

struct TOptions : KExportOptions {
    int representation = 0, units = 0;
    // system and version start with a word of their own, so a test can tell whether their setters
    // were called.
    std::string organization, product, system = "unset", version = "unset";
    void SetModelRepresentation(int r) override { representation = r; }
    void SetLengthUnitsType(int u) override { units = u; }
    void SetOrganization(const std::string& t) override { organization = t; }
    void SetProductId(const std::string& t) override { product = t; }
    void SetSystemId(const std::string& t) override { system = t; }
    void SetSystemVersion(const std::string& t) override { version = t; }
};
// Writes the options and the part's name, one line each, and a log line.
struct TTranslator : KTranslator {
    KH<TOptions> last;
    bool fails = false;
    KH<KExportOptions> CreateExportOptions() override {
        // Keeps the same object the caller fills, so the options can be read after the export.
        return last = std::make_shared<TOptions>();
    }
    void WriteIGES(const KH<KComponent>& part, const KH<KStream>& output,
                   const KH<KExportOptions>& options, const KH<KStream>& log) override {
        // Throws before anything is written; the files the session created stay empty.
        if (fails)
            throw KXException("the translator ran out of room");
        auto* o = static_cast<TOptions*>(options.get());
        // The temporary stream closes at the end of the statement, so the text is written out
        // before WriteIGES returns. The options and both streams must be this kit's own and not
        // null, since the casts are unchecked.
        std::ofstream(static_cast<TStream*>(output.get())->path) << o->organization << "\n"
                                                                 << o->product << "\n"
                                                                 << part->GetName() << "\n";
        std::ofstream(static_cast<TStream*>(log.get())->path) << "1 part written\n";
    }
};

struct TKit : GraniteKit {
    std::map<std::string, Served> files;
    std::vector<KH<TStream>> streams;
    // The kit hands out this same object on each call, so the test can read what the reader left
    // in it.
    KH<TTriangulator> triangulator = std::make_shared<TTriangulator>();
    KH<TTranslator> translator = std::make_shared<TTranslator>();
    int sessions = 0;
    KH<KSession> KGetSession() override {
        ++sessions;
        return std::make_shared<TSession>(&files, &streams);
    }
    KH<KTranslator> KGetTranslator() override { return translator; }
    KH<KTriangulator> KGetTriangulator() override { return triangulator; }
};

// Installs a kit for one scope.
struct Installed {
    explicit Installed(GraniteKit* kit) { VgSetGraniteKit(kit); }
    // Leaves no kit installed rather than the one that was there before, so scopes do not nest.
    ~Installed() { VgSetGraniteKit(nullptr); }
};

} // namespace granite::testkit
