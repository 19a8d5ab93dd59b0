#include "dvtestkit/TraceCapture.h"

namespace dvtest {

namespace {

// The trace function is a plain pointer: the lines go to one list.
std::vector<std::string> gLines;

void Keep(char* text) {
    gLines.emplace_back(text ? text : "");
}

} // namespace

TraceCapture::TraceCapture() : previous_(VgTraceFunc) {
    gLines.clear();
    VgTraceFunc = Keep;
}

TraceCapture::~TraceCapture() {
    VgTraceFunc = previous_;
    gLines.clear();
}

const std::vector<std::string>& TraceCapture::Lines() const {
    return gLines;
}

bool TraceCapture::Has(const std::string& part) const {
    for (const std::string& line : gLines)
        if (line.find(part) != std::string::npos)
            return true;
    return false;
}

void TraceCapture::Clear() {
    gLines.clear();
}

} // namespace dvtest
