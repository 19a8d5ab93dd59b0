/*
 * Flattens the plot sink's calls into one list of GbrEvent records, in call order. GbrRun pushes a
 * whole text through the tokeniser into the interpreter, which calls the recording sink, and it
 * finishes the model before its constructor returns. A test then compares Kinds() for the order of
 * calls and Of() for the values in them.
 */
#pragma once
// A plot sink for the file-model tests: it keeps every call it gets, so a
// test reads what a statement drew without any entity library.
#include <string>
#include <string_view>
#include <vector>

#include "gbrfile/GbrInterpreter.h"
#include "gbrfile/GbrTokenizer.h"

namespace photoplot::detail {

// One record serves all kinds of call; fields that a call does not carry keep their defaults, so
// handle -1 on a line means nothing, while on a flash it is what the interpreter passed.
struct GbrEvent {
    std::string
        kind; // aperture, flash, line, arc, edge, arcedge, contour, close, drop, sr, srend, mirror
    GbrPoint a, b;
    GbrArc arc;
    GbrPen pen;
    int handle = -1;
    int dcode = 0;
    GbrShape shape;
    int xCount = 0, yCount = 0;
    float i = 0, j = 0;
    bool inch = false, mirrorA = false, mirrorB = false;
};

class GbrRecordingSink : public GbrPlotSink {
public:
    // Handles count from 0 in order of definition and do not depend on dcode, so defining D10
    // twice gives handles 0 and 1. The event holds the same handle that the caller gets back.
    int DefineAperture(int dcode, const GbrShape& shape, const GbrPen& pen) override {
        GbrEvent e = Make("aperture", pen);
        e.dcode = dcode;
        e.shape = shape;
        e.handle = next_;
        events.push_back(e);
        return next_++;
    }
    void Flash(GbrPoint at, int handle, const GbrPen& pen) override {
        GbrEvent e = Make("flash", pen);
        e.a = at;
        e.handle = handle;
        events.push_back(e);
    }
    void Line(GbrPoint from, GbrPoint to, const GbrPen& pen) override {
        GbrEvent e = Make("line", pen);
        e.a = from;
        e.b = to;
        events.push_back(e);
    }
    void Arc(const GbrArc& arc, const GbrPen& pen) override {
        GbrEvent e = Make("arc", pen);
        e.arc = arc;
        events.push_back(e);
    }
    void RegionLine(GbrPoint from, GbrPoint to, const GbrPen& pen) override {
        GbrEvent e = Make("edge", pen);
        e.a = from;
        e.b = to;
        events.push_back(e);
    }
    // The call brings no pen, so the pen of an "arcedge" event is a default one and tells nothing
    // about polarity or layer.
    void RegionArc(const GbrArc& arc) override {
        GbrEvent e = Make("arcedge", GbrPen());
        e.arc = arc;
        events.push_back(e);
    }
    void RegionContourEnd() override { events.push_back(Make("contour", GbrPen())); }
    void RegionClose(const GbrPen& pen) override { events.push_back(Make("close", pen)); }
    void RegionDrop() override { events.push_back(Make("drop", GbrPen())); }
    void StepRepeatBegin() override { events.push_back(Make("sr", GbrPen())); }
    void StepRepeatRelease(int x, int y, float i, float j, bool inch) override {
        GbrEvent e = Make("srend", GbrPen());
        e.xCount = x;
        e.yCount = y;
        e.i = i;
        e.j = j;
        e.inch = inch;
        events.push_back(e);
    }
    void Mirror(bool a, bool b) override {
        GbrEvent e = Make("mirror", GbrPen());
        e.mirrorA = a;
        e.mirrorB = b;
        events.push_back(e);
    }

    // The sense goes into the kind itself, so Kinds() shows it.
    void ImagePolarity(bool negative, const GbrPen& pen) override {
        events.push_back(Make(negative ? "negative" : "positive", pen));
    }

    // The kinds of the events in order, blank-separated.
    std::string Kinds() const {
        std::string out;
        for (const GbrEvent& e : events)
            out += (out.empty() ? "" : " ") + e.kind;
        return out;
    }
    // The events of one kind.
    std::vector<GbrEvent> Of(std::string_view kind) const {
        // Matches the whole kind, so "edge" does not pick up "arcedge". Indices count within the
        // result: after "aperture line flash", Of("flash")[0] is events[2].
        std::vector<GbrEvent> out;
        for (const GbrEvent& e : events)
            if (e.kind == kind)
                out.push_back(e);
        return out;
    }

    std::vector<GbrEvent> events;

private:
    static GbrEvent Make(const char* kind, const GbrPen& pen) {
        GbrEvent e;
        e.kind = kind;
        e.pen = pen;
        return e;
    }
    int next_ = 0;
};

// Runs a text through the tokeniser and the interpreter.
struct GbrRun {
    explicit GbrRun(std::string_view text, GbrSettings settings = {})
        : model(sink, settings), tokens(model) {
        // Finish comes after the whole text because the end of the file draws too: a region still
        // open there gives "drop".
        tokens.Feed(text);
        model.Finish();
    }
    // Members are built in this order, and each is passed to the next one's constructor, so the
    // sink must stay first and the tokeniser last.
    GbrRecordingSink sink;
    GbrInterpreter model;
    GbrTokenizer tokens;
};

} // namespace photoplot::detail
