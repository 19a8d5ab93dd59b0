#pragma once
// Test helpers: an exchange file around a few records, an instance count
// that does not use the parser, and a deep comparison of two designs.
#include <cstring>
#include <string>
#include <string_view>

#include "part21/part21.h"

namespace p21test {

using namespace partcourier::p21;

// A complete file with the given DATA records.
inline std::string Wrap(std::string_view data, std::string_view schema = "CONFIG_CONTROL_DESIGN") {
    std::string s = "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION(('test'),'2;1');\n"
                    "FILE_NAME('t.stp','2024-01-01T00:00:00',('a'),('b'),'p','s','');\n"
                    "FILE_SCHEMA(('";
    s += schema;
    s += "'));\nENDSEC;\nDATA;\n";
    s += data;
    s += "\nENDSEC;\nEND-ISO-10303-21;\n";
    return s;
}

// Records "#n=" outside strings and comments, counted by a plain scan.
inline std::size_t CountRecords(std::string_view text) {
    std::size_t count = 0;
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n) {
        const char c = text[i];
        if (c == '\'') {
            const std::size_t close = text.find('\'', i + 1);
            i = close == std::string_view::npos ? n : close + 1;
        } else if (c == '/' && i + 1 < n && text[i + 1] == '*') {
            const std::size_t close = text.find("*/", i + 2);
            i = close == std::string_view::npos ? n : close + 2;
        } else if (c == '#' && i + 1 < n && text[i + 1] >= '0' && text[i + 1] <= '9') {
            std::size_t j = i + 1;
            while (j < n && text[j] >= '0' && text[j] <= '9') {
                ++j;
            }
            while (j < n &&
                   (text[j] == ' ' || text[j] == '\t' || text[j] == '\r' || text[j] == '\n')) {
                ++j;
            }
            if (j < n && text[j] == '=') {
                ++count;
            }
            i = j;
        } else {
            ++i;
        }
    }
    return count;
}

// Empty when the values are the same, else where they differ.
inline std::string CompareValues(const Value& a, const Value& b, const std::string& where) {
    if (a.Kind() != b.Kind()) {
        return where + ": kinds differ";
    }
    switch (a.Kind()) {
    case ValueKind::Integer:
        return a.Int() == b.Int() ? "" : where + ": integers differ";
    case ValueKind::Real: {
        const double x = a.Real();
        const double y = b.Real();
        return std::memcmp(&x, &y, sizeof x) == 0 ? "" : where + ": reals differ";
    }
    case ValueKind::String:
        return a.String() == b.String() ? "" : where + ": strings differ";
    case ValueKind::Enum:
        return a.Enum() == b.Enum() ? "" : where + ": enumerations differ";
    case ValueKind::Binary:
        return a.Binary() == b.Binary() ? "" : where + ": binaries differ";
    case ValueKind::Ref:
        return a.Ref() == b.Ref() ? "" : where + ": references differ";
    case ValueKind::List:
        if (a.Count() != b.Count()) {
            return where + ": list sizes differ";
        }
        for (std::uint32_t i = 0; i < a.Count(); ++i) {
            std::string d =
                CompareValues(a.Item(i), b.Item(i), where + "[" + std::to_string(i) + "]");
            if (!d.empty()) {
                return d;
            }
        }
        return "";
    case ValueKind::Typed:
        if (!EqualNoCase(a.TypeName(), b.TypeName())) {
            return where + ": typed value types differ";
        }
        return CompareValues(a.Inner(), b.Inner(), where + "/" + std::string(a.TypeName()));
    default:
        return "";
    }
}

inline std::string CompareInstances(const Instance& a, const Instance& b) {
    const std::string where = "#" + std::to_string(a.Id());
    if (a.Id() != b.Id()) {
        return where + ": numbers differ (#" + std::to_string(b.Id()) + ")";
    }
    if (a.Parts().size() != b.Parts().size()) {
        return where + ": part counts differ";
    }
    for (std::size_t p = 0; p < a.Parts().size(); ++p) {
        const Part& pa = a.Parts()[p];
        const Part& pb = b.Parts()[p];
        if (a.GetDesign().TypeName(pa.type) != b.GetDesign().TypeName(pb.type)) {
            return where + ": types differ";
        }
        if (pa.count != pb.count) {
            return where + ": attribute counts differ";
        }
        for (std::uint32_t i = 0; i < pa.count; ++i) {
            std::string d = CompareValues(pa.values[i], pb.values[i],
                                          where + " attribute " + std::to_string(i));
            if (!d.empty()) {
                return d;
            }
        }
    }
    return "";
}

// Header entities and instances, in order.
inline std::string CompareDesigns(const Design& a, const Design& b) {
    if (a.Header().size() != b.Header().size()) {
        return "header sizes differ";
    }
    for (std::size_t i = 0; i < a.Header().size(); ++i) {
        std::string d = CompareInstances(*a.Header()[i], *b.Header()[i]);
        if (!d.empty()) {
            return "header: " + d;
        }
    }
    if (a.Count() != b.Count()) {
        return "instance counts differ: " + std::to_string(a.Count()) + " and " +
               std::to_string(b.Count());
    }
    for (std::size_t i = 0; i < a.Count(); ++i) {
        std::string d = CompareInstances(*a.At(i), *b.At(i));
        if (!d.empty()) {
            return d;
        }
    }
    return "";
}

} // namespace p21test
