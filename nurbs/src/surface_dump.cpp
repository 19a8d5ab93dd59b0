// The text dump of a surface.
#include <charconv>
#include <cstdio>
#include <string>

#include "curvanta/interface_exports.h"
#include "curvanta/records.h"
#include "record_checks.h"

using namespace curvanta::detail;

namespace {

// The value with 16 decimals, right-aligned in 18 characters, whatever the
// locale.
void appendFixed(std::string& out, double value) {
    char buf[400];
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 16);
    const size_t len = r.ec == std::errc() ? static_cast<size_t>(r.ptr - buf) : 0;
    if (len < 18) {
        out.append(18 - len, ' ');
    }
    out.append(buf, len);
}

void appendInts(std::string& out, long a, long b) {
    out += std::to_string(a);
    out += ' ';
    out += std::to_string(b);
    out += '\n';
}

} // namespace

short PrintSurface(const VK_SURFACE* sf, const char* path) {
    if (!surfaceSizesOk(sf) || !path) {
        return 1;
    }
    const VK_ARRAY2D<VK_CPOINT>* net = sf->net;
    const bool rational = VK_Util_IsRationalSf(sf) != 0;
    std::string text;
    appendInts(text, net->lastRow, net->lastCol);
    appendInts(text, sf->degreeU, sf->degreeV);
    text += rational ? "1\n" : "0\n";
    for (int i = 0; i <= net->lastRow; ++i) {
        for (int j = 0; j <= net->lastCol; ++j) {
            const VK_CPOINT& P = net->rows[i][j];
            appendFixed(text, P.x);
            text += ' ';
            appendFixed(text, P.y);
            text += ' ';
            appendFixed(text, P.z);
            if (rational) {
                text += ' ';
                appendFixed(text, P.w);
            }
            text += '\n';
        }
    }
    for (const VK_ARRAY1D<double>* knots : {sf->knotsU, sf->knotsV}) {
        for (int k = 0; k <= knots->last; ++k) {
            appendFixed(text, knots->data[k]);
            text += '\n';
        }
    }
    std::FILE* file = std::fopen(path, "w");
    if (!file) {
        return 1;
    }
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    const bool closed = std::fclose(file) == 0;
    return written && closed ? 0 : 1;
}
