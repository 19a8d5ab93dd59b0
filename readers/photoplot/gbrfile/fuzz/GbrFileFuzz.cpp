// Feeds any bytes to the statement parser and the file model, with a plot
// sink that only checks what it is handed: every point finite (values are
// held within the file model's bound, so their sums stay finite too).
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "gbrfile/GbrInterpreter.h"
#include "gbrfile/GbrTokenizer.h"

using namespace photoplot::detail;

namespace {

void Check(GbrPoint p) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y))
        __builtin_trap();
}

class CheckingSink : public GbrPlotSink {
public:
    int DefineAperture(int, const GbrShape& shape, const GbrPen&) override {
        for (const GbrMember& m : shape.members)
            Check(m.c);
        return handles_++;
    }
    void Flash(GbrPoint at, int, const GbrPen&) override { Check(at); }
    void Line(GbrPoint from, GbrPoint to, const GbrPen&) override {
        Check(from);
        Check(to);
    }
    void Arc(const GbrArc& arc, const GbrPen&) override { Check(arc.c); }
    void RegionLine(GbrPoint from, GbrPoint to, const GbrPen&) override {
        Check(from);
        Check(to);
    }
    void RegionArc(const GbrArc& arc) override { Check(arc.c); }
    void RegionContourEnd() override {}
    void RegionClose(const GbrPen&) override {}
    void RegionDrop() override {}
    void StepRepeatBegin() override {}
    void StepRepeatRelease(int, int, float, float, bool) override {}
    void Mirror(bool, bool) override {}
    void ImagePolarity(bool, const GbrPen&) override {}

private:
    int handles_ = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CheckingSink sink;
    GbrInterpreter model(sink, GbrSettings{});
    GbrTokenizer tokens(model);
    tokens.Feed(reinterpret_cast<const char*>(data), size);
    model.Finish();
    return 0;
}
