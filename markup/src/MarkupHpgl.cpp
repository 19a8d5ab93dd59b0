/*
 * Reads plot instructions in one pass over the bytes and turns pen-down moves into float
 * polylines. The reader splits the text into two-letter instructions with their numbers and drives
 * a Plotter, which holds the pen state and collects points until a pen change, a reset or the end
 * flushes them into the plot. Instructions it cannot draw are counted by name, and the file loader
 * shows that count to the user.
 */
#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "corvane/VgMessage.h"
#include "flatwork/VcFloatPoly.h"
#include "redpen/VcMarkupPicture.h"

namespace {

// Plotter units per millimetre.
constexpr double kUnitsPerMM = 40.0;
// More points than a plot could sensibly hold end the reading.
constexpr size_t kMaxPoints = 5000000;

struct Plotter {
    VcHPGL* plot = nullptr;
    double x = 0.0, y = 0.0; // plotter units
    bool down = false;
    bool relative = false;
    int pen = 1;
    int runs = 0;
    std::vector<VS_FLOAT_PNT> points; // of the current pen
    size_t total = 0;

    void Flush() {
        // A single point makes no line and is dropped.
        if (points.size() >= 2) {
            auto* poly = new VcFloatPolyLine(points.data(), static_cast<int32_t>(points.size()));
            // A plot's entities keep their pen number; the plot draws it in the
            // pen table's colour.
            poly->attrib.color = static_cast<uint32_t>(pen);
            poly->SetMBox();
            plot->AddEntity(poly);
        }
        points.clear();
    }
    bool inRun = false; // the last point is the pen's position, pen down
    // Takes a target in plotter units, or an offset in relative mode. A target that is not finite
    // or too large is ignored after the offset is added, leaving position and run as they were.
    void To(double nx, double ny) {
        if (relative) {
            nx += x;
            ny += y;
        }
        if (!std::isfinite(nx) || !std::isfinite(ny) || std::fabs(nx) > 1e9 || std::fabs(ny) > 1e9)
            return;
        if (down) {
            if (!inRun) {
                // The third value is 0 where a run starts and 1 where a line is drawn to the
                // point, so one polyline can hold several separate runs. Pen down from (0, 0) to
                // (400, 0) stores (0, 0, 0) and (10, 0, 1).
                points.push_back({float(x / kUnitsPerMM), float(y / kUnitsPerMM), 0});
                ++runs;
                inRun = true;
            }
            points.push_back({float(nx / kUnitsPerMM), float(ny / kUnitsPerMM), 1});
            ++total;
        }
        x = nx;
        y = ny;
    }
};

bool Separator(char c) {
    return c == ',' || c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

} // namespace

std::string VS_HPGL_REPORT::Text() const {
    int count = 0;
    std::string names;
    // CI once and LB twice give "3 instructions not drawn (CI x1, LB x2)".
    for (const auto& [name, n] : skipped) {
        count += n;
        names += (names.empty() ? "" : ", ") + name + " x" + std::to_string(n);
    }
    return count ? std::to_string(count) + " instructions not drawn (" + names + ")" : "";
}

// "PU0,0;PD400,0,400,400;" gives one run through (0, 0), (10, 0) and (10, 10) mm and returns 0.
short VgReadHpgl(const char* data, size_t size, VcHPGL* plot, VS_HPGL_REPORT* report) {
    if (!plot)
        return 1;
    Plotter p;
    p.plot = plot;
    std::map<std::string, int> skipped;
    size_t i = 0;
    auto params = [&](std::vector<double>& out) {
        out.clear();
        // A letter ends the numbers as well as a semicolon, so "PA100,200PD" reads as two
        // instructions.
        while (i < size && data[i] != ';' && !std::isalpha(static_cast<unsigned char>(data[i]))) {
            if (Separator(data[i])) {
                ++i;
                continue;
            }
            double v = 0.0;
            auto [end, ec] = std::from_chars(data + i, data + size, v);
            if (ec != std::errc() || end == data + i) {
                // A leading plus sign is skipped here too, and its number is read on the next
                // turn.
                ++i; // a stray character
                continue;
            }
            out.push_back(v);
            i = static_cast<size_t>(end - data);
        }
    };
    std::vector<double> v;
    // The limit is tested between instructions, so a long one is still finished.
    while (i < size && p.total < kMaxPoints) {
        const unsigned char c = static_cast<unsigned char>(data[i]);
        if (!std::isalpha(c) || i + 1 >= size ||
            !std::isalpha(static_cast<unsigned char>(data[i + 1]))) {
            ++i;
            continue;
        }
        std::string op{char(std::toupper(c)), char(std::toupper(data[i + 1]))};
        i += 2;
        if (op == "LB") {
            // The label runs to its terminator (ETX).
            while (i < size && data[i] != '\x03')
                ++i;
            // Steps over the terminator; an unterminated label uses up the remaining bytes and
            // ends the loop.
            ++i;
            ++skipped[op];
            continue;
        }
        params(v);
        auto move = [&]() {
            // Coordinates go in pairs and an odd last value is dropped. Without numbers only the
            // pen state or mode changes.
            for (size_t k = 0; k + 1 < v.size(); k += 2) {
                p.To(v[k], v[k + 1]);
            }
        };
        if (op == "IN" || op == "DF") {
            // Flush stamps the polyline with the current pen, so it must come before the pen is
            // reset.
            p.Flush();
            p.down = false;
            p.inRun = false;
            p.relative = false;
            if (op == "IN")
                p.x = p.y = 0.0;
            p.pen = 1;
        } else if (op == "SP") {
            // No number selects pen 0. Clamping comes before the cast to keep the value within
            // int.
            const int pen = v.empty() ? 0 : static_cast<int>(std::clamp(v[0], 0.0, 255.0));
            if (pen != p.pen) {
                p.Flush();
                // With the pen still down, the next move starts a new run from the current
                // position.
                p.inRun = false;
                p.pen = pen;
            }
        } else if (op == "PU") {
            p.down = false;
            p.inRun = false;
            move();
        } else if (op == "PD") {
            p.down = true;
            move();
        } else if (op == "PA") {
            p.relative = false;
            move();
        } else if (op == "PR") {
            p.relative = true;
            move();
        } else if (op != "LT" && op != "VS" && op != "SC" && op != "IP" && op != "PW") {
            // The instructions named in the condition above are passed over without being counted.
            ++skipped[op];
        }
        if (i < size && data[i] == ';')
            ++i;
    }
    // The last pen's points are still pending here, and the box is taken once they are in the
    // plot.
    p.Flush();
    plot->SetMBox();
    if (report) {
        report->runs = p.runs;
        report->skipped.assign(skipped.begin(), skipped.end());
    }
    return plot->entList && plot->entList->GetSize() > 0 ? 0 : 1;
}

VcHPGL* VgLoadHpglFile(const char* path) {
    if (!path)
        return nullptr;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return nullptr;
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto* plot = new VcHPGL();
    plot->path = path;
    VS_HPGL_REPORT report;
    if (VgReadHpgl(bytes.data(), bytes.size(), plot, &report) != 0) {
        // The plot belongs to this function until it is returned, so a failed read frees it.
        delete plot;
        return nullptr;
    }
    const std::string skipped = report.Text();
    if (!skipped.empty()) {
        std::string text = std::string("The plot ") + path + ": " + skipped + ".";
        VgMessageBox(text.data());
    }
    return plot;
}
