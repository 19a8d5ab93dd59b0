#pragma once
// The kernel's trace function, caught for a test: every trace while the
// capture lives is kept, and the former trace function is back afterwards.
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

    const std::vector<std::string>& Lines() const;
    // True when a trace holds `part`.
    bool Has(const std::string& part) const;
    void Clear();

private:
    VgTraceFuncType previous_;
};

} // namespace dvtest
