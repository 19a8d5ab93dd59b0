#pragma once
// The translator of the Gerber reader: turns what the interpreter hands
// over into flatwork entities of the document, each with its pen (line
// type, width, colour): strokes as lines and arcs that draw the outline
// their aperture sweeps (GbrStroke.h), regions as solid hatches (one for
// each contour), flashes as symbol instances of the aperture's symbol. It holds the
// entities of an active step and repeat or mirror image until their
// release. Every flash of an aperture places the aperture's one symbol
// (instances share their symbol); a symbol no flash placed is freed when the
// load ends.
#include <string>
#include <vector>

#include "corvane/VcEntity.h"
#include "gbrfile/GbrPlotSink.h"

class VcGBR;
class VcGroup2D;
class VcSymbol;
struct _HATCH_LOOP;

namespace photoplot::detail {

// A point of the file model as the entities' point.
inline VcPoint2D Vc(const GbrPoint& p) {
    return VcPoint2D(p.x, p.y);
}

// The colour of a layer count: 18 colours, counts above 18 taken modulo
// 18 (COLORREF, red in the low byte).
uint32_t GbrLayerColor(int layer);

// The entity's box, grown by the reach of what its stroke sweeps (half its
// pen's width for a round one), added to box.
void GbrGrowByPen(VcMinMax& box, Vc2DEntity* e);

// At most this many entities come out of all the step-and-repeat releases
// of one file together (each release alone, or many small ones, could
// otherwise ask for billions); a release past it gets fewer rows and
// columns and a message. A fuzz build holds it lower: a sound file of a
// million copies draws in seconds, but not under the sanitizers within the
// fuzzer's time per input.
#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
inline constexpr long kGbrMaxRepeatEntities = 20000;
#else
inline constexpr long kGbrMaxRepeatEntities = 1000000;
#endif

class GbrTokenizer;

// Feeds the whole of an open file to the tokeniser: 0 at its end, else the
// error that stopped the reading (EINTR is retried); bytes gets what was
// fed.
int GbrFeedFile(int fd, GbrTokenizer& tokens, long long* bytes);

class GbrPlotter : public GbrPlotSink {
public:
    explicit GbrPlotter(VcGBR& doc);
    // Frees the aperture symbols, an open boundary and anything still held.
    ~GbrPlotter() override;
    GbrPlotter(const GbrPlotter&) = delete;
    GbrPlotter& operator=(const GbrPlotter&) = delete;

    int DefineAperture(int dcode, const GbrShape& shape, const GbrPen& pen) override;
    void Flash(GbrPoint at, int handle, const GbrPen& pen) override;
    void Line(GbrPoint from, GbrPoint to, const GbrPen& pen) override;
    void Arc(const GbrArc& arc, const GbrPen& pen) override;
    void RegionLine(GbrPoint from, GbrPoint to, const GbrPen& pen) override;
    void RegionArc(const GbrArc& arc) override;
    void RegionContourEnd() override;
    void RegionClose(const GbrPen& pen) override;
    void RegionDrop() override;
    void StepRepeatBegin() override;
    void StepRepeatRelease(int xCount, int yCount, float iStep, float jStep, bool inch) override;
    void Mirror(bool a, bool b) override;
    void ImagePolarity(bool negative, const GbrPen& pen) override;
    // The end of the load: a negative image gets its filled box under all
    // it draws.
    void FinishImage();

    // Texts for the user (a step and repeat that was cut short).
    const std::vector<std::string>& Notes() const { return notes_; }

private:
    // Where a new entity goes: the step-and-repeat list, the mirror list or
    // the document.
    void Emit(Vc2DEntity* e);
    void AddToDocument(Vc2DEntity* e);
    void ReleaseMirror();
    VcSymbol* MakeSymbol(int dcode, const GbrShape& shape, const GbrPen& pen);

    VcGBR& doc_;
    std::vector<VcSymbol*> symbols_;     // by handle
    std::vector<VcGroup2D*> anchors_;    // one share of each symbol until the load ends
    std::vector<bool> placed_;           // by handle: a flash placed it
    _HATCH_LOOP* loop_ = nullptr;        // the open contour of a region
    std::vector<_HATCH_LOOP*> contours_; // the region's contours before it

    bool repeating_ = false;
    // Entities the releases have put out so far.
    long repeatOut_ = 0;
    std::vector<Vc2DEntity*> repeatHeld_;
    bool mirrorA_ = false, mirrorB_ = false;
    std::vector<Vc2DEntity*> mirrorHeld_;
    // The colour of what the pen draws: the layer's, or the background's
    // where it clears (clear polarity; dark objects of a negative image).
    uint32_t Colour(const GbrPen& pen) const;
    std::vector<std::string> notes_;
    bool negative_ = false;
    int negativeLayer_ = 0;
};

} // namespace photoplot::detail
