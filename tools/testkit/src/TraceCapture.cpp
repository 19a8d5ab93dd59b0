#include "dvtestkit/TraceCapture.h"

#include <mutex>

namespace dvtest {

namespace {

// The callback is a plain function: it finds its capture here.
TraceCapture* gActive = nullptr;
// Loads on several threads trace at once.
std::mutex gLines;

} // namespace

TraceCapture::TraceCapture() : previousFunc_(VgTraceFunc), previous_(gActive) {
    gActive = this;
    VgTraceFunc = &TraceCapture::Collect;
}

TraceCapture::~TraceCapture() {
    gActive = previous_;
    VgTraceFunc = previousFunc_;
}

void TraceCapture::Collect(char* text) {
    const std::lock_guard<std::mutex> hold(gLines);
    if (gActive && text)
        gActive->lines_.emplace_back(text);
}

std::string TraceCapture::Text() const {
    std::string all;
    for (const std::string& line : lines_)
        all += line;
    return all;
}

bool TraceCapture::Has(const std::string& part) const {
    for (const std::string& line : lines_)
        if (line.find(part) != std::string::npos)
            return true;
    return false;
}

} // namespace dvtest
