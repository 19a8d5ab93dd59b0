/*
 * Turns a parsed drawing into document entities in two passes: symbol definitions are first built
 * into named blocks, then the records of the entity section are drawn through their views.
 * Building a block can recurse into another block it places; a state per definition stops cycles,
 * and entity counts bound the growth. A record's data becomes an entity in sheet coordinates,
 * which is tested against its view's window and then handed to the document or counted as outside.
 * One attribute object is shared by both passes and carries over from record to record, so their
 * order matters.
 */
#include "IdeasDrawingTranslator.h"

#include <cmath>
#include <map>
#include <memory>
#include <unordered_map>

#include "IdeasDimensions.h"
#include "IdeasShared.h"
#include "corvane/VcGL.h"
#include "corvane/VcString.h"
#include "dvplatform/DvStack.h"
#include "flatwork/FwSpline.h"
#include "flatwork/VcArc.h"
#include "flatwork/VcEllipse.h"
#include "flatwork/VcLine.h"
#include "flatwork/VcPnt.h"
#include "flatwork/VcSpline.h"
#include "flatwork/VcSymbol.h"
#include "flatwork/VcText.h"
#include "ideasfile/IdeasText.h"

namespace ravelport::detail {

namespace {

const char* KindName(int kind, bool plural) {
    static const char* const one[] = {"record", "point",           "line", "arc",      "ellipse",
                                      "spline", "symbol instance", "text", "dimension"};
    static const char* const many[] = {
        "records", "points",           "lines", "arcs",      "ellipses",
        "splines", "symbol instances", "texts", "dimensions"};
    // A kind outside 0 to 8 falls back to the plain "record", so the tables are not read past
    // their ends.
    const int k = kind >= 0 && kind <= 8 ? kind : 0;
    return plural ? many[k] : one[k];
}

// Counts by record kind, told as "3 lines, 1 text".
class Tally {
public:
    void Add(int kind) {
        ++counts_[kind];
        ++total_;
    }
    int Total() const { return total_; }
    std::string Text() const {
        std::string out;
        // The map is sorted by kind number, so the order of the text does not depend on the order
        // of the records.
        for (const auto& [kind, n] : counts_)
            out += (out.empty() ? "" : ", ") + std::to_string(n) + " " + KindName(kind, n != 1);
        return out;
    }

private:
    std::map<int, int> counts_;
    int total_ = 0;
};

// Infinities count as bad here as well as NaN; the callers use it before any coordinate reaches an
// entity.
bool Finite(std::initializer_list<double> values) {
    for (double v : values)
        if (!std::isfinite(v))
            return false;
    return true;
}

// (a b c; d e f) times (g h i; j k l), both as 3 by 3 with a row (0 0 1).
void Multiply(const double a[6], const double b[6], double out[6]) {
    // The product is gathered in a local array first, so out may be the same array as a or b.
    const double r[6] = {a[0] * b[0] + a[1] * b[3],        a[0] * b[1] + a[1] * b[4],
                         a[0] * b[2] + a[1] * b[5] + a[2], a[3] * b[0] + a[4] * b[3],
                         a[3] * b[1] + a[4] * b[4],        a[3] * b[2] + a[4] * b[5] + a[5]};
    for (int i = 0; i < 6; ++i)
        out[i] = r[i];
}

// Widens the six numbers to the 3 by 3 form that VcGroup2D and VcSymbol::Move are given here.
void ToMatrix(const double m[6], double out[3][3]) {
    const double rows[3][3] = {{m[0], m[1], m[2]}, {m[3], m[4], m[5]}, {0, 0, 1}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            out[r][c] = rows[r][c];
}

// Deepest nesting of symbols in symbols that is followed.
constexpr int kMaxNesting = 64;
// Copies of symbols in symbols multiply: a few definitions that each place
// the one before twice would fill the memory. A symbol holds at most this
// many entities, nested copies counted whole, and the drawing's instances
// together at most kMaxPlacedEntities.
constexpr double kMaxSymbolEntities = 5e4;
// The counts are doubles, so adding them up cannot overflow the way an int sum could.
constexpr double kMaxPlacedEntities = 5e6;

// One load's working state. It keeps references to the drawing and the document, so both must
// outlive it, and the counters and blocks are not reset, so one object serves one Run.
class DrawingTranslator {
public:
    DrawingTranslator(const IdeasDrawing& d, VcIDEAS& doc, VcGL* gl)
        : d_(d), doc_(doc), gl_(gl), state_(d.definitions.size(), 0) {}

    IdeasDrawingTranslation Run() {
        IdeasDrawingTranslation t;
        t.messages = d_.problems;
        Progress(20);
        const std::size_t count = d_.definitions.size();
        for (std::size_t g = 1; g < count; ++g) {
            // Blocks come before the entity section because an instance there looks its symbol up
            // by name and does not build it. A definition already made through a nested placement
            // has state 2 and is passed over.
            if (SymbolKind(d_.definitions[g].kind) && state_[g] == 0)
                BuildSymbol(int(g), 0);
            // This pass covers 20 to 80 of the progress bar: with 5 table slots, slot 2 reports 20
            // + 60 * 2 / 4 = 50.
            Progress(int(20 + 60 * g / (count > 1 ? count - 1 : 1)));
        }
        Progress(90);
        for (const IdeasRecord& r : d_.records)
            Entity(r);
        // The document's box is taken once its entities are in.
        doc_.SetMBox();
        // Problems of single records go after those of the parser and before the summed counts
        // below.
        for (std::string& m : messages_)
            t.messages.push_back(std::move(m));
        if (noView_.Total())
            t.messages.push_back(std::to_string(noView_.Total()) +
                                 " records belong to no view and are not drawn: " + noView_.Text());
        if (undescribed_.Total())
            t.messages.push_back(std::to_string(undescribed_.Total()) +
                                 " records name a view that is not drawn (one the file does "
                                 "not describe, or one numbered 64 or higher) and are left "
                                 "out: " +
                                 undescribed_.Text());
        if (outside_.Total())
            t.messages.push_back(std::to_string(outside_.Total()) +
                                 " entities lie outside their view's window and are not "
                                 "drawn: " +
                                 outside_.Text());
        // Counts entities kept in the document, so a drawing whose entities all miss their windows
        // is NothingMade even though its symbols were built.
        t.result = made_ > 0 ? VdReadResult::Made : VdReadResult::NothingMade;
        return t;
    }

private:
    // A finished symbol as placements find it. Blocks are moved when the vector grows, but the
    // symbol itself stays at its address.
    struct Block {
        std::string name;
        std::unique_ptr<VcGroup2D> keeper; // holds the symbol while the load runs
        VcSymbol* symbol = nullptr;
        double weight = 0; // entities, nested copies counted whole
    };

    // The first block of that name.
    Block* FindBlock(const std::string& name) {
        // The pointer returned goes into blocks_, which BuildSymbol extends, so it must not be
        // held across a call that may build a symbol.
        const auto it = byName_.find(name);
        return it == byName_.end() ? nullptr : &blocks_[it->second];
    }

    void Progress(int step) {
        if (gl_)
            gl_->PrintOnProgressDlg(1, step, 100, 1, 1);
    }

    // Tells which definitions become blocks. In the ASCII form just those with a member list do;
    // the binary form adds those known by name or by number.
    bool SymbolKind(int kind) const {
        if (d_.form == IdeasForm::Ascii)
            return kind == kDefWithMembers;
        return kind == kDefByName || kind == kDefByNumber || kind == kDefWithMembers;
    }

    // Also null while the symbol is still being built, because its name is entered at the end of
    // BuildSymbol; Nested relies on this to notice cycles.
    VcSymbol* FindSymbol(const std::string& name) {
        const Block* b = FindBlock(name);
        return b ? b->symbol : nullptr;
    }

    // The text in `what` is a clause that must read well before "; it is left out", such as "its
    // knots do not rise".
    void Problem(const IdeasRecord& r, const std::string& what) {
        messages_.push_back(std::string(KindName(r.Kind(), false)) + " " + std::to_string(r.id) +
                            " (" + d_.Where(r.where) + "): " + what + "; it is left out");
    }

    // The placement of a record's view; a member without a view of the
    // file's stands as it is.
    static IdeasPlacement Placement(const IdeasView* view) {
        IdeasPlacement p;
        if (view) {
            // Uniform scale, then shift: with scale 2 and tx 10, x = 3 lands at 2 * 3 + 10 = 16. A
            // view does not turn anything, so angles of its records need no change.
            const double m[6] = {view->scale, 0, view->tx, 0, view->scale, view->ty};
            for (int i = 0; i < 6; ++i)
                p.m[i] = m[i];
            p.scale = view->scale;
        }
        return p;
    }

    // An instance's own placement: moved to (x, y), turned, scaled and
    // mirrored, in the coordinates of its view.
    bool InstanceMatrix(const IdeasRecord& r, const IdeasInstanceData& in, double out[6]) {
        if (!Finite({in.x, in.y, in.angle, in.scale})) {
            Problem(r, "its placement is no number");
            return false;
        }
        // The file's angle is in degrees.
        const double a = in.angle * 3.141592653589793 / 180.0;
        const double c = std::cos(a) * in.scale, s = std::sin(a) * in.scale;
        const double turn[6] = {c, -s, in.x, s, c, in.y};
        double mirror[6] = {1, 0, 0, 0, 1, 0};
        // Code 3 would reflect about a line through the origin twice: no mirror.
        if (in.mirror == 1)
            IdeasMirrorMatrix(VcPoint2D(0, 0), VcPoint2D(1, 0), mirror);
        else if (in.mirror == 2)
            IdeasMirrorMatrix(VcPoint2D(0, 0), VcPoint2D(0, 1), mirror);
        // The right-hand matrix acts first: mirror, then turn and scale, then the move to (x, y).
        // With mirror 1, angle 90, scale 2 and position (10, 0), the point (1, 1) becomes (1, -1)
        // and then (12, 2).
        Multiply(turn, mirror, out);
        return true;
    }

    // The definition an instance places, or null with the problem told.
    const IdeasDefinition* Placed(const IdeasRecord& r, int k) {
        // The negative test has to precede the cast, which would turn -1 into a huge index. A slot
        // of kind 0 is an entry of the table that holds no definition.
        if (k < 0 || std::size_t(k) >= d_.definitions.size() || d_.definitions[k].kind == 0) {
            Problem(r,
                    "it places definition " + std::to_string(k) + ", which the file does not hold");
            return nullptr;
        }
        return &d_.definitions[std::size_t(k)];
    }

    // ---- entities of the plain records ----

    std::unique_ptr<Vc2DEntity> Spline(const IdeasRecord& r, const IdeasSplineData& s,
                                       const IdeasPlacement& p) {
        // Control points are stored flat as x, y, weight, so 12 numbers are 4 points.
        const int n = int(s.points.size() / 3);
        if (n < s.order) {
            Problem(r, "its order " + std::to_string(s.order) + " exceeds its " +
                           std::to_string(n) + " control points");
            return nullptr;
        }
        // Equal neighbours are allowed, as repeated knots are normal in a spline; a falling or
        // non-finite knot refuses the curve.
        for (std::size_t i = 0; i < s.knots.size(); ++i)
            if (!std::isfinite(s.knots[i]) || (i > 0 && s.knots[i] < s.knots[i - 1])) {
                Problem(r, "its knots do not rise");
                return nullptr;
            }
        // Weights must be above zero, since a point is recovered by dividing by its weight.
        for (std::size_t i = 0; i < s.points.size(); i += 3)
            if (!Finite({s.points[i], s.points[i + 1], s.points[i + 2]}) ||
                !(s.points[i + 2] > 0.0)) {
                Problem(r, "a control point is no number or has no weight");
                return nullptr;
            }
        VS_SPLINE* curve = VgNewCurve(s.order, n);
        if (!curve)
            return nullptr;
        for (std::size_t i = 0; i < s.knots.size(); ++i)
            curve->knots[i] = s.knots[i];
        for (int i = 0; i < n; ++i) {
            const double x = s.points[3 * i], y = s.points[3 * i + 1], w = s.points[3 * i + 2];
            VcPoint2D h;
            if (s.rational && d_.form == IdeasForm::Binary) {
                // Binary drawings keep rational points weighted: the view
                // moves them as they stand.
                h = IdeasTransformPoint(p.m, VcPoint2D(x, y), w);
            } else {
                // Here the point is plain, so it is moved first and weighted afterwards.
                h = p.Place(x, y) * w;
            }
            // The curve takes (x * w, y * w, w). A binary point stored as (6, 8) with weight 2
            // stands for (3, 4); a shift of 10 in x gives 6 + 10 * 2 = 26, which is 13 after
            // division, the same as moving first.
            curve->ctrlPts[3 * i] = h.x;
            curve->ctrlPts[3 * i + 1] = h.y;
            curve->ctrlPts[3 * i + 2] = w;
        }
        return std::make_unique<VcSpline>(curve);
    }

    // Refuses what cannot be placed or sized; the colour set below stays in attr_ even then, and a
    // following instance picks it up.
    std::unique_ptr<Vc2DEntity> Text(const IdeasRecord& r, const IdeasTextData& t,
                                     const IdeasPlacement& p) {
        // Every text takes its own colour, whatever its length.
        attr_.Set(false, r.colour, 0);
        if (!t.placed) {
            Problem(r, "texts of this file version carry no position");
            return nullptr;
        }
        std::string text;
        // Length 0 gives an empty text that is still drawn, a negative length takes the text
        // whole, and a positive one cuts it: length 5 of "ABCDEFG" leaves "ABCDE".
        if (t.length != 0) {
            text = t.text;
            if (t.length > 0 && std::size_t(t.length) < text.size())
                text.resize(std::size_t(t.length));
            // Decoding works on the bytes already cut to length and precedes the font mapping.
            // Unlike a text of length 0, one that is empty after decoding is refused.
            if (t.font == 101 || t.font == 110) {
                int flag = 0;
                IdeasDecodeDoubleByte(text, &flag);
                if (text.empty()) {
                    Problem(r, "its text is empty");
                    return nullptr;
                }
            }
            IdeasMapFontChars(text, t.font);
        }
        // The height goes to sheet units by the view's scale. Requiring h above zero also keeps
        // the division by t.height below from being one by zero.
        const double h = t.height * p.scale;
        if (!Finite({t.x, t.y, t.width, t.angle, t.slant}) || !(h > 0.0) || !std::isfinite(h)) {
            Problem(r, "its position or size is no number");
            return nullptr;
        }
        VS_TEXT v;
        v.text = text.c_str();
        v.startPoint.Set(0, 0);
        v.insertPoint = p.Place(t.x, t.y);
        v.height = h;
        // A ratio of two unscaled sizes, so the view's scale drops out: width 3 and height 4 at
        // scale 2 give height 8 and factor 0.75.
        v.widthFactor = t.width / t.height;
        v.angle = t.angle;
        v.slant = t.slant;
        // Codes outside 1 to 9 fall back to 1.
        v.adjust = short(t.adjust >= 1 && t.adjust <= 9 ? t.adjust : 1);
        v.dbcsFont = 0;
        v.sbcsFont = 1;
        v.backward = 0;
        return std::make_unique<VcText>(v);
    }

    // The entities of a record that is no instance (a leader's note first),
    // or none with the problem told. Legs of angular dimensions are looked
    // for among the entities of `container`.
    std::vector<std::unique_ptr<Vc2DEntity>> Make(const IdeasRecord& r, const IdeasPlacement& p,
                                                  VcList* container) {
        std::vector<std::unique_ptr<Vc2DEntity>> out;
        std::unique_ptr<Vc2DEntity> e;
        const int kind = r.Kind();
        // Texts set their attributes in Text, and for dimensions both callers set them before
        // calling, since a dimension's colour counts even if nothing is made of it.
        if (kind != kIdeasText && kind != kIdeasDimension)
            attr_.Set(true, r.colour, r.style);
        // The reason told when no entity results; set to null for splines and texts, which report
        // their own, so that a problem is not told twice.
        const char* bad = "its geometry is no number";
        if (const auto* pt = std::get_if<IdeasPointData>(&r.data)) {
            if (Finite({pt->x, pt->y}))
                e = std::make_unique<VcPnt>(p.Place(pt->x, pt->y), 0);
        } else if (const auto* l = std::get_if<IdeasLineData>(&r.data)) {
            if (Finite({l->x1, l->y1, l->x2, l->y2}))
                e = std::make_unique<VcLine>(p.Place(l->x1, l->y1), p.Place(l->x2, l->y2));
        } else if (const auto* a = std::get_if<IdeasArcData>(&r.data)) {
            const double radius = a->radius * p.scale;
            if (Finite({a->cx, a->cy, a->start, a->sweep, radius}) && radius > 0.0) {
                // A sweep within 0.001 of 360 makes a type 3 arc, anything else type 2. The end
                // angle is start plus sweep: 30 with a sweep of 90 ends at 120.
                const short type = std::fabs(a->sweep - 360.0) < 0.001 ? 3 : 2;
                e = std::make_unique<VcArc>(type, p.Place(a->cx, a->cy), radius, a->start,
                                            a->start + a->sweep);
            }
        } else if (const auto* el = std::get_if<IdeasEllipseData>(&r.data)) {
            // Both axes take the same scale, so the ellipse keeps its shape and its angles pass
            // through unchanged.
            const double major = el->major * p.scale, minor = el->minor * p.scale;
            if (Finite({el->cx, el->cy, el->rotation, el->start, el->sweep, major, minor}) &&
                major > 0.0 && minor > 0.0)
                e = std::make_unique<VcEllipse>(p.Place(el->cx, el->cy), el->rotation, major, minor,
                                                el->start, el->start + el->sweep);
        } else if (const auto* s = std::get_if<IdeasSplineData>(&r.data)) {
            e = Spline(r, *s, p);
            bad = nullptr;
        } else if (const auto* t = std::get_if<IdeasTextData>(&r.data)) {
            e = Text(r, *t, p);
            bad = nullptr;
        } else if (const auto* dim = std::get_if<IdeasDimensionData>(&r.data)) {
            // Legs are searched among entities already in the container, so an angular dimension
            // can find just the lines whose records came before it.
            IdeasDimensionMade made = MakeIdeasDimension(*dim, p, container, attr_.attrib);
            if (!made.dimension) {
                Problem(r, made.problem);
                return out;
            }
            if (made.note)
                out.push_back(std::move(made.note));
            out.push_back(std::move(made.dimension));
            return out;
        }
        if (!e) {
            if (bad)
                Problem(r, bad);
            return out;
        }
        e->SetAttrib(attr_.attrib);
        out.push_back(std::move(e));
        return out;
    }

    // ---- symbols ----

    void BuildSymbol(int index, int depth) {
        // Builds one block and registers it under its name. It may run inside another BuildSymbol
        // through Nested, so what belongs to the symbol in progress is saved and restored around
        // it.
        const IdeasDefinition& def = d_.definitions[std::size_t(index)];
        // Marked before the members are read, so a member that leads back to this definition is
        // seen as a cycle and not built again.
        state_[std::size_t(index)] = 1;
        auto* symbol = new VcSymbol();
        Block block;
        // An unnamed definition takes its table index as name: slot 7 becomes "7", the text
        // Instance looks up for a definition known by number.
        block.name = def.name.empty() ? std::to_string(index) : def.name;
        symbol->SetName(block.name.c_str());
        double identity[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
        block.keeper = std::make_unique<VcGroup2D>(9, block.name.c_str(), symbol, identity);
        block.symbol = symbol;
        int missing = 0;
        // The count of the enclosing symbol, put back when this one is done; without it a nested
        // build would wipe what its owner had gathered.
        const double outer = weight_;
        weight_ = 0;
        for (double member : def.members) {
            // Record numbers arrive as doubles. The range test comes before the cast, because
            // converting a double that does not fit an int is undefined.
            const IdeasRecord* r =
                std::isfinite(member) && std::fabs(member) < 2e9 ? d_.Record(int(member)) : nullptr;
            if (!r) {
                ++missing;
                continue;
            }
            // Negative types above -51 are members drawn through their symbol; from -51 down they
            // are passed over without a message.
            if (r->type <= -51)
                continue;
            if (r->Kind() == kIdeasDimension)
                attr_.Set(false, r->colour, 0);
            // Instances branch off here because Make has no case for them.
            if (const auto* in = std::get_if<IdeasInstanceData>(&r->data)) {
                Nested(*symbol, block.name, *r, *in, depth);
                continue;
            }
            // Members are placed by their own view, or as they stand without one, and angular legs
            // are sought within this symbol alone. The window of the view is not tested for
            // members.
            for (auto& e : Make(*r, Placement(d_.View(r->view)), symbol->GetList())) {
                symbol->AddEntity(e.release());
                weight_ += 1;
            }
        }
        if (missing)
            messages_.push_back("symbol " + block.name + ": " + std::to_string(missing) +
                                " of its members name no record of the file and are left out");
        // The box is taken after the last member is in, as the symbol's placements depend on its
        // final extent.
        symbol->SetMBox();
        block.weight = weight_;
        weight_ = outer;
        // The index is the size before push_back. With duplicate names emplace keeps the first
        // entry, so the later block is stored but not found by name.
        byName_.emplace(block.name, blocks_.size());
        blocks_.push_back(std::move(block));
        state_[std::size_t(index)] = 2;
    }

    // Adds a moved copy of another symbol to the one being built, making that symbol first if
    // needed. A failure costs this member and not the owner.
    void Nested(VcSymbol& owner, const std::string& ownerName, const IdeasRecord& r,
                const IdeasInstanceData& in, int depth) {
        const IdeasDefinition* def = Placed(r, in.definition);
        if (!def)
            return;
        VcSymbol* symbol = FindSymbol(def->name);
        const std::size_t k = std::size_t(in.definition);
        // A symbol defined later in the table is made when it is first placed.
        if (!symbol && SymbolKind(def->kind) && state_[k] == 0 && depth < kMaxNesting &&
            dvp::StackHasRoom()) {
            BuildSymbol(int(k), depth + 1);
            symbol = FindSymbol(def->name);
        }
        // State 1 means the symbol is further up the chain of builds. If A places B and B places
        // A, B is finished without A, and A then receives B.
        if (!symbol) {
            Problem(r, "symbol " + ownerName + " places symbol " + def->name +
                           (state_[k] == 1 ? ", which holds itself" : ", which cannot be made"));
            return;
        }
        // Looked up afresh because BuildSymbol above may have moved the blocks. The symbol was
        // found under this name, so the block exists.
        const double weight = FindBlock(def->name)->weight;
        // Tested before copying. If a first symbol holds one entity and the following ones each
        // place their predecessor twice, the sixteenth holds 32768; the seventeenth takes one
        // copy, and the second is refused because 65536 exceeds 50000.
        if (weight_ + weight > kMaxSymbolEntities) {
            Problem(r, "symbol " + ownerName + " would hold more than " +
                           std::to_string(long(kMaxSymbolEntities)) +
                           " entities with this copy of symbol " + def->name);
            return;
        }
        double m[6], m3[3][3];
        if (!InstanceMatrix(r, in, m))
            return;
        // Counted once the placement has proved valid, so a refused copy uses up nothing.
        weight_ += weight;
        ToMatrix(m, m3);
        auto* copy = new VcSymbol(symbol);
        copy->SetName(symbol->GetName());
        // The copy is moved and not the block's symbol, which other placements still use in its
        // own position.
        copy->Move(m3);
        owner.AddEntity(copy);
    }

    // ---- the entity section ----

    bool InView(Vc2DEntity& e, const IdeasView& v) {
        VcMinMax box;
        e.GetMBox(&box);
        // Overlap of boxes is enough, and touching counts: for a window ending at x = 100, a box
        // starting at 100 is kept and one starting at 100.1 is not.
        return !(box.max.x < v.xmin || box.min.x > v.xmax || box.max.y < v.ymin ||
                 box.min.y > v.ymax);
    }

    // Takes ownership: an entity outside the window is freed on return, one inside passes to the
    // document. A leader's note and its dimension are tested apart, both under the dimension's
    // kind.
    void Keep(std::unique_ptr<Vc2DEntity> e, int kind, const IdeasView& v) {
        if (!InView(*e, v)) {
            outside_.Add(kind);
            return;
        }
        doc_.AddEntity(e.release());
        ++made_;
    }

    void Instance(const IdeasRecord& r, const IdeasInstanceData& in, const IdeasView& view) {
        const IdeasDefinition* def = Placed(r, in.definition);
        if (!def)
            return;
        // The lookup key depends on the kind of definition. Other kinds leave it empty and are
        // reported as not makeable.
        std::string name;
        if (def->kind == kDefByName || def->kind == kDefWithMembers)
            name = def->name;
        else if (def->kind == kDefByNumber)
            name = std::to_string(in.definition);
        VcSymbol* symbol = name.empty() ? nullptr : FindSymbol(name);
        if (!symbol) {
            Problem(r, "it places symbol " + (name.empty() ? def->name : name) +
                           ", which cannot be made");
            return;
        }
        const Block* block = FindBlock(name);
        if (placed_ + block->weight > kMaxPlacedEntities) {
            Problem(r, "its symbol " + name + " would take the drawing's symbol copies past " +
                           std::to_string(long(kMaxPlacedEntities)) + " entities");
            return;
        }
        double own[6], m[6], m3[3][3];
        if (!InstanceMatrix(r, in, own))
            return;
        // Added before the window test in Keep, so an instance that falls outside its window still
        // uses up part of the limit.
        placed_ += block->weight;
        // The instance stands in its view's coordinates: its placement
        // first, then the view's.
        Multiply(Placement(&view).m, own, m);
        ToMatrix(m, m3);
        auto group = std::make_unique<VcGroup2D>(9, name.c_str(), symbol, m3);
        // No attributes are set for an instance record, so the group carries the colour and style
        // left by the last record that set them.
        group->SetAttrib(attr_.attrib);
        Keep(std::move(group), kIdeasInstance, view);
    }

    void Entity(const IdeasRecord& r) {
        const int kind = r.Kind();
        // A dimension's colour is taken even where the record is read over.
        if (kind == kIdeasDimension)
            attr_.Set(false, r.colour, 0);
        // Tested ahead of the view, so members of symbols do not show up in the counts of records
        // without a view.
        if (r.type < 0)
            return; // members of symbols, and records no reader builds
        if (r.view == 0) {
            noView_.Add(kind);
            return;
        }
        const IdeasView* view = d_.View(r.view);
        if (!view) {
            undescribed_.Add(kind);
            return;
        }
        if (const auto* in = std::get_if<IdeasInstanceData>(&r.data)) {
            Instance(r, *in, *view);
            return;
        }
        // The legs of an angular dimension are sought in the document itself; a line dropped for
        // lying outside its window is not there to be found.
        for (auto& e : Make(r, Placement(view), doc_.entList))
            Keep(std::move(e), kind, *view);
    }

    const IdeasDrawing& d_;
    VcIDEAS& doc_;
    VcGL* gl_;
    // Shared by both passes and not reset between records.
    IdeasAttributes attr_;
    std::vector<Block> blocks_;
    std::unordered_map<std::string, std::size_t> byName_;
    std::vector<int> state_; // per definition: 0 not made, 1 being made, 2 made
    std::vector<std::string> messages_;
    Tally noView_, undescribed_, outside_;
    int made_ = 0;
    double weight_ = 0; // of the symbol being made
    double placed_ = 0; // entities in the instances' copies
};

} // namespace

IdeasDrawingTranslation TranslateDrawing(const IdeasDrawing& drawing, VcIDEAS& document, VcGL* gl) {
    return DrawingTranslator(drawing, document, gl).Run();
}

} // namespace ravelport::detail
