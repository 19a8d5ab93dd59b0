#include "FwIges.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>

#include "corvane/VcEntity.h"
#include "corvane/VcTMat.h"
#include "corvane/VgIgesWriter.h"
#include "FwMath.h"

namespace fw {

namespace {

constexpr size_t kColumns = 64;
constexpr size_t kPackLimit = 63;

} // namespace

std::string IgesNumber(double v) {
    // Rounding noise of a zero would print as "-0.000000000".
    if (std::fabs(v) < 5e-10)
        v = 0.0;
    // The same digits in every locale (the C library's would follow it).
    char text[400];
    auto written = std::to_chars(text, text + sizeof text, v, std::chars_format::fixed, 9);
    // Values too large for a parameter line take the exponent form.
    if (written.ptr - text > 24) {
        written = std::to_chars(text, text + sizeof text, v, std::chars_format::scientific, 9);
        for (char* c = text; c < written.ptr; ++c)
            *c = char(std::toupper(static_cast<unsigned char>(*c)));
    }
    return std::string(text, written.ptr);
}

void IgesParams::Line(const std::vector<std::string>& values) {
    size_t length = 0;
    for (const std::string& v : values)
        length += v.size();
    if (length <= kColumns) {
        std::string line;
        for (const std::string& v : values)
            line += v;
        m_lines.push_back(line);
        m_open = false;
        return;
    }
    m_open = false;
    for (const std::string& v : values)
        Pack(v);
    m_open = false;
}

void IgesParams::Pack(const std::string& value) {
    if (m_open && m_lines.back().size() + value.size() < kPackLimit) {
        m_lines.back() += value;
        return;
    }
    m_lines.push_back(value);
    m_open = true;
}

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

uint32_t WriteIgesRotation(FILE* dir, FILE* param, uint32_t& dirSeq, uint32_t& paramSeq,
                           double degrees, const VcPoint2D& centre) {
    const double c = std::cos(Radians(degrees)), s = std::sin(Radians(degrees));
    const double tx = centre.x - c * centre.x + s * centre.y;
    const double ty = centre.y - s * centre.x - c * centre.y;
    // Row-vector convention: the IGES rows are the matrix's columns.
    VcTMat m;
    m.Set(c, s, 0.0, 0.0, -s, c, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0, tx, ty, 0.0, 1.0);
    return VgIgesWriteTMat(dir, param, m, dirSeq, paramSeq);
}

} // namespace fw
