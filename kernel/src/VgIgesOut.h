#pragma once
// Parameter lines of an IGES entity: items packed in order into lines of at
// most `width` data columns, each line "%-64s%8dP%7d\n" with the entity's
// directory sequence number. An item never splits: one that would pass the
// width starts the next line.
#include <cstdint>
#include <cstdio>
#include <string>

class VgIgesParamLines {
public:
    VgIgesParamLines(FILE* param, uint32_t dirSeq, uint32_t& paramSeq, size_t width)
        : param_(param), dirSeq_(dirSeq), paramSeq_(paramSeq), width_(width) {}

    void Add(const std::string& item) {
        if (!line_.empty() && line_.size() + item.size() > width_)
            EndLine();
        line_ += item;
    }
    // Writes the line begun, if any.
    void EndLine() {
        if (line_.empty())
            return;
        std::fprintf(param_, "%-64s%8dP%7d\n", line_.c_str(), static_cast<int>(dirSeq_),
                     static_cast<int>(paramSeq_));
        ++paramSeq_;
        ++lines_;
        line_.clear();
    }
    uint32_t Lines() const { return lines_; }

private:
    FILE* param_;
    uint32_t dirSeq_;
    uint32_t& paramSeq_;
    size_t width_;
    std::string line_;
    uint32_t lines_ = 0;
};
