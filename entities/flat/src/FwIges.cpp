#include "FwIges.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "corvane/VcEntity.h"
#include "FwMath.h"

namespace flatwork::detail {

namespace {

// The value in a fixed or exponent form with that many decimals, the same
// whatever the process's locale; the exponent is written with E.
std::string Format(double v, std::chars_format form, int decimals) {
    char text[400];
    const auto [end, ec] = std::to_chars(text, text + sizeof text, v, form, decimals);
    std::string out(text, ec == std::errc() ? end : text);
    for (char& c : out)
        if (c == 'e')
            c = 'E';
    return out;
}

} // namespace

uint32_t WriteIges(FILE* dir, FILE* param, uint32_t& dirSeq, uint32_t& paramSeq, VcEntity* entity,
                   const IgesEntry& entry, const IgesParams& params) {
    const uint32_t d = dirSeq, p = paramSeq;
    const auto& lines = params.Lines();
    std::fprintf(dir, "%8d%8u%8d%8d%8d%8d%8u%8d%8.8sD%7u\n", entry.type, p, 0, VgGetEntType(entity),
                 0, 0, entry.matrix, 0, entry.status ? entry.status : "00000000", d);
    for (size_t i = 0; i < lines.size(); ++i)
        std::fprintf(param, "%-64s%8uP%7u\n", lines[i].c_str(), d, p + uint32_t(i));
    std::fprintf(dir, "%8d%8d%8d%8zu%8d%24s%8dD%7u\n", entry.type, 0, VgGetEntColor(entity),
                 lines.size(), entry.form, entry.label, 0, d + 1);
    dirSeq = d + 2;
    paramSeq = p + uint32_t(lines.size());
    return d;
}

uint32_t WriteIgesComposite(FILE* dir, FILE* param, uint32_t& dirSeq, uint32_t& paramSeq,
                            VcEntity* entity, const std::vector<uint32_t>& members,
                            const char* status) {
    IgesParams p;
    std::string line = "102," + std::to_string(members.size()) + (members.empty() ? ";" : ",");
    size_t numbers = 0;
    for (size_t i = 0; i < members.size(); ++i) {
        const std::string value = std::to_string(members[i]) + (i + 1 < members.size() ? "," : ";");
        if (numbers + value.size() >= 55 || line.size() + value.size() > VD_IGES_PARAM_COLUMNS) {
            p.Line({line});
            line.clear();
            numbers = 0;
        }
        line += value;
        numbers += value.size();
    }
    p.Line({line});
    return WriteIges(dir, param, dirSeq, paramSeq, entity, {102, "POLYLINE", status}, p);
}

uint32_t WriteIgesPlacement(FILE* dir, FILE* param, uint32_t& dirSeq, uint32_t& paramSeq,
                            double degrees, const VcPoint2D& origin) {
    const double c = std::cos(Radians(degrees)), s = std::sin(Radians(degrees));
    // Rows of the 3 by 4 matrix, translation last: a reader that places a
    // drawing far from the origin gets it back to the last bit.
    const double rows[3][4] = {{c, -s, 0.0, origin.x}, {s, c, 0.0, origin.y}, {0.0, 0.0, 1.0, 0.0}};
    IgesParams p;
    p.Pack("124,");
    for (int r = 0; r < 3; ++r) {
        for (int col = 0; col < 4; ++col)
            p.Pack(Format(rows[r][col], std::chars_format::scientific, 16) +
                   (r == 2 && col == 3 ? ";" : ","));
    }
    const uint32_t d = dirSeq, first = paramSeq;
    const auto& lines = p.Lines();
    std::fprintf(dir, "%8d%8u%8d%8d%8d%8d%8d%8d%8sD%7u\n", 124, first, 0, 0, 0, 0, 0, 0, "00000000",
                 d);
    for (size_t i = 0; i < lines.size(); ++i)
        std::fprintf(param, "%-64s%8uP%7u\n", lines[i].c_str(), d, first + uint32_t(i));
    std::fprintf(dir, "%8d%8d%8d%8zu%8d%24s%8dD%7u\n", 124, 0, 0, lines.size(), 0, "T_MATRIX", 0,
                 d + 1);
    dirSeq = d + 2;
    paramSeq = first + uint32_t(lines.size());
    return d;
}

} // namespace flatwork::detail
