/*
 * Turns a VRML 1.0 node tree into entities of a document. The walk goes depth first: property
 * nodes push themselves on the stacks of a QvState, and shape nodes read those stacks for their
 * points, colour and matrix, so a shape depends on what was walked before it. Worlds named by
 * WWWInline are read on the way, kept by the Converter and walked with the same state. Nodes,
 * faces and worlds passed over for a stated reason are counted in the ConvertReport.
 */
#include "Vrml1Convert.h"

#include <zlib.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <sys/stat.h>
#include <vector>

#include "corvane/VcFile.h"
#include "qvfile/QvNodes.h"
#include "qvfile/QvReader.h"
#include "qvfile/QvState.h"

namespace fs = std::filesystem;

namespace worldscan::detail {

// stat follows links, so a link to a file passes, while a folder, a device or a pipe does not.
// Opening a pipe could otherwise wait for a writer.
bool IsRegularFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool ReadWorldText(const std::string& path, std::string& text, std::string& why) {
    if (!IsRegularFile(path)) {
        why = "the file cannot be opened";
        return false;
    }
    // gzopen also reads files that are not compressed and hands their bytes on unchanged, so plain
    // and gzipped worlds take the same path.
    gzFile f = gzopen(path.c_str(), "rb");
    if (!f) {
        why = "the file cannot be opened";
        return false;
    }
    text.clear();
    char buffer[65536];
    int n;
    // gzread returns 0 at the end and -1 on an error, and the loop stops at both. The test after
    // it tells them apart.
    while ((n = gzread(f, buffer, sizeof buffer)) > 0)
        text.append(buffer, size_t(n));
    int code = Z_OK;
    // Asked before gzclose, after which f is no longer valid. A stream cut off in the middle can
    // end with n at 0, and then the code is the sign of it. On failure, text still holds what was
    // read so far.
    gzerror(f, &code);
    gzclose(f);
    if (n < 0 || (code != Z_OK && code != Z_STREAM_END)) {
        why = "the file cannot be read (a damaged gzip stream)";
        return false;
    }
    return true;
}

namespace {

using namespace qv;

constexpr int kInlineDepth = 16;

class Converter {
public:
    Converter(VcFile& doc, ConvertReport& report, const std::string& path,
              std::function<bool()> stop)
        : doc_(doc), report_(report), guard_(report, false, std::move(stop)) {
        std::error_code ec;
        // Links and ".." are resolved here as they are in Inline, so that the two paths can be
        // compared by their text.
        const fs::path world = fs::weakly_canonical(path, ec);
        folder_ = world.parent_path();
        here_.push_back(folder_);
        // The opened world counts as being walked from the start, so an inline that names it again
        // is refused.
        inlinePath_.insert(world.string());
    }

    // Walking a node goes through here and not straight to Walk. USE can make a node its own
    // descendant, so the guard is asked first, and Leave is called just for a node it let in.
    void Node(const QvNode* n, QvState& state) {
        if (!n || !guard_.Enter(n))
            return;
        Walk(*n, state);
        guard_.Leave(n);
    }

private:
    void Children(const QvNode& n, QvState& state) {
        for (const QvNode* c : static_cast<const QvGroup&>(n).children)
            Node(c, state);
    }

    // Property nodes leave something on a stack, and it holds for the nodes walked later until the
    // enclosing level is popped. Shape nodes read the stacks and push nothing.
    void Walk(const QvNode& n, QvState& state) {
        // Type 0 will do where the node alone is read. Transformation elements need a number of
        // their own, because Accumulated chooses the matrix by it.
        const QvElement e{0, &n};
        switch (n.kind) {
        case QvKind::Group:
            // No new level: what the children push stays in force for the siblings after the
            // group.
            Children(n, state);
            break;
        case QvKind::Separator:
        case QvKind::WWWAnchor:
            state.push();
            Children(n, state);
            state.pop();
            break;
        case QvKind::Switch: {
            const auto& g = static_cast<const QvSwitch&>(n);
            const int which = g.whichChild.value;
            // -3 walks all the children. Otherwise the value is an index from 0, so with two
            // children 0 or 1 picks one, while -1 or 2 walks nothing.
            if (which == -3)
                Children(n, state);
            else if (which >= 0 && which < g.getNumChildren())
                Node(g.getChild(which), state);
            break;
        }
        case QvKind::LevelOfDetail: {
            const auto& g = static_cast<const QvGroup&>(n);
            // The most detailed level stands for the others.
            if (g.getNumChildren() > 0)
                Node(g.getChild(0), state);
            break;
        }
        case QvKind::TransformSeparator: {
            // Saves the transformations alone; a Material set inside stays in force afterwards.
            // With one element on the stack, the push makes it 2, which is the marker; a
            // Translation inside makes it 3, and the resize takes it back to 2. The element of
            // type 6 stays until the enclosing level is popped, and Accumulated passes over it.
            auto& stack = state.stack(QvState::Transformation);
            state.push(QvState::Transformation, {6, &n});
            const size_t marker = stack.size();
            Children(n, state);
            if (stack.size() > marker)
                stack.resize(marker);
            break;
        }
        case QvKind::OrthographicCamera:
            state.push(QvState::Camera, {1, &n});
            break;
        case QvKind::PerspectiveCamera:
            state.push(QvState::Camera, {2, &n});
            break;
        case QvKind::Coordinate3:
            state.push(QvState::Coordinate3, e);
            break;
        case QvKind::DirectionalLight:
            state.push(QvState::Light, {3, &n});
            break;
        case QvKind::PointLight:
            state.push(QvState::Light, {4, &n});
            break;
        case QvKind::SpotLight:
            state.push(QvState::Light, {5, &n});
            break;
        case QvKind::MaterialBinding:
            state.push(QvState::MaterialBinding, e);
            break;
        case QvKind::Material:
            state.push(QvState::Material, e);
            break;
        case QvKind::NormalBinding:
            state.push(QvState::NormalBinding, e);
            break;
        case QvKind::Normal:
            state.push(QvState::Normal, e);
            break;
        case QvKind::ShapeHints:
            state.push(QvState::ShapeHints, e);
            break;
        case QvKind::Texture2:
            state.push(QvState::Texture2, e);
            break;
        case QvKind::Texture2Transform:
            state.push(QvState::Texture2Transformation, e);
            break;
        case QvKind::TextureCoordinate2:
            state.push(QvState::TextureCoordinate2, e);
            break;
        case QvKind::MatrixTransform:
            state.push(QvState::Transformation, {7, &n});
            break;
        case QvKind::Rotation:
            state.push(QvState::Transformation, {8, &n});
            break;
        case QvKind::Scale:
            state.push(QvState::Transformation, {9, &n});
            break;
        case QvKind::Transform:
            state.push(QvState::Transformation, {10, &n});
            break;
        case QvKind::Translation:
            state.push(QvState::Transformation, {11, &n});
            break;
        case QvKind::FontStyle:
            state.push(QvState::FontStyle, e);
            break;
        case QvKind::AsciiText:
            state.push(QvState::AsciiText, e);
            // Text is not converted, but it is counted so that the report shows the gap.
            report_.Skip("AsciiText node");
            break;
        case QvKind::Cube:
        case QvKind::Cone:
        case QvKind::Cylinder:
        case QvKind::Sphere:
            Primitive(n, state);
            break;
        case QvKind::IndexedFaceSet:
            FaceSet(static_cast<const QvIndexedFaceSet&>(n), state);
            break;
        case QvKind::IndexedLineSet:
            LineSet(static_cast<const QvIndexedLineSet&>(n), state);
            break;
        case QvKind::PointSet:
            report_.Skip("PointSet node");
            break;
        case QvKind::WWWInline:
            Inline(static_cast<const QvWWWInline&>(n), state);
            break;
        case QvKind::Info:
        case QvKind::Unknown:
            break;
        }
    }

    // The Transformation stack, innermost first, as one row-vector matrix.
    static VcTMat Accumulated(const QvState& state) {
        // With row vectors the leftmost matrix acts first, so the stack is read from its top. For
        // a Translation by 5 followed by a Scale by 2, the product is scale times translation, and
        // a point at 1 goes to 2 and then to 7.
        VcTMat m;
        const auto& stack = state.stack(QvState::Transformation);
        for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
            const QvNode& n = *it->data;
            switch (it->type) {
            case 7: {
                const auto& v = static_cast<const QvMatrixTransform&>(n).matrix.value;
                VcTMat t;
                // The last row holds the translation, and just its three lengths are scaled by
                // kMm. The upper rows turn and scale and have no unit.
                t.Set(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9], v[10], v[11],
                      v[12] * kMm, v[13] * kMm, v[14] * kMm, v[15]);
                m = m * t;
                break;
            }
            case 8: {
                const auto& r = static_cast<const QvRotation&>(n).rotation.value;
                m = m * Rotation(r[0], r[1], r[2], r[3]);
                break;
            }
            case 9: {
                const auto& s = static_cast<const QvScale&>(n).scaleFactor.value;
                m = m * Scaling(s[0], s[1], s[2]);
                break;
            }
            case 10: {
                const auto& t = static_cast<const QvTransform&>(n);
                // The centre and the translation go in as the file has them, without the factor
                // kMm that the other cases apply here.
                m = m * TransformMatrix(t.center.value.data(), t.rotation.value.data(),
                                        t.scaleFactor.value.data(), t.scaleOrientation.value.data(),
                                        t.translation.value.data());
                break;
            }
            case 11: {
                const auto& t = static_cast<const QvTranslation&>(n).translation.value;
                m = m * Translation(t[0] * kMm, t[1] * kMm, t[2] * kMm);
                break;
            }
            // Reached by the type 6 that TransformSeparator pushes, which adds no matrix.
            default:
                break;
            }
        }
        return m;
    }

    // The defaults are what a shape gets without a Material: mid grey and opaque. A transparency
    // of 1 is fully transparent.
    struct Look {
        float rgb[3] = {0.5f, 0.5f, 0.5f};
        float transparency = 0;
    };

    // The material in force: the diffuse colour a bound first materialIndex
    // names, else the first; grey without a Material.
    static Look Colour(const QvState& state, const QvMFLong* materialIndex) {
        Look look;
        const QvElement* e = state.top(QvState::Material);
        if (!e)
            return look;
        const auto& mat = static_cast<const QvMaterial&>(*e->data);
        size_t pick = 0;
        if (materialIndex && !materialIndex->values.empty()) {
            const QvElement* b = state.top(QvState::MaterialBinding);
            const int binding = b ? static_cast<const QvBinding&>(*b->data).value.value : 0;
            // The index counts just for a binding of PER_FACE or a later value; without a binding
            // node the value is 0. With the colours red and green and a materialIndex of [1, 0], a
            // bound set becomes green as a whole, since one colour serves the entire shape.
            const bool bound = binding >= QvBinding::PER_FACE;
            const int first = materialIndex->values[0];
            if (bound && first >= 0 && size_t(first) < mat.diffuseColor.values.size())
                pick = size_t(first);
        }
        // An empty diffuse list leaves the grey in place.
        if (pick < mat.diffuseColor.values.size())
            for (int k = 0; k < 3; ++k)
                look.rgb[k] = mat.diffuseColor.values[pick][size_t(k)];
        // The first transparency is used whichever colour was picked, held to the range 0 to 1, so
        // 1.5 becomes 1.
        if (!mat.transparency.values.empty())
            look.transparency = std::fmin(1.0f, std::fmax(0.0f, mat.transparency.values[0][0]));
        return look;
    }

    void Primitive(const QvNode& n, const QvState& state) {
        // The mesh gets the matrix before any geometry, so the shape functions below work in the
        // shape's own coordinates.
        Mesh mesh(Accumulated(state));
        const char* name = nullptr;
        switch (n.kind) {
        case QvKind::Cube: {
            const auto& c = static_cast<const QvCube&>(n);
            BoxMesh(c.width[0], c.height[0], c.depth[0], mesh);
            name = "Box";
            break;
        }
        case QvKind::Cone: {
            const auto& c = static_cast<const QvCone&>(n);
            const int parts = c.parts.value;
            ConeMesh(c.bottomRadius[0], c.height[0], parts & QvCone::BOTTOM, parts & QvCone::SIDES,
                     mesh);
            name = "Cone";
            break;
        }
        case QvKind::Cylinder: {
            const auto& c = static_cast<const QvCylinder&>(n);
            const int parts = c.parts.value;
            CylinderMesh(c.radius[0], c.height[0], parts & QvCylinder::BOTTOM,
                         parts & QvCylinder::TOP, parts & QvCylinder::SIDES, mesh);
            name = "Cylinder";
            break;
        }
        // Walk sends four kinds here, so what is left is a Sphere. A further kind added there
        // needs its own case, or this cast would be wrong.
        default:
            SphereMesh(static_cast<const QvSphere&>(n).radius[0], mesh);
            name = "Sphere";
            break;
        }
        const Look look = Colour(state, nullptr);
        AddFacetGroup(doc_, mesh, look.rgb, look.transparency, report_, name);
    }

    // The pointer leads into the Coordinate3 node itself, so it is good for as long as the tree
    // that owns the node. It is null when no Coordinate3 is in force.
    static const std::vector<std::array<float, 3>>* Points(const QvState& state) {
        const QvElement* e = state.top(QvState::Coordinate3);
        return e ? &static_cast<const QvCoordinate3&>(*e->data).point.values : nullptr;
    }

    void FaceSet(const QvIndexedFaceSet& f, const QvState& state) {
        const auto* pts = Points(state);
        if (!pts)
            return;
        // Only an explicit CLOCKWISE turns the faces; UNKNOWN_ORDERING says
        // nothing about them, so they stay as the file has them.
        const QvElement* h = state.top(QvState::ShapeHints);
        const bool ccw = !h || static_cast<const QvShapeHints&>(*h->data).vertexOrdering.value !=
                                   QvShapeHints::CLOCKWISE;
        Mesh mesh(Accumulated(state));
        std::vector<Pt> face;
        bool bad = false;
        int badFaces = 0, flat = 0;
        // Closes the current face. One bad index drops the whole face, since leaving out a corner
        // would change its shape: with four points, [0, 1, 9, -1] adds nothing to the mesh and
        // counts as one bad face. Both face and bad are reset for the next one.
        auto flush = [&] {
            if (bad)
                ++badFaces;
            else if (!FaceMesh(face, ccw, mesh))
                ++flat;
            face.clear();
            bad = false;
        };
        for (const int k : f.coordIndex.values) {
            // -1 ends a face. Other negative numbers count as indices outside the points.
            if (k == -1) {
                flush();
            } else if (k < 0 || size_t(k) >= pts->size()) {
                bad = true;
            } else {
                const auto& p = (*pts)[size_t(k)];
                face.push_back(P(p[0], p[1], p[2]));
            }
        }
        // The last face need not end in -1. After a closing -1 the face is empty and bad is false,
        // so nothing is flushed twice.
        if (!face.empty() || bad)
            flush();
        if (badFaces)
            report_.Skip("IndexedFaceSet face with an index outside its points", badFaces);
        if (flat)
            report_.Skip("IndexedFaceSet face whose corners meet", flat);
        const Look look = Colour(state, &f.materialIndex);
        AddFacetGroup(doc_, mesh, look.rgb, look.transparency, report_, "IndexedFaceSet");
    }

    void LineSet(const QvIndexedLineSet& l, const QvState& state) {
        const auto* pts = Points(state);
        if (!pts)
            return;
        // Starts with one open line because lines.back() needs an element. A -1 opens the next, so
        // [0, 1, -1, 2, 3, -1] gives two lines and an empty one at the end.
        std::vector<std::vector<Pt>> lines(1);
        int bad = 0;
        for (const int k : l.coordIndex.values) {
            if (k == -1)
                lines.emplace_back();
            else if (k < 0 || size_t(k) >= pts->size())
                ++bad;
            else {
                const auto& p = (*pts)[size_t(k)];
                lines.back().push_back(P(p[0], p[1], p[2]));
            }
        }
        if (bad)
            report_.Skip("IndexedLineSet index outside its points", bad);
        const Look look = Colour(state, nullptr);
        AddLineGroup(doc_, lines, ColorRef(look.rgb), Accumulated(state), report_,
                     "IndexedLineSet");
    }

    // Another world, named relative to the file that names it and inside
    // the opened world's folder; read once however often it is named, none
    // that includes itself.
    void Inline(const QvWWWInline& w, QvState& state) {
        const std::string& name = w.name.value;
        if (name.empty())
            return;
        std::error_code ec;
        // The name is taken from the folder of the file being walked: "c.wrl" named in sub/b.wrl
        // means sub/c.wrl. With links resolved, a link that leads elsewhere shows its real place
        // in the test below.
        const fs::path at = fs::weakly_canonical(here_.back() / fs::path(name).relative_path(), ec);
        const std::string key = at.string();
        // Measured from the opened world's folder, however deep the inline is. For the folder /w,
        // /w/sub/c.wrl gives "sub/c.wrl" and passes, while /x/c.wrl gives "../x/c.wrl" and is
        // refused. Absolute names and names with "://" are refused as well.
        const auto rel = at.lexically_relative(folder_);
        if (ec || fs::path(name).is_absolute() || name.find("://") != std::string::npos ||
            rel.empty() || *rel.begin() == "..") {
            report_.Skip("WWWInline outside the world's folder");
            return;
        }
        // The set holds the opened world too, so it has 1 entry at the first inline. The sixteenth
        // level still passes with 16 entries, and the seventeenth is refused.
        if (inlinePath_.count(key) || int(inlinePath_.size()) > kInlineDepth) {
            report_.Skip("WWWInline that includes itself or is nested too deep");
            return;
        }
        auto it = inlines_.find(key);
        if (it == inlines_.end()) {
            auto tree = std::make_unique<QvReadResult>();
            std::string text, why;
            if (ReadWorldText(key, text, why)) {
                *tree = ReadVrml1(std::move(text));
                for (const auto& [kind, count] : tree->passedOver)
                    report_.Skip(kind, count);
            }
            if (!tree->ok)
                report_.Skip("WWWInline world that cannot be read (" + name + ")");
            // Kept even when the reading failed, so a second mention of the same file neither
            // reads nor reports it again.
            it = inlines_.emplace(key, std::move(tree)).first;
        }
        if (!it->second->ok || !it->second->tree.root)
            return;
        // These entries hold just while the world is walked and must be undone in full afterwards.
        // Because the key is erased, the same file may be named again beside this one, though not
        // inside itself.
        inlinePath_.insert(key);
        here_.push_back(at.parent_path());
        // An inlined world keeps its properties to itself.
        state.push();
        // Properties in force around the inline still act on the world inside it; the new level
        // keeps its own from getting out.
        Node(it->second->tree.root, state);
        state.pop();
        here_.pop_back();
        inlinePath_.erase(key);
    }

    VcFile& doc_;
    ConvertReport& report_;
    fs::path folder_;
    std::vector<fs::path> here_; // the folder of the file being walked
    WalkGuard guard_;
    // The files from the opened world down to the one being walked, not all files met so far.
    std::set<std::string> inlinePath_;
    // Owns the inlined trees until the conversion ends. The state and the walk hold plain pointers
    // to their nodes.
    std::map<std::string, std::unique_ptr<QvReadResult>> inlines_;
};

} // namespace

ConvertReport ConvertVrml1Tree(const QvNode* root, const std::string& path, VcFile& doc,
                               std::function<bool()> stop) {
    ConvertReport report;
    // Starts with empty stacks, so a shape that no property precedes gets the grey of Look and no
    // transformation. A null root gives a report with nothing converted.
    QvState state;
    Converter(doc, report, path, std::move(stop)).Node(root, state);
    return report;
}

} // namespace worldscan::detail
