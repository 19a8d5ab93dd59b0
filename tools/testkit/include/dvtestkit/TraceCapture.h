#pragma once
// The kernel's trace lines (VgTraceFunc) collected while a capture lives;
// the callback it found is put back when it ends. Captures nest: the inner
// one collects until it ends.
#include <string>
#include <vector>

#include "corvane/VgMessage.h"

namespace dvtest {

class TraceCapture {
public:
    TraceCapture();
    ~TraceCapture();
    TraceCapture(const TraceCapture&) = delete;
    TraceCapture& operator=(const TraceCapture&) = delete;

    const std::vector<std::string>& Lines() const { return lines_; }
    // Every line, one after the other.
    std::string Text() const;
    // Whether a line holds the text.
    bool Has(const std::string& part) const;
    std::string Last() const { return lines_.empty() ? std::string() : lines_.back(); }
    void Clear() { lines_.clear(); }

private:
    static void Collect(char* text);

    std::vector<std::string> lines_;
    VgTraceFuncType previousFunc_;
    TraceCapture* previous_;
};

} // namespace dvtest
