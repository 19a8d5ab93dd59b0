#pragma once
// The file model of a Gerber file: the statement interpreter with its
// reader state (number format, units, current point, interpolation and
// region modes, the current aperture, polarity and layer), the aperture
// table and the macro table. It reads the pieces of the tokeniser, data
// statements (X, Y, I, J, D, G, M words) and the RS-274-X parameters (FS,
// MO, AD, AM, SR, MI, LN, LP, AS, IP; IF, IJ, IN, IO, IR, OF, PF, KO and SF
// are read and have no effect), and hands every drawing step to the plot
// sink as its statement ends. Every instance starts from the reset state.
#include <string>
#include <string_view>
#include <vector>

#include "gbrfile/GbrPlotSink.h"
#include "gbrfile/GbrTokenizer.h"

namespace photoplot::detail {

// What the settings block gives a load: the default digits and the
// settings aperture D10 (diameter in inches and millimetres), if any.
struct GbrSettings {
    int integers = 0;
    int decimals = 0;
    bool hasD10 = false;
    double d10Inch = 0.0;
    double d10Mm = 0.0;
};

// One aperture of the table.
struct GbrApertureRecord {
    int dcode = 0;
    int handle = -1; // the sink's symbol
    double inch = 0.0;
    double mm = 0.0;
    char shape = 'C';
    // What a stroke sweeps besides the size: the second side of a
    // rectangle or obround (mm), a polygon's vertices and rotation.
    double height = 0.0;
    int vertices = 0;
    double rotation = 0.0;
};

class GbrInterpreter : public GbrPieceHandler {
public:
    GbrInterpreter(GbrPlotSink& sink, const GbrSettings& settings);

    void Piece(std::string_view piece) override;
    // The end of the text: releases an active step and repeat and the
    // mirror image; an open region boundary is dropped. Either, and a text
    // that never reached its end of program, gives a note.
    void Finish();

    // The state a test looks at.
    GbrPoint Current() const { return current_; }
    int InterpolationMode() const { return interp_; }
    bool Inch() const { return inch_; }
    int LayerCount() const { return layers_; }
    bool Dark() const { return dark_; }
    int XIntegers() const { return xInt_; }
    int XDecimals() const { return xDec_; }
    const std::vector<GbrApertureRecord>& Apertures() const { return apertures_; }
    size_t MacroCount() const { return macros_.size(); }
    const std::string* FindMacro(std::string_view name) const;
    // Texts worth a trace (aperture numbers outside 10 to 999, what the end
    // of the text left out).
    std::vector<std::string>& Notes();

private:
    struct Macro {
        std::string name;
        std::string body;
    };

    // Parameter mode from pos (at or after the opening "%").
    void Parameters(std::string_view s, size_t pos);
    void Data(std::string_view s, size_t pos);

    // Each parameter reads from pos (just past its code) and gives the
    // position of the "*" that ends it, or npos to drop the rest of the
    // piece.
    size_t FormatStatement(std::string_view s, size_t pos);
    size_t ModeStatement(std::string_view s, size_t pos);
    size_t ApertureDefinition(std::string_view s, size_t pos);
    size_t MacroStart(std::string_view s, size_t pos);
    size_t StepRepeat(std::string_view s, size_t pos);
    size_t MirrorImage(std::string_view s, size_t pos);
    void MacroPiece(std::string_view s);

    void StatementBegin();
    void StatementEnd();
    void Coordinate(bool xAxis, std::string_view s, size_t* pos);
    void SelectAperture(int dcode);
    void GCode(int g);
    void EndOfProgram();

    void DrawD01();
    // A D01 of a circular mode with I or J and no coordinate: a full
    // circle back to where it starts.
    bool FullCircleStatement() const;
    void Draw(GbrPoint start, GbrPoint end, GbrPoint centre, int callerMode);
    void FlashAt(GbrPoint at);
    void RegionClose();
    // A D02 in a region: the open contour is closed and the next edge
    // begins another.
    void ContourEnd();
    void ReleaseStepRepeat();
    void RecomputeScales();
    GbrPen Pen() const;
    const GbrApertureRecord* FindAperture(int dcode) const;
    void AddAperture(const GbrApertureRecord& record);

    GbrPlotSink& sink_;

    // Number format.
    int xInt_ = 0, yInt_ = 0, xDec_ = 0, yDec_ = 0;
    double xScale_ = 1.0, yScale_ = 1.0;
    bool absoluteFs_ = true;
    int zeroOmission_ = 0; // 1 leading, 2 trailing zeros omitted
    // Inches until the file says otherwise: the format's own default.
    bool inch_ = true;
    int unitsCode_ = 71;
    int absCode_ = 90;

    // Modes.
    int interp_ = 0;
    int regionMode_ = 0;
    bool regionActive_ = false;
    bool contourOpen_ = false;          // the region's last contour has edges and no end yet
    GbrPoint regionFirst_, regionLast_; // where the open contour began and ends
    int arcSense_ = 0;                  // the last of G02 and G03 (0 after G01)
    bool singleQuadrant_ = false;       // G74 (until G75)

    // The statement being read.
    bool hasX_ = false, hasY_ = false;
    int arcGiven_ = 1;
    double i_ = 0.0, j_ = 0.0;
    bool d02SeenInPiece_ = false;

    GbrPoint current_, start_, end_;
    int dop_ = 0;

    int aperture_ = 0;
    char apShape_ = 0;
    double apSize_ = 0.0;
    double apHeight_ = 0.0;
    int apVertices_ = 0;
    double apRotation_ = 0.0;
    bool dark_ = true;
    int layers_ = 0;
    bool aIsY_ = false;

    bool srActive_ = false;
    int srX_ = 0, srY_ = 0;
    float srI_ = 0.0f, srJ_ = 0.0f;
    bool mirrorA_ = false, mirrorB_ = false;

    std::vector<GbrApertureRecord> apertures_; // newest last
    std::vector<Macro> macros_;                // newest last
    bool macroOpen_ = false;
    Macro pending_;
    int previousExposure_ = 1;
    bool ended_ = false; // an end of program (M00 to M02) was read
    std::vector<std::string> notes_;
};

} // namespace photoplot::detail
