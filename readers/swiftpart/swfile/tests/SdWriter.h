/*
 * Turns small description structs into the display-list bytes that the reader under test parses,
 * and wraps those bytes in an OLE compound file through libgsf. A Part, Assembly or Drawing goes
 * with a version number to its stream function, which makes one Archive and passes it from helper
 * to helper. The order of the calls is therefore the stream layout, and one field too many or too
 * few shifts what follows it. The Archive carries the version that decides which fields are
 * written, and also the class table and counter behind the object tags. The finished bytes go into
 * Compound::displayLists, and WriteCompound stores them plain or imploded.
 */
#pragma once
// Writes SolidWorks display-list streams and compound files from the
// stream and record layouts, for the tests and the kept fuzz seeds: an
// archive writer (primitives, strings, object tags with the archive's
// shared class and object indices) and the records, classes and stream
// layouts of parts, assemblies and drawings at any display-list version.
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-stdio.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "dvplatform/DvImplode.h"

namespace swtest {

// Coordinates are in the stream's unit; the tests expect loaded points at 1000 times these values,
// so 0.01 here is 10 mm there.
struct V3 {
    double x = 0, y = 0, z = 0;
};

// A transform as stored: rows (when rotated), translation, scale.
struct Xf {
    // When false, both Map and Archive::Transform pass over the rows, so values set in them have
    // no effect until this is true.
    bool rotated = false;
    V3 rows[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    V3 t;
    double scale = 1;

    // Where the reader puts p: rotation (row vector times rows), scale,
    // translation.
    V3 Map(V3 p) const {
        // The products read p and write q, because each result needs the three old coordinates.
        // With TurnZ, (1, 0, 0) picks out rows[0] and gives (0, 1, 0), while (0, 1, 0) picks out
        // rows[1] and gives (-1, 0, 0). The translation is added after the scaling, so t itself is
        // not scaled.
        V3 q = p;
        if (rotated) {
            q.x = p.x * rows[0].x + p.y * rows[1].x + p.z * rows[2].x;
            q.y = p.x * rows[0].y + p.y * rows[1].y + p.z * rows[2].y;
            q.z = p.x * rows[0].z + p.y * rows[1].z + p.z * rows[2].z;
        }
        return {q.x * scale + t.x, q.y * scale + t.y, q.z * scale + t.z};
    }
    static Xf Move(double x, double y, double z) {
        Xf f;
        f.t = {x, y, z};
        return f;
    }
    // A quarter turn about z: x to y, y to -x.
    static Xf TurnZ() {
        Xf f;
        f.rotated = true;
        f.rows[0] = {0, 1, 0};
        f.rows[1] = {-1, 0, 0};
        return f;
    }
};

// Values wider than a byte are split by shifts, lowest byte first, so the primitives write the
// same bytes on any host. An archive has to be used for one whole stream: its tags refer back to
// classes announced earlier in the same bytes. Pieces built in another Archive may be added with
// Raw only if they hold no object tags, as is the case for geometry items and array elements.
class Archive {
public:
    explicit Archive(unsigned version) : v(version) {}

    // The helpers compare this with the version at which a field came in or went away. Ints and
    // Floats pass 0 because they write no field that depends on it.
    unsigned v;
    std::string bytes;

    void Byte(uint8_t b) { bytes += char(b); }
    void Word(uint16_t w) {
        Byte(uint8_t(w));
        Byte(uint8_t(w >> 8));
    }
    void Int(int32_t i) {
        // Shifting the unsigned copy keeps negative values well defined: -1 becomes FF FF FF FF,
        // and 25 becomes 19 00 00 00.
        const auto u = uint32_t(i);
        for (int k = 0; k < 4; ++k)
            Byte(uint8_t(u >> (8 * k)));
    }
    void Float(float f) {
        uint32_t u;
        std::memcpy(&u, &f, 4);
        Int(int32_t(u));
    }
    void Double(double d) {
        uint64_t u;
        std::memcpy(&u, &d, 8);
        // The low half goes first so that the eight bytes together are little-endian: 1.0 comes
        // out as six zero bytes, then F0 3F.
        Int(int32_t(uint32_t(u)));
        Int(int32_t(uint32_t(u >> 32)));
    }
    void Raw(const std::string& s) { bytes += s; }
    void Zeros(size_t n) { bytes.append(n, '\0'); }
    void Count(uint32_t n) {
        // 0xFFFF in the short form announces the long one, so 65535 itself has to take the long
        // form. 65534 is written as FE FF, and 65535 as FF FF followed by FF FF 00 00.
        if (n < 0xFFFF) {
            Word(uint16_t(n));
        } else {
            Word(0xFFFF);
            Int(int32_t(n));
        }
    }
    void String(const std::string& s) {
        // The length takes one, three or seven bytes. 254 is the longest for the single byte,
        // since FF announces a word; a text of 300 starts FF 2C 01. The word form stops at 65533,
        // because FFFE in that place marks 16-bit text and FFFF announces a 32-bit length.
        if (s.size() < 0xFF) {
            Byte(uint8_t(s.size()));
        } else if (s.size() < 0xFFFE) {
            Byte(0xFF);
            Word(uint16_t(s.size()));
        } else {
            Byte(0xFF);
            Word(0xFFFF);
            Int(int32_t(s.size()));
        }
        Raw(s);
    }
    // 16-bit characters (ASCII here).
    void WideString(const std::string& s) {
        // FF and then FFFE mark 16-bit characters; the length after them counts characters, not
        // bytes. It is a single byte here, so the text has to stay under 255 characters.
        Byte(0xFF);
        Word(0xFFFE);
        Byte(uint8_t(s.size()));
        for (char c : s)
            Word(uint16_t(uint8_t(c)));
    }
    void Vec(V3 p) {
        Double(p.x);
        Double(p.y);
        Double(p.z);
    }
    void Transform(const Xf& f) {
        // The leading byte tells the reader whether nine row values follow. An unrotated transform
        // takes 34 bytes, a rotated one 72 more, and the closing byte comes after the scale in
        // both.
        Byte(f.rotated ? 1 : 0);
        if (f.rotated)
            for (const V3& r : f.rows)
                Vec(r);
        Vec(f.t);
        Double(f.scale);
        Byte(0);
    }
    void Bounds() {
        // Fixed values, 80 bytes in all, that do not follow the geometry. The boxes the tests
        // check come from the loaded entities.
        Vec({});
        Vec({-1, -1, -1});
        Vec({1, 1, 1});
        Double(-2);
    }

    // Object tags: a new object of a class (the class announced the first
    // time), a null reference and a reference back to an object.
    int NewObject(const std::string& cls) {
        // Classes and objects draw their numbers from one counter. In a new archive the first
        // object of class A writes FFFF, 1, the name length and the name; the class becomes 1 and
        // the object 2. A second A writes only 8001 and becomes 3. A first B then takes 4 for its
        // class and 5 for itself.
        auto it = classes_.find(cls);
        if (it == classes_.end()) {
            Word(0xFFFF);
            Word(1);
            Word(uint16_t(cls.size()));
            Raw(cls);
            // The class has to take its number before the object does, as a later short tag names
            // the class by it.
            classes_[cls] = next_++;
        } else {
            // The top bit tells a class tag from an object reference, which leaves 15 bits for the
            // class number.
            Word(uint16_t(0x8000 | it->second));
        }
        return next_++;
    }
    void Null() { Word(0); }
    void Ref(int index) { Word(uint16_t(index)); }

    void DynArray(int32_t size, int32_t count, const std::string& elements, int32_t growth = 10,
                  int32_t mode = 1) {
        // The element size comes first, and a size of 0 ends the array there. A count of 0 with a
        // real size still writes the whole 16-byte header. The elements must already be size times
        // count bytes long: three vertices of size 12 need 36 bytes from Floats.
        Int(size);
        if (size == 0)
            return;
        Int(growth);
        Int(mode);
        Int(count);
        Raw(elements);
    }
    void NoArray() { Int(0); }

private:
    std::map<std::string, int> classes_;
    // Starts at 1 because a tag of 0 is the null reference.
    int next_ = 1;
};

// Gives only the element bytes, to be passed to DynArray together with the matching element size
// and count.
inline std::string Ints(const std::vector<int32_t>& v) {
    Archive a(0);
    for (int32_t i : v)
        a.Int(i);
    return a.bytes;
}

// Each coordinate is narrowed to float, 12 bytes a point, so a loaded vertex can differ slightly
// from the double it was given as.
inline std::string Floats(const std::vector<V3>& v) {
    Archive a(0);
    for (const V3& p : v) {
        a.Float(float(p.x));
        a.Float(float(p.y));
        a.Float(float(p.z));
    }
    return a.bytes;
}

// A polyline record; in a 2D display list the points are written as pairs.
inline void Polyline(Archive& a, const std::vector<V3>& points, bool flat = false) {
    a.Int(0);
    a.Int(0);
    a.Int(0);
    a.Int(int32_t(points.size()));
    // An empty polyline ends at its count, without the fields that versions 761 and 916 put after
    // the points. Two points in space at a version from 916 on take 16 + 24 + 5 = 45 bytes;
    // written flat they take 37.
    if (points.empty())
        return;
    for (const V3& p : points) {
        a.Float(float(p.x));
        a.Float(float(p.y));
        if (!flat)
            a.Float(float(p.z));
    }
    if (a.v >= 761)
        a.Byte(0);
    if (a.v >= 916)
        a.Int(0);
}

using Polylines = std::vector<std::vector<V3>>;

// A display list whose arrays 1 to 10 hold these polylines (arrays the
// version does not store are left out), with geometry list 1 given as
// written items.
struct DisplayList {
    // The index is one less than the array number used in comments and tests: arrays[0] is array
    // 1.
    Polylines arrays[10];
    int32_t lineDisplay = 1;
    bool flat = false;                 // the 2D flag (newer versions)
    std::vector<std::string> geometry; // items as written
};

inline void GeometryList(Archive& a, const std::vector<std::string>& items) {
    // Items are joined without separators because each one starts with its own size. An empty list
    // is just the two-byte count 0.
    a.Count(uint32_t(items.size()));
    for (const std::string& item : items)
        a.Raw(item);
}

inline void WriteDisplayList(Archive& a, const DisplayList& d) {
    a.Vec({0, 0, 1});
    a.Int(d.lineDisplay);
    a.Int(0);
    a.Double(1.0);
    a.Int(25);
    // Stays false below 1181 even if the description asks for a flat list: such a stream has no
    // flag to announce pairs, so the points must keep their z.
    bool flat = false;
    if (a.v >= 1181) {
        a.Int(d.flat ? 1 : 0);
        flat = d.flat;
        if (d.flat)
            a.Transform(Xf());
    }
    for (int k = 0; k < 10; ++k) {
        // Array 2 is stored from 1858 on, arrays 9 and 10 from 1876 on. Version 629 therefore
        // holds 7 arrays, 1860 holds 8 and 2200 holds 10. Polylines put in an array that is not
        // stored are dropped without a message.
        if ((k == 1 && a.v < 1858) || (k >= 8 && a.v < 1876))
            continue;
        a.Int(int32_t(d.arrays[k].size()));
        for (const auto& p : d.arrays[k])
            Polyline(a, p, flat);
    }
    a.Int(0); // polyline groups
    GeometryList(a, d.geometry);
    if (a.v >= 1216)
        GeometryList(a, {});
    if (a.v >= 1236)
        a.Int(0);
}

struct Bucket {
    DisplayList list;
    // The tests expect a bucket with its own transform to use it in place of the part's t1, with
    // t2 still applied afterwards.
    bool hasTransform = false;
    Xf transform;
    int32_t mode = 0;
    // With 0 the tests expect nothing of the bucket's own list to be shown.
    int32_t flags = 1;
    std::vector<Bucket> children;
};

// A view bucket as a new object (with its children after it).
inline void WriteBucket(Archive& a, const Bucket& b) {
    // Children are written depth first, each as a complete bucket with its own tag after the
    // parent's child count. The first bucket of the stream announces the class and the later ones
    // use the short tag.
    a.NewObject("uiViewBucket_c");
    WriteDisplayList(a, b.list);
    a.Int(b.hasTransform ? 1 : 0);
    if (b.hasTransform)
        a.Transform(b.transform);
    if (a.v >= 1290)
        a.Int(0);
    a.Int(b.mode);
    for (int k = 0; k < 5; ++k)
        a.Int(0);
    a.Int(b.flags);
    a.Int(int32_t(b.children.size()));
    for (const Bucket& c : b.children)
        WriteBucket(a, c);
}

inline void PropertyList(Archive& a) {
    // The count, then for each entry its kind and a payload that depends on it. Two entries make
    // the reader pass over an integer and a text.
    a.Int(2);
    a.Int(0); // kind 0: a value
    a.Int(7);
    a.Int(2); // kind 2: a text
    a.String("note");
}

// SdVisualProperties as a new object.
inline void Visual(Archive& a, uint32_t colour, double transparency = 0) {
    // The colour is stored twice with an integer between the copies, and both get the same value.
    // The transparency is the fifth of the six doubles.
    a.NewObject("moVisualProperties_c");
    a.Int(int32_t(colour));
    a.Int(0);
    a.Int(int32_t(colour));
    a.String("material");
    a.String("");
    for (double d : {1.0, 1.0, 1.0, 0.3125, transparency, 0.0})
        a.Double(d);
    PropertyList(a);
}

struct Face {
    // The number of vertices in each strip. The numbers must add up to the size of vertices and of
    // normals: {5, 3} needs 8 of each and describes 3 + 1 triangles.
    std::vector<int32_t> strips;
    std::vector<V3> vertices, normals;
    // When false a null tag is written in place of the look, and the face is expected to take the
    // colour of the part.
    bool hasColour = false;
    uint32_t colour = 0;
};

// The version checks follow the order of the fields in the stream, not the order of the versions,
// which is why 1254 is tested in two places. Merging those blocks would move fields.
inline void WriteFace(Archive& a, const Face& f) {
    a.NewObject("uoTempFaceTessData_c");
    a.Int(0);
    a.Int(int32_t(f.strips.size()));
    a.DynArray(4, int32_t(f.strips.size()), Ints(f.strips));
    a.DynArray(12, int32_t(f.vertices.size()), Floats(f.vertices), 100, 2);
    a.DynArray(12, int32_t(f.normals.size()), Floats(f.normals), 100, 2);
    if (a.v >= 990) {
        a.DynArray(4, 2, Ints({2024, 9}));
        a.DynArray(4, 1, Ints({2}));
        if (a.v >= 1332)
            a.NoArray();
    }
    if (a.v >= 1254) {
        a.NoArray();
        a.NoArray();
    }
    // One place with two forms: an array below 817, four plain values from there on. A stream
    // holds exactly one of them.
    if (a.v < 817) {
        a.NoArray();
    } else {
        a.Int(1);
        a.Int(2);
        a.Float(0.5f);
        a.Float(0.25f);
    }
    a.Int(0);
    a.Int(0);
    a.Bounds();
    a.Double(0.0001);
    if (a.v >= 1182)
        a.Int(1);
    if (a.v >= 1254)
        a.Int(0);
    if (a.v >= 1276)
        a.NoArray();
    if (a.v >= 1674)
        a.Int(0);
    if (f.hasColour)
        Visual(a, f.colour);
    else
        a.Null();
}

using Body = std::vector<Face>;

// The fields of a SdPartTessData (written in place or after its tag).
inline void PartTessFields(Archive& a, const std::vector<Body>& bodies, bool hasVisual,
                           uint32_t colour) {
    // No tag is written here. PartStream puts these fields directly into the stream, while
    // AssemblyStream writes the class tag first, since there the tessellation is an object of its
    // own.
    a.Count(uint32_t(bodies.size()));
    for (const Body& b : bodies) {
        a.NewObject("uoTempBodyTessData_c");
        a.Count(uint32_t(b.size()));
        for (const Face& f : b)
            WriteFace(a, f);
        if (a.v >= 1287)
            a.Int(0);
    }
    // Below 998 the stream has no place for this look, so a face without a colour can only take
    // the one of the part's shading.
    if (a.v >= 998) {
        if (hasVisual)
            Visual(a, colour, 0.25);
        else
            a.Null();
    }
    if (a.v >= 1271)
        a.Int(1000000000);
}

inline void Splitter(Archive& a, int rows, int columns) {
    // A header of 16 bytes, then one block for each pane: 70 bytes below 1117 and 80 from there
    // on. The number of blocks has to match rows times columns, as nothing else marks the end.
    a.Word(uint16_t(rows));
    a.Word(uint16_t(columns));
    for (int k = 0; k < 6; ++k)
        a.Word(0);
    for (int k = 0; k < rows * columns; ++k) {
        a.Transform(Xf());
        a.Transform(Xf());
        a.Word(0);
        if (a.v >= 1117) {
            a.Word(0);
            a.Double(0);
        }
    }
}

// The user environment and, from 767, the line-font manager.
inline void Environment(Archive& a, int panes = 1) {
    a.NewObject("uiUserModelEnv_c");
    a.String("env");
    // The main splitter has one row, with panes as its column count; the second one, from 1301,
    // has a single pane.
    Splitter(a, 1, panes);
    if (a.v >= 904) {
        a.Int(-1);
        a.Int(-1);
    }
    if (a.v >= 1301)
        Splitter(a, 1, 1);
}

inline void LineFonts(Archive& a) {
    a.NewObject("uiLineFontMgr_c");
    // Two entries follow, each a name, a configuration object, a text and a word. The second
    // configuration uses the short class tag, so the reader must have counted the classes and
    // objects before it correctly.
    a.Word(2);
    a.String("Hidden");
    a.NewObject("uiLFConfig_c");
    a.String("");
    a.Word(3);
    a.String("Visible");
    a.NewObject("uiLFConfig_c");
    a.String("DASHED");
    a.Word(1);
}

struct Part {
    Xf t1, t2;
    Bucket bucket;
    bool shaded = true;
    uint32_t colour = 0x00FF00;     // V0
    uint32_t tessColour = 0xFF0000; // the tessellation's own, newer streams
    std::vector<Body> bodies;
};

inline void Head(Archive& a, int instances) {
    a.Int(1);
    a.Int(instances);
    a.Bounds();
    // Below 773 this list stands in the head; from 773 PartStream and AssemblyStream write it
    // after the buckets or wires. Each stream has it in one of the two places.
    if (a.v < 773)
        GeometryList(a, {});
    Environment(a);
    if (a.v >= 767)
        LineFonts(a);
}

inline std::string PartStream(unsigned v, const Part& p) {
    Archive a(v);
    Head(a, 1);
    a.Int(0);
    a.Transform(p.t1);
    a.Transform(p.t2);
    a.Int(0);
    a.Int(0);
    WriteBucket(a, p.bucket);
    if (v >= 773)
        GeometryList(a, {});
    // With 0 the stream ends here: no look, no tessellation and no closing field of version 1900.
    a.Int(p.shaded ? 1 : 0);
    if (p.shaded) {
        a.Int(0); // no object array
        Visual(a, p.colour);
        PartTessFields(a, p.bodies, true, p.tessColour);
        if (v >= 1900)
            a.Int(0);
    }
    return a.bytes;
}

struct Component {
    // The whole path from the top assembly, such as "Sub-1@Top/P2-1@Sub", from which the tests
    // expect the nested groups to be made.
    std::string name;
    Xf transform;
    uint32_t colour = 0x0000FF;
    std::vector<Body> bodies;
};

struct Wire {
    // When false a null tag stands in for the bucket; the wire still counts and is expected to
    // load as an empty group.
    bool hasBucket = true;
    Xf transform;
    Bucket bucket;
};

struct Assembly {
    Xf t1, t2;
    std::vector<Wire> wires;
    bool shaded = true;
    std::vector<Component> components;
};

inline std::string AssemblyStream(unsigned v, const Assembly& s) {
    Archive a(v);
    Head(a, 1);
    a.Int(0);
    a.Transform(s.t1);
    a.Transform(s.t2);
    a.Int(0);
    a.Int(0);
    a.NewObject("uoTempAssemblyWFRDataArray_c");
    a.Count(uint32_t(s.wires.size()));
    for (const Wire& w : s.wires) {
        a.NewObject("uoTempAssemblyWFRData_c");
        a.String("wire");
        a.Transform(w.transform);
        a.Bounds();
        a.Null();
        if (w.hasBucket)
            WriteBucket(a, w.bucket);
        else
            a.Null();
        a.Int(0);
        a.Int(0);
    }
    if (v >= 773)
        GeometryList(a, {});
    a.Int(s.shaded ? 1 : 0);
    if (s.shaded) {
        a.Int(0);
        // No look for the assembly as a whole; each component below brings its own.
        a.Null();
        a.Count(uint32_t(s.components.size()));
        for (const Component& c : s.components) {
            a.NewObject("uoTempAssemblySHDData_c");
            a.String(c.name);
            a.Transform(c.transform);
            a.Bounds();
            Visual(a, c.colour);
            if (v >= 931) {
                a.String("");
                a.Int(0);
                a.Int(101);
                a.Int(0);
                a.String("");
                a.String("");
                if (v >= 1897)
                    a.Int(0);
            }
            a.NewObject("uoTempPartTessData_c");
            // With hasVisual false the tessellation gets a null look from 998 on, so the colour 0
            // passed here is never written.
            PartTessFields(a, c.bodies, false, 0);
        }
        if (v >= 1900)
            a.Int(0);
    }
    return a.bytes;
}

// Geometry items as written.
struct Items {
    explicit Items(unsigned version) : v(version) {}
    // Must be the version of the stream the items go into, because Text and Font have extra fields
    // from 1835 and 1327.
    unsigned v;
    std::vector<std::string> items;

    // An item is made by Begin, its fields, then End. Begin leaves four bytes free at the front,
    // because the size is known only once the fields are written.
    Archive Begin(int32_t kind) {
        Archive a(v);
        a.Int(0); // the size, set by End
        a.Int(kind);
        return a;
    }
    void End(Archive& a) {
        // The size counts the whole item with its own eight-byte head: a point takes 4 + 4 + 24 +
        // 8 = 40 bytes.
        const auto size = uint32_t(a.bytes.size());
        std::memcpy(a.bytes.data(), &size, 4);
        items.push_back(a.bytes);
    }
    Items& Point(V3 p) {
        Archive a = Begin(1);
        a.Vec(p);
        a.Int(0);
        a.Int(0);
        End(a);
        return *this;
    }
    Items& Arc(V3 s, V3 e, V3 c, double nz) {
        // Both signs of nz use the same start, end and centre. The tests expect +1 to run
        // counterclockwise from s to e, and -1 to give the same quarter from e to s.
        Archive a = Begin(2);
        a.Vec(s);
        a.Vec(e);
        a.Vec(c);
        a.Vec({0, 0, nz});
        a.Int(0);
        End(a);
        return *this;
    }
    Items& Ellipse(V3 s, V3 e, V3 c, V3 major, double r1, double r2) {
        Archive a = Begin(3);
        a.Vec(s);
        a.Vec(e);
        a.Vec(c);
        a.Vec(major);
        // The second axis is the major one turned a quarter about z: (1, 0, 0) gives (0, 1, 0).
        a.Vec({-major.y, major.x, 0});
        a.Double(r1);
        a.Double(r2);
        End(a);
        return *this;
    }
    Items& Line(V3 s, V3 e) {
        Archive a = Begin(4);
        a.Vec(s);
        a.Vec(e);
        a.Int(0);
        End(a);
        return *this;
    }
    Items& Poly(const std::vector<V3>& pts, bool filled = false) {
        Archive a = Begin(filled ? 6 : 5);
        // The filled kind has one more integer in front of the point count, so the two kinds
        // cannot share a layout.
        if (filled)
            a.Int(1);
        a.Int(int32_t(pts.size()));
        for (const V3& p : pts)
            a.Vec(p);
        End(a);
        return *this;
    }
    Items& Text(V3 p, double angle, int32_t align, const std::string& text, bool wide = false) {
        Archive a = Begin(7);
        a.Vec(p);
        a.Double(0);
        // In radians: the drawing test passes half of pi and expects 90 degrees.
        a.Double(angle);
        a.Int(align);
        a.Int(0);
        if (wide)
            a.WideString(text);
        else
            a.String(text);
        if (v >= 1835) {
            a.Int(0);
            a.Double(1e-6);
            a.Double(1e-6);
        }
        End(a);
        return *this;
    }
    Items& Style(int32_t k, int32_t w, int32_t p) {
        Archive a = Begin(9);
        for (int32_t x : {0, 0, 0, k, w, p})
            a.Int(x);
        End(a);
        return *this;
    }
    Items& Font(double height, const std::string& face) {
        Archive a = Begin(10);
        a.Double(height);
        a.Int(0);
        a.Double(0);
        a.Double(0.2);
        a.Int(0);
        a.String(face);
        if (v >= 1327)
            a.Double(0);
        End(a);
        return *this;
    }
    // Like Style and Font, a colour is an item of its own that acts on items after it, so the
    // order of the chained calls matters.
    Items& Colour(uint32_t c) {
        Archive a = Begin(12);
        a.Int(int32_t(c));
        a.Int(0);
        a.String("");
        End(a);
        return *this;
    }
    // An item of a kind the drawing does not show (a note, kind 11).
    Items& Note(const std::string& s) {
        Archive a = Begin(11);
        a.String(s);
        End(a);
        return *this;
    }
};

struct View {
    Bucket bucket;
    Xf t1, t2;
    // Counted from 0 in the order of Drawing::sheets. A number past the last sheet is written as
    // it stands, which a test uses to have a view left out.
    int32_t sheet = 0;
    // Both reach the stream only from 767 on; below that, values set here are lost.
    int32_t a = 0, b = 0;
};

struct Drawing {
    // The name is written from 1331 on. The items must have been built for the same version as the
    // stream.
    std::vector<std::pair<std::string, std::vector<std::string>>> sheets; // name, items
    std::vector<View> views;
};

inline std::string DrawingStream(unsigned v, const Drawing& d) {
    Archive a(v);
    a.Int(1);
    if (v >= 777) {
        a.Transform(Xf());
        a.Transform(Xf());
    }
    if (v >= 767)
        LineFonts(a);
    if (v >= 808) {
        a.Int(2);
        a.Int(5);
        a.Int(6);
    }
    a.Int(int32_t(d.sheets.size()));
    for (const auto& [name, items] : d.sheets) {
        GeometryList(a, items);
        if (v >= 767)
            a.Zeros(16);
        if (v >= 1331)
            a.String(name);
    }
    a.Int(int32_t(d.views.size()));
    // Views come after the last sheet and name theirs by number, so a view can be written without
    // touching the sheet's items.
    for (const View& view : d.views) {
        WriteBucket(a, view.bucket);
        a.Transform(view.t1);
        a.Transform(view.t2);
        a.Int(0);
        for (int k = 0; k < 4; ++k)
            a.Double(0);
        a.Int(view.sheet);
        if (v >= 767) {
            a.Int(0);
            a.Int(view.a);
            a.Int(view.b);
        }
        if (v >= 1861)
            a.Zeros(8);
        if (v >= 777)
            a.Count(0);
        if (v >= 1337) {
            a.Zeros(8);
            a.Bounds();
        }
        if (v >= 1882)
            a.Int(0);
        if (v >= 1861)
            a.Int(0);
    }
    return a.bytes;
}

// The bytes imploded as the "__Zip" streams hold them.
inline std::string Implode(const std::string& plain) {
    // The library pulls its input and pushes its output through two callbacks. This struct is the
    // state they share, and it reaches them as the untyped pointer p.
    struct Io {
        const std::string* in;
        size_t at = 0;
        std::string out;
    } io{&plain, 0, {}};
    auto read = [](char* buf, unsigned* size, void* p) -> unsigned {
        auto* s = static_cast<Io*>(p);
        // Limits the last block to what is left; after that the callback returns 0, which tells
        // the library that the input has ended.
        const size_t n = std::min<size_t>(*size, s->in->size() - s->at);
        std::memcpy(buf, s->in->data() + s->at, n);
        s->at += n;
        return unsigned(n);
    };
    auto write = [](char* buf, unsigned* size, void* p) {
        static_cast<Io*>(p)->out.append(buf, *size);
    };
    std::string work(dvp::CMP_BUFFER_SIZE, '\0');
    unsigned type = dvp::CMP_BINARY, dict = 4096;
    dvp::implode(read, write, work.data(), &io, &type, &dict);
    return io.out;
}

// A compound file as SolidWorks lays it out: the version elements and a
// preview in the root, the display lists in "Contents" (imploded under
// "DisplayLists__Zip" when zipped). Further streams of the root or of
// Contents as given.
struct Compound {
    // Each version is stored in the name of an empty stream, such as "_DL_VERSION_2200", not in
    // its data.
    unsigned modelVersion = 0, listVersion = 0; // 0: not written
    std::string displayLists;
    bool zipped = false;
    bool inContents = true;
    std::vector<std::pair<std::string, std::string>> rootStreams;
    std::vector<std::pair<std::string, std::string>> contentStreams;
};

inline void Child(GsfOutfile* dir, const std::string& name, const std::string& data) {
    GsfOutput* s = gsf_outfile_new_child(dir, name.c_str(), FALSE);
    gsf_output_write(s, data.size(), reinterpret_cast<const guint8*>(data.data()));
    // Closing completes the stream's data and comes before the reference is dropped.
    gsf_output_close(s);
    g_object_unref(s);
}

// Returns false only when the output file cannot be created. The children must be closed before
// their directory, and the directory before the root, since closing the root completes the
// compound file.
inline bool WriteCompound(const std::string& path, const Compound& c) {
    GError* err = nullptr;
    GsfOutput* out = gsf_output_stdio_new(path.c_str(), &err);
    if (!out) {
        if (err)
            g_error_free(err);
        return false;
    }
    GsfOutfile* root = gsf_outfile_msole_new(out);
    if (c.modelVersion)
        Child(root, "_MO_VERSION_" + std::to_string(c.modelVersion), "");
    if (c.listVersion)
        Child(root, "_DL_VERSION_" + std::to_string(c.listVersion), "");
    Child(root, "Preview", std::string(40, 'p'));
    for (const auto& [name, data] : c.rootStreams)
        Child(root, name, data);
    const std::string name = c.zipped ? "DisplayLists__Zip" : "DisplayLists";
    const std::string data = c.zipped ? Implode(c.displayLists) : c.displayLists;
    if (c.inContents) {
        GsfOutput* contents = gsf_outfile_new_child(root, "Contents", TRUE);
        Child(GSF_OUTFILE(contents), name, data);
        for (const auto& [n, d] : c.contentStreams)
            Child(GSF_OUTFILE(contents), n, d);
        gsf_output_close(contents);
        g_object_unref(contents);
    } else {
        Child(root, name, data);
    }
    gsf_output_close(GSF_OUTPUT(root));
    g_object_unref(root);
    g_object_unref(out);
    return true;
}

} // namespace swtest
