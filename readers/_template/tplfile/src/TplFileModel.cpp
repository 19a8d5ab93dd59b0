#include "tplfile/TplFileModel.h"

namespace dvtemplate::detail {

TplModel BuildModel(const std::vector<TplRecord>& records) {
    TplModel m;
    for (const TplRecord& r : records) {
        if (r.keyword != "LINE") {
            m.problems.push_back("line " + std::to_string(r.line) + ": unknown record " +
                                 r.keyword);
        } else if (r.values.size() != 4) {
            m.problems.push_back("line " + std::to_string(r.line) + ": LINE needs 4 numbers");
        } else {
            m.segments.push_back({r.values[0], r.values[1], r.values[2], r.values[3]});
        }
    }
    return m;
}

} // namespace dvtemplate::detail
