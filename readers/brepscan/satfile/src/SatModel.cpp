#include "satfile/SatModel.h"

#include <cmath>

#include "SatCursor.h"
#include "SatSpline.h"

namespace brepscan::detail {

namespace {

double Length(const SatVec3& v) {
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

SatVec3 Scaled(const SatVec3& v, double f) {
    return {v.x * f, v.y * f, v.z * f};
}

std::string Where(const SatText& text, const SatRecord& r) {
    return "record " + std::to_string(r.number) + " (" + std::string(text.Keyword(r)) + ", line " +
           std::to_string(r.line) + ")";
}

} // namespace

// Reads one record's fields in order; a field that is missing or of the
// wrong type ends the reading with a message and leaves the rest at their
// defaults.
class SatRecordReader {
public:
    SatRecordReader(VcACISMain& main, const SatRecord& record)
        : main_(main), record_(record), version_(main.text_.header.version),
          c_(main.text_, record.First(), record.end, main.text_.recordCount) {}

    ~SatRecordReader() {
        const std::string where = Where(main_.text_, record_);
        if (!c_.Ok())
            main_.messages_.Add(where + ": " + c_.Problem() +
                                "; the fields from there on are not read");
        if (!c_.BadReferences().empty())
            main_.messages_.Add(where + ": " + c_.BadReferences() +
                                " name no record: read as none");
    }

    SatCursor& C() { return c_; }
    bool NewForm() const { return version_ > 102; }

    // The attribute reference and, from version 700 on, the entity id and
    // (for topology and geometry) the pattern reference.
    bool Head(int& attribute) {
        if (!c_.Ref(attribute))
            return false;
        if (version_ < 700)
            return true;
        return c_.Skip(HasPattern(record_.kind) ? 2 : 1);
    }

    void Read();

private:
    template <typename T> void Add(T e) { main_.Add(record_, record_.kind, std::move(e)); }

    void Point();
    void Straight();
    void Ellipse();
    void Plane();
    void Cone();
    void Sphere();
    void Torus();
    void Body();
    void Lump();
    void Shell();
    void Subshell();
    void Face();
    void Loop();
    void Coedge();
    void Edge();
    void Vertex();
    void Transform();
    void RgbColour();
    void StAttrib();
    void RbaseAttrib();
    void RhMaterial();

    VcACISMain& main_;
    const SatRecord& record_;
    int version_;
    SatCursor c_;
};

void SatRecordReader::Read() {
    switch (record_.kind) {
    case SatKind::Plane:
        return Plane();
    case SatKind::Cone:
        return Cone();
    case SatKind::Torus:
        return Torus();
    case SatKind::Sphere:
        return Sphere();
    case SatKind::Point:
        return Point();
    case SatKind::Straight:
        return Straight();
    case SatKind::Ellipse:
        return Ellipse();
    case SatKind::Body:
        return Body();
    case SatKind::Lump:
        return Lump();
    case SatKind::Shell:
        return Shell();
    case SatKind::Subshell:
        return Subshell();
    case SatKind::Face:
        return Face();
    case SatKind::Loop:
        return Loop();
    case SatKind::Coedge:
        return Coedge();
    case SatKind::Edge:
        return Edge();
    case SatKind::Vertex:
        return Vertex();
    case SatKind::Transform:
        return Transform();
    case SatKind::RgbColour:
        return RgbColour();
    case SatKind::StAttrib:
        return StAttrib();
    case SatKind::RbaseAttrib:
        return RbaseAttrib();
    case SatKind::RhMaterial:
        return RhMaterial();
    default:
        return;
    }
}

void SatRecordReader::Point() {
    SatPoint e;
    (void)(Head(e.attribute) && c_.Vec(e.position));
    Add(e);
}

void SatRecordReader::Straight() {
    SatStraight e;
    (void)(Head(e.attribute) && c_.Vec(e.root) && c_.Vec(e.direction));
    e.root = Truncate7(e.root);
    e.direction = Truncate7(e.direction);
    Add(e);
}

void SatRecordReader::Ellipse() {
    SatEllipse e;
    SatVec3 major;
    (void)(Head(e.attribute) && c_.Vec(e.centre) && c_.Vec(e.normal) && c_.Vec(major) &&
           c_.Number(e.ratio));
    e.majorRadius = Length(major);
    e.minorRadius = e.ratio * e.majorRadius;
    if (e.majorRadius > 0)
        e.majorDirection = Scaled(major, 1.0 / e.majorRadius);
    Add(e);
}

void SatRecordReader::Plane() {
    SatPlane e;
    if (NewForm()) {
        (void)(Head(e.attribute) && c_.Vec(e.root) && c_.Vec(e.normal) && c_.Vec(e.uDirection) &&
               c_.Sense(e.sense, "reverse_v", "forward_v"));
    } else {
        (void)(Head(e.attribute) && c_.Vec(e.root) && c_.Vec(e.normal));
        e.uDirection = {-e.normal.y, e.normal.x, 0};
    }
    e.root = Truncate7(e.root);
    e.normal = Truncate7(e.normal);
    e.uDirection = Truncate7(e.uDirection);
    Add(e);
}

void SatRecordReader::Cone() {
    SatCone e;
    SatVec3 major;
    double ratio = 0;
    bool ok = Head(e.attribute) && c_.Vec(e.centre) && c_.Vec(e.axis) && c_.Vec(major) &&
              c_.Number(ratio);
    if (ok && NewForm()) {
        // The base ellipse's parameter range, when it is written ("I I",
        // "F 0 F 6.28").
        const std::string_view next = c_.PeekText();
        if (next == "I" || next == "F")
            ok = c_.Bound() && c_.Bound();
        ok = ok && c_.Number(e.sine) && c_.Number(e.cosine) && c_.Skip(1) &&
             c_.Sense(e.sense, "reversed", "forward");
    } else if (ok) {
        (void)(c_.Number(e.sine) && c_.Number(e.cosine));
    }
    e.radius = Length(major);
    if (e.radius > 0)
        e.majorDirection = Scaled(major, 1.0 / e.radius);
    e.halfAngle = std::asin(std::fmax(-1.0, std::fmin(1.0, e.sine)));
    e.cosineNegative = e.cosine < 0;
    Add(e);
}

void SatRecordReader::Sphere() {
    SatSphere e;
    (void)(Head(e.attribute) && c_.Vec(e.centre) && c_.Number(e.radius) && c_.Vec(e.reference) &&
           c_.Vec(e.pole) && c_.Sense(e.sense, "reverse_v", "forward_v"));
    Add(e);
}

void SatRecordReader::Torus() {
    SatTorus e;
    (void)(Head(e.attribute) && c_.Vec(e.centre) && c_.Vec(e.normal) && c_.Number(e.majorRadius) &&
           c_.Number(e.minorRadius) && c_.Vec(e.reference) &&
           c_.Sense(e.sense, "reverse_v", "forward_v"));
    Add(e);
}

void SatRecordReader::Body() {
    SatBody e;
    (void)(Head(e.attribute) && c_.Ref(e.lump) && c_.Ref(e.wire) && c_.Ref(e.transform));
    Add(e);
}

void SatRecordReader::Lump() {
    SatLump e;
    (void)(Head(e.attribute) && c_.Ref(e.next) && c_.Ref(e.shell) && c_.Ref(e.body));
    Add(e);
}

void SatRecordReader::Shell() {
    SatShell e;
    if (NewForm())
        (void)(Head(e.attribute) && c_.Ref(e.next) && c_.Ref(e.subshell) && c_.Ref(e.face) &&
               c_.Ref(e.wire) && c_.Ref(e.lump));
    else
        (void)(Head(e.attribute) && c_.Ref(e.next) && c_.Ref(e.subshell) && c_.Ref(e.face) &&
               c_.Ref(e.lump));
    Add(e);
}

void SatRecordReader::Subshell() {
    SatSubshell e;
    if (NewForm()) {
        bool ok = Head(e.refs[0]);
        for (std::size_t i = 1; ok && i < e.refs.size(); ++i)
            ok = c_.Ref(e.refs[i]);
        e.attribute = e.refs[0];
    }
    Add(e);
}

void SatRecordReader::Face() {
    SatFace e;
    bool ok = Head(e.attribute) && c_.Ref(e.next) && c_.Ref(e.loop) && c_.Ref(e.shell) &&
              c_.Ref(e.subshell) && c_.Ref(e.surface) && c_.Sense(e.sense, "reversed", "forward");
    if (ok && NewForm()) {
        std::string_view sides;
        if (c_.Word(sides))
            e.doubleSided = sides == "double";
    }
    Add(e);
}

void SatRecordReader::Loop() {
    SatLoop e;
    (void)(Head(e.attribute) && c_.Ref(e.next) && c_.Ref(e.coedge) && c_.Ref(e.face));
    Add(e);
}

void SatRecordReader::Coedge() {
    SatCoedge e;
    (void)(Head(e.attribute) && c_.Ref(e.next) && c_.Ref(e.previous) && c_.Ref(e.partner) &&
           c_.Ref(e.edge) && c_.Sense(e.sense, "reversed", "forward") && c_.Ref(e.loop) &&
           c_.Ref(e.pcurve));
    Add(e);
}

void SatRecordReader::Edge() {
    SatEdge e;
    if (version_ >= 500)
        (void)(Head(e.attribute) && c_.Ref(e.start) && c_.Number(e.startParam) && c_.Ref(e.end) &&
               c_.Number(e.endParam) && c_.Ref(e.coedge) && c_.Ref(e.curve) &&
               c_.Sense(e.sense, "reversed", "forward"));
    else
        (void)(Head(e.attribute) && c_.Ref(e.start) && c_.Ref(e.end) && c_.Ref(e.coedge) &&
               c_.Ref(e.curve) && c_.Sense(e.sense, "reversed", "forward"));
    Add(e);
}

void SatRecordReader::Vertex() {
    SatVertex e;
    (void)(Head(e.attribute) && c_.Ref(e.edge) && c_.Ref(e.point));
    Add(e);
}

void SatRecordReader::Transform() {
    SatTransform e;
    bool ok = Head(e.attribute);
    for (double& v : e.rotation)
        ok = ok && c_.Number(v);
    for (double& v : e.translation)
        ok = ok && c_.Number(v);
    (void)(ok && c_.Number(e.scale));
    Add(e);
}

void SatRecordReader::RgbColour() {
    SatRgbColour e;
    (void)(Head(e.refs[0]) && c_.Ref(e.refs[1]) && c_.Ref(e.refs[2]) && c_.Ref(e.refs[3]) &&
           c_.Number(e.red) && c_.Number(e.green) && c_.Number(e.blue));
    e.attribute = e.refs[0];
    Add(e);
}

void SatRecordReader::StAttrib() {
    SatStAttrib e;
    (void)(Head(e.attribute) && c_.Ref(e.kept));
    Add(e);
}

void SatRecordReader::RbaseAttrib() {
    SatRbaseAttrib e;
    int unused = -1;
    (void)(Head(e.attribute) && c_.Ref(unused) && c_.Ref(unused) && c_.Ref(unused) &&
           c_.Ref(e.kept));
    Add(e);
}

void SatRecordReader::RhMaterial() {
    SatRhMaterial e;
    // The colour follows the first word that holds "color": that word, one
    // more, then red, green and blue.
    while (!c_.AtEnd() && c_.PeekText().find("color") == std::string_view::npos)
        c_.Skip(1);
    (void)(c_.Skip(2) && c_.Number(e.red) && c_.Number(e.green) && c_.Number(e.blue));
    Add(e);
}

// ---- the model ----

template <typename T> void VcACISMain::Add(const SatRecord& record, SatKind kind, T element) {
    std::vector<T>& a = Array<T>();
    element.number = record.number;
    slots_[static_cast<std::size_t>(record.number)] = {kind, static_cast<int>(a.size())};
    a.push_back(std::move(element));
}

SatLoadStatus VcACISMain::Load(std::string bytes, const Progress& progress) {
    *this = VcACISMain();
    text_ = ParseSatText(std::move(bytes), messages_);
    if (text_.status != SatParseStatus::Ok)
        return SatLoadStatus::NotSat;
    slots_.assign(static_cast<std::size_t>(text_.recordCount), Slot{});
    // One classification, made when the record was framed, sizes the arrays
    // and chooses the reader.
    std::vector<std::size_t> counts(64, 0);
    for (const SatRecord& r : text_.records)
        ++counts[static_cast<std::size_t>(r.kind) & 63];
    auto reserve = [&](auto& a, SatKind k) { a.reserve(counts[static_cast<std::size_t>(k)]); };
    reserve(faces_, SatKind::Face);
    reserve(loops_, SatKind::Loop);
    reserve(coedges_, SatKind::Coedge);
    reserve(edges_, SatKind::Edge);
    reserve(vertices_, SatKind::Vertex);
    reserve(points_, SatKind::Point);
    reserve(straights_, SatKind::Straight);
    reserve(planes_, SatKind::Plane);
    const int total = static_cast<int>(text_.records.size());
    for (int i = 0; i < total; ++i) {
        ParseShortEntity(text_.records[static_cast<std::size_t>(i)]);
        if (progress)
            progress(i + 1, total);
    }
    return SatLoadStatus::Ok;
}

void VcACISMain::ParseShortEntity(const SatRecord& record) {
    if (record.number < 0 || static_cast<std::size_t>(record.number) >= slots_.size())
        return;
    SatSplineContext cx{text_, text_.header.version, text_.recordCount, messages_,
                        Where(text_, record)};
    if (record.kind == SatKind::Intcurve) {
        SatIntcurve e;
        ReadIntcurve(cx, record.First(), record.end, false, e);
        Add(record, e.kind, std::move(e));
    } else if (record.kind == SatKind::SplineSurface) {
        SatSplineSurface e;
        ReadSplineSurface(cx, record.First(), record.end, e);
        Add(record, SatKind::SplineSurface, std::move(e));
    } else {
        SatRecordReader(*this, record).Read();
    }
}

SatKind VcACISMain::KindOf(int ref) const {
    if (ref < 0 || static_cast<std::size_t>(ref) >= slots_.size())
        return SatKind::None;
    return slots_[static_cast<std::size_t>(ref)].kind;
}

int VcACISMain::CountOf(SatKind kind) const {
    int n = 0;
    for (const Slot& s : slots_)
        n += s.kind == kind;
    return n;
}

template <typename T, typename Next>
std::vector<const T*> VcACISMain::Chain(int first, Next next, const char* what, int owner) {
    std::vector<const T*> out;
    std::vector<bool> seen(slots_.size(), false);
    for (int ref = first; ref != -1;) {
        const T* e = Get<T>(ref);
        if (!e) {
            messages_.Add("record " + std::to_string(owner) + ": its chain of " + what +
                          " names record " + std::to_string(ref) + ", which is none");
            break;
        }
        if (seen[static_cast<std::size_t>(ref)]) {
            messages_.Add("record " + std::to_string(owner) + ": its chain of " + what +
                          " comes back to record " + std::to_string(ref));
            break;
        }
        seen[static_cast<std::size_t>(ref)] = true;
        out.push_back(e);
        ref = next(*e);
    }
    return out;
}

std::vector<const SatLump*> VcACISMain::LumpsOf(const SatBody& body) {
    return Chain<SatLump>(
        body.lump, [](const SatLump& l) { return l.next; }, "lumps", body.number);
}

std::vector<const SatShell*> VcACISMain::ShellsOf(const SatLump& lump) {
    return Chain<SatShell>(
        lump.shell, [](const SatShell& s) { return s.next; }, "shells", lump.number);
}

std::vector<const SatFace*> VcACISMain::FacesOf(const SatShell& shell) {
    return Chain<SatFace>(
        shell.face, [](const SatFace& f) { return f.next; }, "faces", shell.number);
}

std::vector<const SatLoop*> VcACISMain::LoopsOf(const SatFace& face) {
    return Chain<SatLoop>(
        face.loop, [](const SatLoop& l) { return l.next; }, "loops", face.number);
}

std::vector<const SatCoedge*> VcACISMain::CoedgesOf(const SatLoop& loop) {
    const int first = loop.coedge;
    return Chain<SatCoedge>(
        first, [first](const SatCoedge& c) { return c.next == first ? -1 : c.next; }, "coedges",
        loop.number);
}

std::uint32_t VcACISMain::Colour(double red, double green, double blue) {
    // Each channel times 255, cut to an integer, its low eight bits.
    auto channel = [](double v) -> std::uint32_t {
        double cut = std::fmod(std::trunc(v * 255.0), 256.0);
        if (cut < 0)
            cut += 256.0;
        return std::isfinite(cut) ? static_cast<std::uint32_t>(cut) & 0xffu : 0u;
    };
    return channel(red) | channel(green) << 8 | channel(blue) << 16;
}

std::uint32_t VcACISMain::BodyColour(const SatBody& body) const {
    const int a = body.attribute;
    switch (KindOf(a)) {
    case SatKind::RgbColour: {
        const SatRgbColour* c = Get<SatRgbColour>(a);
        return Colour(c->red, c->green, c->blue);
    }
    case SatKind::StAttrib: {
        if (text_.header.version < 104)
            return kSatDefaultColour;
        const SatRgbColour* c = Get<SatRgbColour>(Get<SatStAttrib>(a)->kept);
        return c ? Colour(c->red, c->green, c->blue) : kSatDefaultColour;
    }
    case SatKind::RbaseAttrib: {
        const int kept = Get<SatRbaseAttrib>(a)->kept;
        const SatRhMaterial* m = kept > 0 ? Get<SatRhMaterial>(kept) : nullptr;
        return m ? Colour(m->red, m->green, m->blue) : kSatDefaultColour;
    }
    default:
        return kSatDefaultColour;
    }
}

} // namespace brepscan::detail
