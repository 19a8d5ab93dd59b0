#pragma once
// The IGES record an entity writes (ExportToIges), captured in memory: its
// directory and parameter lines, the pointer it answered and the sequence
// numbers that follow it.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "corvane/VcEntity.h"

namespace dvtest {

struct IgesRecord {
    std::vector<std::string> dir;
    std::vector<std::string> param;
    uint32_t result = 0;
    uint32_t nextDir = 0;
    uint32_t nextParam = 0;
    // The sections' text as written, every line with its line break.
    std::string Directory() const { return Joined(dir); }
    std::string Parameters() const { return Joined(param); }

private:
    static std::string Joined(const std::vector<std::string>& lines) {
        std::string text;
        for (const std::string& line : lines)
            text += line + "\n";
        return text;
    }
};

// The lines of a block of text; a last line without its line break counts.
inline std::vector<std::string> SplitLines(const char* data, size_t size) {
    std::vector<std::string> lines;
    std::string line;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == '\n') {
            lines.push_back(line);
            line.clear();
        } else {
            line += data[i];
        }
    }
    if (!line.empty())
        lines.push_back(line);
    return lines;
}

inline IgesRecord CaptureIges(VcEntity& e, uint32_t dirSeq, uint32_t paramSeq,
                              const char* status = nullptr, int flag = 0) {
    char *dirData = nullptr, *paramData = nullptr;
    size_t dirSize = 0, paramSize = 0;
    FILE* dir = open_memstream(&dirData, &dirSize);
    FILE* param = open_memstream(&paramData, &paramSize);
    IgesRecord r;
    r.result = e.ExportToIges(dir, param, dirSeq, paramSeq, status, flag);
    std::fclose(dir);
    std::fclose(param);
    r.dir = SplitLines(dirData, dirSize);
    r.param = SplitLines(paramData, paramSize);
    r.nextDir = dirSeq;
    r.nextParam = paramSeq;
    std::free(dirData);
    std::free(paramData);
    return r;
}

} // namespace dvtest
