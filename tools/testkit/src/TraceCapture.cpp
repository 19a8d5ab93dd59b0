#include "dvtestkit/TraceCapture.h"

namespace dvtest {

namespace {

// The callback is a plain function: it finds its capture here.
TraceCapture* gActive = nullptr;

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
