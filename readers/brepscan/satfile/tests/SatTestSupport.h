#pragma once
// Small SAT texts for the tests: a header of the version's form around the
// records given.
#include <charconv>
#include <string>

#include "satfile/SatModel.h"

namespace brepscan::test {

// A file of `version` with the records (each ended by "#") and the end
// marker. From version 700 on the product strings are written "@n text",
// before that "n text".
inline std::string SatFile(int version, const std::string& records, double units = 1.0) {
    std::string head = std::to_string(version) + " 0 1 0\n";
    auto counted = [&](const std::string& s) {
        return (version >= 700 ? "@" : "") + std::to_string(s.size()) + " " + s + " ";
    };
    head += counted("dv test") + counted("ACIS 7.0 NT") + counted("Mon Apr 09 16:44:18 2001");
    head += "\n";
    char number[32];
    const auto end = std::to_chars(number, number + sizeof number, units).ptr;
    head += std::string(number, end) + " 9.9999999999999995e-007 1e-010\n";
    return head + records + "End-of-ACIS-data\n";
}

// A model loaded from text.
struct Loaded {
    detail::VcACISMain acis;
    detail::SatLoadStatus status;
    explicit Loaded(const std::string& text) : status(acis.Load(text)) {}
};

} // namespace brepscan::test
