#pragma once
// The file model: what the records mean, still independent of the
// entity libraries. A record that is not understood stays with that record
// (a problem naming its line) and does not stop the file.
#include <string>
#include <vector>

#include "tplfile/TplParser.h"

namespace dvtemplate::detail {

struct TplSegment {
    double x1, y1, x2, y2;
};

struct TplModel {
    std::vector<TplSegment> segments;
    std::vector<std::string> problems; // "line 7: LINE needs 4 numbers"
};

TplModel BuildModel(const std::vector<TplRecord>& records);

} // namespace dvtemplate::detail
