/*
 * Reads a tagged text file of parts, assemblies and annotations into an IdiModel. Run goes over
 * the lines up to three times: for the format's marker, for what the file contains, and for the
 * content. In the last pass an opening tag hands control to a method that reads on from the shared
 * line position, so where one method stops decides what the next one sees. The unit has to be
 * known before the points, which are scaled as they are read. Most of what cannot be read is noted
 * as a problem, and reading goes on.
 */
#include "ideasfile/IdeasWeb.h"

#include <charconv>
#include <cmath>

#include "IdeasLines.h"

namespace ravelport::detail {

namespace {

// A tag given with its closing bracket must match whole, so Ct does not match CtColor. PtPkg is
// given without one and also matches when more follows the name.
bool Begins(std::string_view line, std::string_view tag) {
    return Trim(line).substr(0, tag.size()) == tag;
}

bool Has(std::string_view line, std::string_view what) {
    return line.find(what) != std::string_view::npos;
}

// The words of a line split at blanks, '=' and '/'.
std::vector<std::string_view> Words(std::string_view line) {
    // A run of separators gives no empty words: "3 = a/b" gives 3, a and b.
    std::vector<std::string_view> out;
    std::size_t p = 0;
    auto split = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '=' || c == '/'; };
    while (p < line.size()) {
        while (p < line.size() && split(line[p]))
            ++p;
        const std::size_t b = p;
        while (p < line.size() && !split(line[p]))
            ++p;
        if (p > b)
            out.push_back(line.substr(b, p - b));
    }
    return out;
}

// The word must be used up, so "12x" is refused. By then out may already hold 12, so the result
// counts, not out.
bool WholeWord(std::string_view w, int* out) {
    if (!w.empty() && w[0] == '+')
        w.remove_prefix(1);
    auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), *out);
    return ec == std::errc() && end == w.data() + w.size();
}

// The first word of the line as a whole number.
bool FirstInt(std::string_view line, int* out) {
    std::vector<std::string_view> w = Words(line);
    return !w.empty() && WholeWord(w[0], out);
}

bool Point(std::string_view line, IdiPoint* p) {
    double v[3];
    if (ReadReals(line, v, 3) != 3)
        return false;
    p->x = v[0], p->y = v[1], p->z = v[2];
    return true;
}

IdiPoint Scaled(IdiPoint p, double u) {
    return {p.x * u, p.y * u, p.z * u};
}

class WebParser {
public:
    WebParser(std::string_view bytes, IdiParse& out) : lines_(bytes), p_(out), m_(out.model) {}

    void Run() {
        std::string_view line;
        bool marked = false;
        for (int i = 0; i < 20 && lines_.Next(line); ++i)
            marked = marked || Has(line, "#SDRC_IDI_V8") || Has(line, "#SDRC_IDI_V9");
        if (!marked) {
            p_.status = IdiParseStatus::NotThisFormat;
            return;
        }
        // The file is scanned ahead because the main loop must know at the Ct block whether there
        // are assemblies. partCount counts the package tags, whether or not their parts read
        // later.
        lines_.Seek(0);
        while (lines_.Next(line)) {
            if (Begins(line, "<Assemblies>"))
                m_.assemblies = true;
            if (Begins(line, "<PtPkg"))
                ++m_.partCount;
        }
        lines_.Seek(0);
        while (lines_.Next(line)) {
            if (Has(line, "#SDRC_IDI_V9"))
                m_.version = "9.0";
            else if (Has(line, "#SDRC_IDI_V8"))
                m_.version = "8.0";
            if (Begins(line, "<ExportPkg>")) {
                Units();
            } else if (Begins(line, "<Ct>")) {
                // Parts and annotations are taken once the colour table has been seen. With
                // assemblies, Assembly reads the rest of the file, so this loop ends there.
                Colours();
                m_.colourTable = true;
                if (m_.assemblies) {
                    Assembly();
                    return;
                }
            } else if (m_.colourTable && Begins(line, "<PtPkg")) {
                IdiPart part;
                part.index = int(m_.parts.size());
                std::string_view h[5];
                if (Take(h, 5))
                    part.name = std::string(Trim(h[4]));
                Mesh(part);
                m_.parts.push_back(std::move(part));
            } else if (m_.colourTable && Begins(line, "<Ai>")) {
                Annotation(IdiTransform());
            }
        }
    }

private:
    void Problem(const std::string& what) {
        m_.problems.push_back("line " + std::to_string(lines_.Number()) + ": " + what);
    }

    // The next n lines; false when the file ends first.
    bool Take(std::string_view* out, int n) {
        for (int i = 0; i < n; ++i)
            if (!lines_.Next(out[i]))
                return false;
        return true;
    }

    // The next line, or the one after it when it holds "CDATA".
    bool Value(std::string_view& line) {
        if (!lines_.Next(line))
            return false;
        return !Has(line, "CDATA") || lines_.Next(line);
    }

    // A line of three numbers, else the problem `what`.
    bool PointLine(IdiPoint* p, const char* what) {
        std::string_view line;
        if (lines_.Next(line) && Point(line, p))
            return true;
        Problem(std::string(what) + " does not hold three numbers");
        return false;
    }

    // Three rows and a translation (times the unit).
    bool Matrix(IdiTransform& t) {
        for (int r = 0; r < 3; ++r) {
            IdiPoint row;
            if (!PointLine(&row, "a matrix row"))
                return false;
            // Stored row by row: rows[3] to rows[5] are the second row. When a later line fails,
            // the earlier rows are already in t.
            t.rows[3 * r] = row.x, t.rows[3 * r + 1] = row.y, t.rows[3 * r + 2] = row.z;
        }
        return Translation(t);
    }

    bool Translation(IdiTransform& t) {
        IdiPoint p;
        if (!PointLine(&p, "a translation"))
            return false;
        // The translation is a length and takes the unit; the matrix rows do not.
        t.translation = Scaled(p, m_.unit);
        return true;
    }

    void Units() {
        std::string_view l[15];
        if (!Take(l, 15)) {
            Problem("the export block ends early; lengths are taken as millimetres");
            return;
        }
        // The factor is on the 14th line after the tag and the name of the unit on the 15th.
        int u = 0;
        if (!FirstInt(l[13], &u) || u <= 0) {
            Problem("the unit factor is no positive whole number; lengths are taken as they "
                    "stand");
            u = 1;
        }
        m_.unit = u;
        std::vector<std::string_view> w = Words(l[14]);
        const std::string_view units = w.empty() ? std::string_view() : w[0];
        // A word holding both MM and IN counts as millimetres. A factor of 1 with IN gives 25.4
        // and a factor of 10 with MM gives 10; with neither, the factor stands alone.
        if (!Has(units, "MM") && Has(units, "IN"))
            m_.unit *= 25.4;
    }

    void Colours() {
        std::string_view line;
        Value(line); // the count: the entries themselves are read
        while (lines_.Next(line) && !Begins(line, "</Ct>")) {
            if (!Begins(line, "<CtColor>"))
                continue;
            std::string_view ids, rgb;
            int v[2];
            double c[3];
            // The two ids are on one line and the three colour numbers on the next. After an entry
            // that does not read, the loop looks for the next CtColor tag.
            if (!Take(&ids, 1) || !Take(&rgb, 1) || ReadInts(ids, v, 2) != 2 ||
                ReadReals(rgb, c, 3) != 3) {
                Problem("a colour entry does not hold its numbers; it is left out");
                continue;
            }
            m_.colours.push_back({v[0], v[1], c[0], c[1], c[2]});
        }
    }

    // A counted list of points after <Point3fs> or <Normalfs>.
    void List(std::vector<IdiPoint>& out, double unit, const char* what) {
        // A new list replaces the one before, even when its count does not read.
        out.clear();
        std::string_view line;
        int n = 0;
        do {
            if (!lines_.Next(line))
                return;
        } while (Has(line, "CDATA"));
        if (!FirstInt(line, &n) || n < 0) {
            Problem(std::string("the ") + what + " list has no count; it is left out");
            return;
        }
        for (int i = 0; i < n; ++i) {
            IdiPoint p;
            const std::size_t at = lines_.Position();
            if (!lines_.Next(line) || !Point(line, &p)) {
                // The line that is no point is given back, since it may be a tag that Mesh has to
                // see. The points read so far stay in the list.
                lines_.Seek(at);
                Problem(std::string("the ") + what + " list holds " + std::to_string(i) +
                        " of its " + std::to_string(n) + " points");
                return;
            }
            out.push_back(Scaled(p, unit));
        }
    }

    // A strip or fan: its vertex and normal indices into triangles.
    void Face(IdiPart& part, bool fan, const std::vector<IdiPoint>& points,
              const std::vector<IdiPoint>& normals) {
        // The block holds a vertex count n, then whole numbers on one or more lines up to the
        // closing tag. The first n are vertex indices, those after them normal indices: with n of
        // 4, the numbers 0 1 2 3 7 give four vertices and normal 7.
        const char* end = fan ? "</FaFn>" : "</FaSt>";
        const char* kind = fan ? "fan" : "strip";
        std::string_view line;
        do {
            if (!lines_.Next(line))
                return;
        } while (Has(line, "CDATA"));
        int n = 0;
        std::vector<int> vertices, normalIndices;
        bool closed = Has(line, end);
        if (!FirstInt(line, &n) || n < 0) {
            Problem(std::string("a ") + kind + " has no vertex count; it is left out");
            // The block is still read to its closing tag, so that Mesh goes on behind it. At -1 no
            // number counts as a vertex.
            n = -1;
        }
        while (!closed && lines_.Next(line)) {
            closed = Has(line, end);
            for (std::string_view w : Words(line)) {
                int i = 0;
                // Passes over words that are no numbers, such as the pieces of the closing tag.
                if (!WholeWord(w, &i))
                    continue;
                if (int(vertices.size()) < n)
                    vertices.push_back(i);
                else
                    normalIndices.push_back(i);
            }
        }
        if (n < 0)
            return;
        if (int(vertices.size()) < n || n < 3) {
            Problem(std::string("a ") + kind + " of part " + part.name + " gives " +
                    std::to_string(vertices.size()) + " of its " + std::to_string(n) +
                    " vertices; it is left out");
            return;
        }
        // Indices count from 0 and are all checked before the first use. One bad vertex drops the
        // whole face, while a bad normal drops just the normals.
        for (int v : vertices)
            if (v < 0 || std::size_t(v) >= points.size()) {
                Problem(std::string("a ") + kind + " of part " + part.name + " names point " +
                        std::to_string(v) + " of a list of " + std::to_string(points.size()) +
                        "; it is left out");
                return;
            }
        bool withNormals = !normalIndices.empty();
        for (int v : normalIndices)
            if (v < 0 || std::size_t(v) >= normals.size()) {
                Problem(std::string("a ") + kind + " of part " + part.name + " names normal " +
                        std::to_string(v) + " of a list of " + std::to_string(normals.size()) +
                        "; its shading is computed");
                withNormals = false;
                break;
            }
        // With fewer normals than vertices, the first serves the whole face. The normal function
        // needs withNormals to be true, since normalIndices may be empty.
        const bool oneNormal = int(normalIndices.size()) < n;
        auto normal = [&](int k) {
            IdiPoint p = normals[std::size_t(normalIndices[oneNormal ? 0 : std::size_t(k)])];
            const double l = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
            // A vector this short has no usable direction and becomes zero, which avoids dividing
            // by almost nothing.
            return l > 1e-12 ? IdiPoint{p.x / l, p.y / l, p.z / l} : IdiPoint{0, 0, 0};
        };
        IdiTriangles set;
        auto corner = [&](int k, IdiPoint at, int normalOf) {
            set.corners.push_back(at);
            if (withNormals)
                set.normals.push_back(normal(normalOf));
            (void)k;
        };
        if (!fan) {
            for (int k = 0; k + 2 < n; ++k) {
                // Every other triangle swaps its outer corners to keep the same turning direction:
                // vertices 0 to 3 give 0 1 2 and 3 2 1, where 1 2 3 would turn the other way.
                const int a = k % 2 == 0 ? k : k + 2, c = k % 2 == 0 ? k + 2 : k;
                for (int i : {a, k + 1, c})
                    corner(i, points[std::size_t(vertices[std::size_t(i)])], i);
            }
        } else {
            // The fan turns around the mean of its vertices, not around the first one, and closes
            // on itself: four vertices give four triangles, the last being 3, 0 and the centre.
            IdiPoint centre;
            for (int k = 0; k < n; ++k) {
                const IdiPoint& p = points[std::size_t(vertices[std::size_t(k)])];
                centre.x += p.x / n, centre.y += p.y / n, centre.z += p.z / n;
            }
            for (int k = 0; k < n; ++k) {
                const int next = (k + 1) % n;
                corner(k, points[std::size_t(vertices[std::size_t(k)])], k);
                corner(next, points[std::size_t(vertices[std::size_t(next)])], next);
                // The centre has no normal of its own and takes that of vertex k.
                corner(k, centre, k);
            }
        }
        part.sets.push_back(std::move(set));
    }

    // A face uses the lists as they stand when it is met, so its points and normals must come
    // before it. A second point list serves the faces after it.
    void Mesh(IdiPart& part) {
        std::vector<IdiPoint> points, normals;
        std::string_view line;
        while (lines_.Next(line) && !Begins(line, "</TsTr>")) {
            if (Begins(line, "<Point3fs>")) {
                List(points, m_.unit, "point");
            } else if (Begins(line, "<Normalfs>")) {
                // Normals are directions, so the unit does not apply.
                List(normals, 1.0, "normal");
            } else if (Begins(line, "<FaSt>")) {
                Face(part, false, points, normals);
            } else if (Begins(line, "<FaFn>")) {
                Face(part, true, points, normals);
            } else if (Begins(line, "<FaApp>")) {
                int v[3];
                if (Value(line) && ReadInts(line, v, 3) >= 1)
                    part.colourId = v[0];
                else
                    Problem("the colour of part " + part.name + " does not read");
            }
        }
    }

    // Reads a part of an assembly file. Its ten header lines hold the ids on the second, the name
    // on the fourth and the kind of placement on the tenth; then come no placement lines, one for
    // a translation or four for a matrix, and then the mesh.
    void Package() {
        IdiPart part;
        part.index = int(m_.parts.size());
        std::string_view h[10];
        if (!Take(h, 10)) {
            Problem("a part package ends inside its header");
            return;
        }
        // An id that does not read stays 0, and the part is kept.
        int ids[2] = {};
        if (ReadInts(h[1], ids, 2) != 2)
            Problem("the ids of a part package do not read");
        part.partId = ids[0], part.second = ids[1];
        part.name = std::string(Trim(h[3]));
        int kind = 0;
        FirstInt(h[9], &kind);
        if (kind == 1)
            Translation(part.transform);
        else if (kind == 2)
            Matrix(part.transform);
        Mesh(part);
        m_.parts.push_back(std::move(part));
    }

    // The nesting of the item tags gives the level: an opening tag inside another makes 2, and a
    // closing tag takes it down by one.
    void Hierarchy() {
        std::string_view line;
        int level = 0;
        while (lines_.Next(line) && !Begins(line, "</AsHi>")) {
            if (Begins(line, "</AsHiIn>")) {
                --level;
                continue;
            }
            if (!Begins(line, "<AsHiIn>"))
                continue;
            // Raised before anything can fail: an item left out still has a closing tag that
            // lowers the level, and its children keep their depth.
            ++level;
            std::string_view l[15];
            if (!Take(l, 1))
                return;
            // When a CDATA line comes first, the fields all stand one line later. That makes 14
            // lines in all, or 15 with it, which just fills l.
            const int base = Has(l[0], "<![CDATA[") ? 1 : 0;
            if (!Take(l + 1, 13 + base)) {
                Problem("the file ends inside an assembly item");
                return;
            }
            IdiItem item;
            int ids[2] = {};
            // Numbers the items kept, from 1; one that is left out uses up no number.
            item.serial = int(m_.hierarchy.size()) + 1;
            item.level = level;
            const bool read =
                ReadInts(l[1 + base], ids, 2) == 2 && FirstInt(l[7 + base], &item.partId);
            item.instanceId = ids[0];
            item.name = std::string(Trim(l[9 + base]));
            if (!read) {
                Problem("the ids of assembly item " + item.name + " do not read; it is left out");
                continue;
            }
            if (level < 1 || level > 5) {
                Problem("assembly item " + item.name + " stands at level " + std::to_string(level) +
                        ", outside 1 to 5; it is left out");
                continue;
            }
            m_.hierarchy.push_back(std::move(item));
        }
    }

    // Reads the first AsCfXf block of the package and returns; Assembly passes over what follows
    // up to the next tag it knows.
    void Configurations() {
        std::string_view line;
        while (lines_.Next(line) && !Begins(line, "</AsCfPkg>")) {
            if (!Begins(line, "<AsCfXf>"))
                continue;
            Value(line); // the count: the entries themselves are read
            while (lines_.Next(line) && !Begins(line, "</AsCfXf>") && !Begins(line, "</AsCfPkg>")) {
                if (!Begins(line, "<AsCfXfInst>"))
                    continue;
                IdiConfig c;
                int ids[3];
                std::string_view two[2];
                // Two ids are enough; a third is not kept.
                if (!Value(line) || ReadInts(line, ids, 3) < 2 || !Take(two, 2)) {
                    Problem("an instance placement does not hold its ids; it is left out");
                    continue;
                }
                c.partId = ids[0], c.instanceId = ids[1];
                int kind = 0;
                // When the second line already closes the entry there is no kind to read, and the
                // transform keeps its default. It also does so for kinds other than 1 and 2.
                if (!Has(two[1], "]]>") && !Has(two[1], "</AsCfXfInst>") &&
                    FirstInt(two[1], &kind)) {
                    // A transform that does not read drops the placement; PointLine has already
                    // reported why.
                    if (kind == 1 && !Translation(c.transform))
                        continue;
                    if (kind == 2 && !Matrix(c.transform))
                        continue;
                }
                m_.configs.push_back(c);
            }
            return;
        }
    }

    // The annotation is added even when no polyline in it reads. Polylines given in a frame need
    // the Attr2dFrame tag before them.
    void Annotation(const IdiTransform& placement) {
        IdiAnnotation a;
        a.placement = placement;
        IdiPoint frame[3];
        bool framed = false;
        std::string_view line;
        while (lines_.Next(line) && !Begins(line, "</Ai>")) {
            if (Begins(line, "<Attr2dFrame>")) {
                std::string_view l[2];
                framed = Value(line) && Point(line, &frame[0]) && Take(l, 2) &&
                         Point(l[0], &frame[1]) && Point(l[1], &frame[2]);
                if (!framed)
                    Problem("the frame of an annotation does not read");
            } else if (Begins(line, "<AtId>")) {
                std::string_view l[2];
                if (Take(l, 2))
                    a.name = std::string(Trim(l[1]));
            } else if (Begins(line, "<PmPl>")) {
                Polyline(a, "</PmPl>", nullptr);
            } else if (Begins(line, "<Pm2dPl>")) {
                const IdiPoint& o = frame[0];
                // The frame gives a point on each axis, not a direction. Origin 1 0 0 and point 3
                // 0 0 give the unit axis 1 0 0; a point within 1e-7 of the origin gives a zero
                // axis, which the test below refuses.
                auto axis = [&](const IdiPoint& p) {
                    IdiPoint d{p.x - o.x, p.y - o.y, p.z - o.z};
                    const double l = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
                    return l > 1e-7 ? IdiPoint{d.x / l, d.y / l, d.z / l} : IdiPoint{};
                };
                IdiPoint axes[3] = {o, axis(frame[1]), axis(frame[2])};
                const bool sound = framed && (axes[1].x || axes[1].y || axes[1].z) &&
                                   (axes[2].x || axes[2].y || axes[2].z);
                if (!sound) {
                    Problem("an annotation's polyline in its frame has no frame; it is left out");
                    // The polyline's lines are left to this loop, which passes over them up to the
                    // next tag it knows.
                    continue;
                }
                Polyline(a, "</Pm2dPl>", axes);
            }
        }
        m_.annotations.push_back(std::move(a));
    }

    // A counted polyline up to its end tag; frame (origin and two unit
    // axes) for pairs in a frame, null for 3D points.
    void Polyline(IdiAnnotation& a, const char* end, const IdiPoint* frame) {
        std::string_view line;
        int n = 0;
        if (!lines_.Next(line) || !FirstInt(line, &n) || n < 0) {
            Problem("a polyline has no point count; it is left out");
            // The lines are still read up to the end tag, so that the caller goes on behind the
            // polyline.
            n = -1;
        }
        IdiPolyline pl;
        bool short_ = false;
        while (lines_.Next(line) && !Begins(line, end)) {
            // Passes over lines beyond the count and those after an unreadable one, so the points
            // kept are an unbroken run from the first.
            if (int(pl.points.size()) >= n || short_)
                continue;
            IdiPoint p;
            double v[3] = {};
            const int got = ReadReals(line, v, frame ? 2 : 3);
            if (got != (frame ? 2 : 3)) {
                short_ = true;
                continue;
            }
            // Goes from the origin along both axes: with origin 1 0 0 and axes x and y, the pair 2
            // 3 gives 3 3 0. The unit is applied afterwards, because the origin is in the file's
            // lengths too.
            if (frame)
                p = {frame[0].x + v[0] * frame[1].x + v[1] * frame[2].x,
                     frame[0].y + v[0] * frame[1].y + v[1] * frame[2].y,
                     frame[0].z + v[0] * frame[1].z + v[1] * frame[2].z};
            else
                p = {v[0], v[1], v[2]};
            pl.points.push_back(Scaled(p, m_.unit));
        }
        if (n < 0)
            return;
        if (int(pl.points.size()) < n || n < 2) {
            Problem("a polyline of annotation " + a.name + " holds " +
                    std::to_string(pl.points.size()) + " of its " + std::to_string(n) +
                    " points; it is left out");
            return;
        }
        a.polylines.push_back(std::move(pl));
    }

    void Assembly() {
        // Holds for the annotations that follow, until the next NlPkg sets it anew.
        IdiTransform placement;
        std::string_view line;
        while (lines_.Next(line)) {
            if (Begins(line, "<NlPkg>")) {
                placement = IdiTransform();
                std::string_view l[11];
                if (!Take(l, 11))
                    return;
                // Starts at -1 because 0 has a meaning of its own below.
                int kind = -1;
                FirstInt(l[10], &kind);
                if (kind == 1) {
                    Translation(placement);
                } else if (kind == 0) {
                    // After kind 0 a line with 2 announces a matrix. Any other line is given back,
                    // as it may be a tag this loop has to see.
                    const std::size_t at = lines_.Position();
                    int next = 0;
                    if (lines_.Next(line) && FirstInt(line, &next) && next == 2)
                        Matrix(placement);
                    else
                        lines_.Seek(at);
                }
            } else if (Begins(line, "<Assemblies>")) {
                Hierarchy();
            } else if (Begins(line, "<AsCfPkg>")) {
                Configurations();
            } else if (Begins(line, "<PtPkg")) {
                Package();
            } else if (Begins(line, "<Ai>")) {
                Annotation(placement);
            }
        }
    }

    TextLines lines_;
    IdiParse& p_;
    IdiModel& m_;
};

} // namespace

// The bytes must stay in place until Run is done, as the parser's lines are views into them. Names
// are made into strings.
IdiParse ParseIdeasWeb(std::string_view bytes) {
    IdiParse p;
    WebParser(bytes, p).Run();
    return p;
}

} // namespace ravelport::detail
