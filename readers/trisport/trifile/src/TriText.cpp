/*
 * Reads RAW, OBJ and SMF text into triangle corners. Both parsers refuse text with a zero byte,
 * then take it line by line as words and add nine numbers a triangle to the last mesh of a local
 * list, which starts with one unnamed mesh. Lines that do not fit are counted and the reading goes
 * on. Finish hands over the meshes that got triangles and sets Ok, so a text without a single
 * triangle is still Ok, with no meshes.
 */
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <map>

#include "trifile/TriParsers.h"

namespace trifile {

namespace {

// The carriage return counts as space, so lines ending in CR LF split like the others; the line
// feed is already gone.
bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v';
}

// The words of one line.
std::vector<std::string_view> Split(std::string_view line) {
    // The words are views into the text and copy nothing.
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && IsSpace(line[i]))
            ++i;
        const size_t from = i;
        while (i < line.size() && !IsSpace(line[i]))
            ++i;
        if (i > from)
            out.push_back(line.substr(from, i - from));
    }
    return out;
}

// The whole word has to be a finite number: "-2e1" gives -20, while "1.5x" and "nan" are refused.
// from_chars does not look at the locale, and it takes no leading plus sign. On false, v may still
// have been written.
bool Number(std::string_view w, double& v) {
    const char* end = w.data() + w.size();
    const auto r = std::from_chars(w.data(), end, v);
    return r.ec == std::errc() && r.ptr == end && std::isfinite(v);
}

template <class F> void EachLine(std::string_view text, F f) {
    size_t at = 0;
    int line = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string_view::npos)
            end = text.size();
        f(text.substr(at, end - at), ++line);
        // After a last line without a line feed this lands past the end and stops the loop; a line
        // feed at the very end adds no empty line.
        at = end + 1;
    }
}

void Tell(TriFile& out, int count, const std::string& what) {
    if (count)
        out.problems.push_back(std::to_string(count) + " " + what);
}

// A binary file read as text would give nothing but bad lines.
bool LooksBinary(std::string_view text) {
    return text.find('\0') != std::string_view::npos;
}

void Finish(TriFile& out, std::vector<TriMesh>& meshes) {
    for (TriMesh& m : meshes)
        if (!m.corners.empty())
            out.meshes.push_back(std::move(m));
    out.status = TriStatus::Ok;
}

} // namespace

TriFile ParseRaw(std::string_view text) {
    TriFile out;
    if (LooksBinary(text))
        return out;
    std::vector<TriMesh> meshes(1);
    int bad = 0;
    EachLine(text, [&](std::string_view line, int) {
        const std::vector<std::string_view> w = Split(line);
        if (w.empty())
            return;
        double v[9];
        bool numbers = w.size() == 9;
        for (size_t i = 0; numbers && i < 9; ++i)
            numbers = Number(w[i], v[i]);
        if (numbers) {
            meshes.back().corners.insert(meshes.back().corners.end(), v, v + 9);
            return;
        }
        // Only tells a damaged number line from a name: "1 2 3" starts with a number and is
        // counted, "lid top" does not and names an object.
        double first;
        if (Number(w[0], first)) {
            ++bad;
            return;
        }
        // A name line starts the next object.
        TriMesh next;
        // Taken from the line and not from the words, so spaces inside the name stay as written;
        // just those at its ends go.
        next.name.assign(line.substr(line.find(w[0])));
        while (!next.name.empty() && IsSpace(next.name.back()))
            next.name.pop_back();
        meshes.push_back(std::move(next));
    });
    Tell(out, bad,
         bad == 1 ? "line without nine numbers passed over"
                  : "lines without nine numbers passed over");
    Finish(out, meshes);
    return out;
}

TriFile ParseObj(std::string_view text, bool smf) {
    TriFile out;
    if (LooksBinary(text))
        return out;
    std::vector<double> vertices; // x, y, z each
    std::vector<TriMesh> meshes(1);
    int badVertices = 0, badFaces = 0, passed = 0;
    // Counted by word, so many lines of one kind give one message; the map's order makes the
    // messages come out sorted.
    std::map<std::string, int, std::less<>> unused;
    // 1-based, or negative: counted back from the last vertex read.
    auto index = [&](std::string_view w, size_t& at) {
        // Keeps the vertex number of forms such as "4//1"; a word without a slash stays whole.
        w = w.substr(0, w.find('/'));
        long i = 0;
        const char* end = w.data() + w.size();
        const auto r = std::from_chars(w.data(), end, i);
        if (r.ec != std::errc() || r.ptr != end || i == 0)
            return false;
        const long n = long(vertices.size() / 3);
        // With five vertices read, 1 gives 0 and -1 gives 4, whose x stands at 12. A number beyond
        // those read so far is refused, so a face cannot use a vertex that comes later.
        const long k = i > 0 ? i - 1 : n + i;
        if (k < 0 || k >= n)
            return false;
        at = size_t(k) * 3;
        return true;
    };
    EachLine(text, [&](std::string_view line, int) {
        const std::vector<std::string_view> w = Split(line);
        if (w.empty() || w[0][0] == '#')
            return;
        if (w[0] == "v") {
            double p[3];
            if (w.size() >= 4 && Number(w[1], p[0]) && Number(w[2], p[1]) && Number(w[3], p[2]))
                vertices.insert(vertices.end(), p, p + 3);
            else {
                // It keeps its number; faces that use it are passed over.
                ++badVertices;
                vertices.insert(vertices.end(), 3, NAN);
            }
        } else if (w[0] == "f") {
            // A bare "f" gives no corners and fails the test for three.
            std::vector<size_t> corner(w.size() - 1);
            bool ok = corner.size() >= 3;
            for (size_t i = 0; ok && i < corner.size(); ++i)
                ok = index(w[i + 1], corner[i]) && std::isfinite(vertices[corner[i]]);
            if (!ok) {
                ++badFaces;
                return;
            }
            std::vector<double>& c = meshes.back().corners;
            // A polygon of n corners gives n - 2 triangles around its first: 1 2 3 4 5 becomes (1
            // 2 3), (1 3 4) and (1 4 5).
            for (size_t i = 1; i + 1 < corner.size(); ++i)
                for (size_t k : {corner[0], corner[i], corner[i + 1]})
                    c.insert(c.end(), vertices.begin() + long(k), vertices.begin() + long(k) + 3);
        } else if (!smf && (w[0] == "o" || w[0] == "g")) {
            // Only the mesh changes here; the vertices go on, as their numbers count through the
            // whole file.
            TriMesh next;
            next.name.assign(w.size() > 1 ? w[1] : std::string_view());
            meshes.push_back(std::move(next));
        } else if (w[0] == "vn" || w[0] == "vt" || w[0] == "s" || w[0] == "usemtl" ||
                   w[0] == "mtllib" || w[0] == "begin" || w[0] == "end") {
            // Normals, texture and grouping carry no shape.
        } else {
            ++passed;
            ++unused[std::string(w[0])];
        }
    });
    Tell(out, badVertices, "vertices that cannot be read passed over");
    Tell(out, badFaces, "faces with a missing vertex passed over");
    for (const auto& [word, count] : unused)
        Tell(out, count, "\"" + word + "\" lines passed over");
    Finish(out, meshes);
    return out;
}

} // namespace trifile
