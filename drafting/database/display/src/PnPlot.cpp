// Plot output: the utilities, the point markers and the joined line paths
// of HP-GL and HP-GL/2.
#include "pnstore/PnPlot.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <string>

#include "pnshape/PnGeLine.h"
#include "pnshape/PnGePointEnt.h"
#include "pnshape/PnGeTol.h"
#include "pnstore/PnGLModelLink.h"
#include "pnstore/PnDbSystem.h"
#include "pnstore/PnDisplaySettings.h"
#include "pnstore/PnGL.h"
#include "pnstore/PnSystem.h"

namespace {

// Null while no plot file is set; the writers below test for it and then drop their output.
std::FILE* PlotFile() {
    return gvDisplay.m_pPlotFile;
}

int ToPlu(double mm) {
    // There are 40 plotter units to a millimetre, and fractions are cut off: 12.34 mm is 493.6 and
    // gives 493.
    const double v = std::trunc(mm * 40.0);
    if (!(v == v))
        return 0;
    // Held inside the range of an int, since converting a larger double would be undefined.
    return static_cast<int>(std::fmax(-2e9, std::fmin(2e9, v)));
}

} // namespace

void GfVDCtoPLU(const PnGePoint* p, int* x, int* y) {
    *x = ToPlu(p->x);
    *y = ToPlu(p->y);
}

void GfWriteByPE(std::FILE* file, int value) {
    if (!file)
        return;
    // Sign in the lowest bit, then six bits a character, lowest first.
    unsigned long long n = value < 0
                               ? (static_cast<unsigned long long>(-(long long)value) << 1) | 1u
                               : static_cast<unsigned long long>(value) << 1;
    // An int takes at most 33 bits with its sign bit, which is six characters.
    char buf[16];
    int len = 0;
    do {
        const unsigned digit = static_cast<unsigned>(n & 63u);
        n >>= 6;
        // The last character uses the upper range, from 191, which ends the number; the others
        // start at 63. 100 becomes 200, digits 8 and 3, written as 71 and 194. Zero still writes
        // one character, 191.
        buf[len++] = static_cast<char>(n ? 63 + digit : 191 + digit);
    } while (n);
    std::fwrite(buf, 1, static_cast<std::size_t>(len), file);
}

void GfPlotText(const char* text) {
    if (std::FILE* f = PlotFile())
        std::fputs(text, f);
}

void GfPlotFixed(double value, int decimals) {
    // Large enough for the 309 digits of the greatest double plus decimals. to_chars writes a
    // decimal point whatever the locale, which the plotter language needs. A value that is not
    // finite is written as 0.
    char buf[400];
    const auto r = std::to_chars(buf, buf + sizeof buf - 1, std::isfinite(value) ? value : 0.0,
                                 std::chars_format::fixed, decimals);
    *r.ptr = '\0';
    GfPlotText(buf);
}

void GfPlotInts(const char* format, std::initializer_list<int> values) {
    std::FILE* f = PlotFile();
    if (!f)
        return;
    const int* v = values.begin();
    for (const char* c = format; *c; ++c) {
        // Only %d is understood. Once the values run out, a further %d is copied as plain text.
        if (c[0] == '%' && c[1] == 'd' && v != values.end()) {
            char buf[16];
            const auto r = std::to_chars(buf, buf + sizeof buf, *v++);
            std::fwrite(buf, 1, static_cast<std::size_t>(r.ptr - buf), f);
            ++c;
        } else {
            std::fputc(*c, f);
        }
    }
}

namespace {

// Pen selection of the point writers.
void SelectPointPen(short colour) {
    PnDisplaySettings& s = gvDisplay;
    s.m_nSelPen = s.PenOf(colour);
    s.m_nCurColor = colour;
    GfSelectPen();
    GfPlotLinePattern(4.0, 0);
    // Changed after both calls above, because they compare the selected pen with the current one
    // to see whether the pen has changed.
    s.m_nCurPen = s.m_nSelPen;
    s.m_nLastPen = s.m_nCurPen;
}

void PE(int v) {
    GfWriteByPE(PlotFile(), v);
}

void PEPairs(std::initializer_list<int> values) {
    for (int v : values)
        PE(v);
}

// The marker size of the DXF point modes.
double AcadSize(const PnGL& gl) {
    // The smaller window side is the base for relative sizes. With a side of 400, size 0 gives 5,
    // size 8 gives 8 drawing units, and size -10 gives 10.
    const double e = std::fmin(gl.m_vdcMax.x - gl.m_vdcMin.x, gl.m_vdcMax.y - gl.m_vdcMin.y);
    PnGLModelLink* link = GfGLModelLink();
    const double size = link ? link->PointDisplaySize() : 0.0;
    if (size == 0.0)
        return e * 0.0125;
    if (size > 0.0)
        return size;
    return e * (-size * 0.25) * 0.01;
}

short AcadMode() {
    PnGLModelLink* link = GfGLModelLink();
    return link ? link->PointDisplayMode() : static_cast<std::int16_t>(0);
}

} // namespace

double GfPointAcadSize(const PnGL& gl) {
    return AcadSize(gl);
}

short GfPointAcadMode() {
    return AcadMode();
}

// Draws a marker of fixed size on paper, 40 plotter units being one millimetre, in plain commands
// for dialect 1 or encoded ones for dialect 2. Another dialect writes no marker, but the pen
// selection has been updated by then.
short PnGL::PLUPoint(const PnGePoint& p, short style, short colour) {
    SelectPointPen(colour);
    int X = 0, Y = 0;
    GfVDCtoPLU(&p, &X, &Y);
    const short dialect = gvDisplay.m_nHPGL;
    if (dialect != 1 && dialect != 2)
        return 1;
    const bool pe = dialect == 2;
    switch (style) {
    case 0:
        if (pe) {
            GfPlotText(";PE<=");
            // After "<=", which lifts the pen and makes the next pair absolute, the pairs are
            // increments. So 0, 80 draws the upright stroke from Y - 40 to Y + 40.
            PEPairs({X, Y - 40, 0, 80});
            GfPlotText("<=");
            PEPairs({X - 40, Y, 80, 0});
        } else {
            GfPlotInts("\nPA,PU,%d,%d,PD,%d,%d", {X, Y - 40, X, Y + 40});
            GfPlotInts(",PU,%d,%d,PD,%d,%d,PU", {X - 40, Y, X + 40, Y});
        }
        break;
    case 1:
        if (pe) {
            GfPlotText(";PE<=");
            // A pen-down move of no length leaves a dot.
            PEPairs({X, Y, 0, 0});
        } else {
            GfPlotInts("\nPU%d,%d;PD;PU", {X, Y});
        }
        break;
    case 2:
        // The arc starts at (X + 25, Y + 25) and turns 360 degrees about (X, Y), so its radius is
        // about 35 units. The dot in the middle follows.
        GfPlotInts(pe ? ";PA,PU,%d,%d,PD;AA%d,%d," : "\nPA,PU,%d,%d,PD;AA%d,%d,",
                   {X + 25, Y + 25, X, Y});
        GfPlotFixed(360.0);
        GfPlotText(pe ? ";PU" : ";PU;");
        if (pe) {
            GfPlotText(";PE<=");
            PEPairs({X, Y, 0, 0});
        } else {
            GfPlotInts("PA,PU,%d,%d,PD,PU", {X, Y});
        }
        break;
    case 3:
        if (pe) {
            GfPlotText(";PE<=");
            // Starts at the bottom corner and goes by increments to left, top, right and back;
            // they add up to zero, which closes the diamond.
            PEPairs({X, Y - 50, -50, 50, 50, 50, 50, -50, -50, -50});
            GfPlotText("<=");
            PEPairs({X, Y, 0, 0});
        } else {
            GfPlotInts("\nPA,PU,%d,%d", {X, Y - 50});
            GfPlotInts(",PD,%d,%d,%d,%d,%d,%d,%d,%d,PU;",
                       {X - 50, Y, X, Y + 50, X + 50, Y, X, Y - 50});
            GfPlotInts("PA,PU,%d,%d,PD,PU", {X, Y});
        }
        break;
    case 4:
        if (pe) {
            GfPlotText(";PE<=");
            PEPairs({X - 40, Y - 40, 80, 80});
            GfPlotText("<=");
            PEPairs({X - 40, Y + 40, 80, -80});
        } else {
            GfPlotInts("\nPA,PU,%d,%d,PD,%d,%d", {X - 40, Y - 40, X + 40, Y + 40});
            GfPlotInts(",PU,%d,%d,PD,%d,%d,PU", {X - 40, Y + 40, X + 40, Y - 40});
        }
        break;
    case 5:
        // Returns at once because the called method selects the pen and marks the new path itself.
        return PLUPointAcadType(p, style, colour);
    default:
        break;
    }
    // The pen is up and may stand anywhere: the next stroke starts anew.
    gvDisplay.m_bNewPath = 1;
    return 1;
}

// Builds the marker from the mode's bits: the low three choose the figure, 32 adds a circle and 64
// a square. Mode 34 is a plus in a circle, 35 a diagonal cross in a circle. Both dialects get
// plain absolute commands.
short PnGL::PLUPointAcadType(const PnGePoint& p, short, short colour) {
    SelectPointPen(colour);
    const short dialect = gvDisplay.m_nHPGL;
    if (dialect != 1 && dialect != 2)
        return 1;
    const double h = AcadSize(*this);
    const double m = h / 2.0;
    const short mode = AcadMode();
    int X = 0, Y = 0;
    GfVDCtoPLU(&p, &X, &Y);
    auto plu = [](double x, double y, int& px, int& py) {
        const PnGePoint q(x, y, 0.0);
        GfVDCtoPLU(&q, &px, &py);
    };
    if (dialect == 2)
        // Absolute commands follow: end an open encoded polyline first.
        GfPlotText(";");
    int a = 0, b = 0, c = 0, d = 0;
    switch (mode & 7) {
    case 0:
        GfPlotInts("\nPU%d,%d;PD;PU", {X, Y});
        break;
    case 2:
    case 3: {
        // The diagonal cross is shortened by the root of one half, so its arms are as long as
        // those of the plus: for h = 10 each offset is 7.07 and the arm 10.
        const double r = mode & 1 ? h * std::sqrt(0.5) : h;
        const double ax = mode & 1 ? r : h, ay = mode & 1 ? r : 0.0;
        plu(p.x + ax, p.y + ay, a, b);
        plu(p.x - ax, p.y - ay, c, d);
        GfPlotInts("\nPA,PU,%d,%d,PD,%d,%d", {a, b, c, d});
        // The second stroke is the first one turned by a right angle.
        const double bx = mode & 1 ? -r : 0.0, by = mode & 1 ? r : h;
        plu(p.x + bx, p.y + by, a, b);
        plu(p.x - bx, p.y - by, c, d);
        GfPlotInts(",PU,%d,%d,PD,%d,%d,PU", {a, b, c, d});
        break;
    }
    case 4:
        // A single stroke from the point upwards, half the marker size long.
        plu(p.x, p.y + m, a, b);
        GfPlotInts("\nPA,PU,%d,%d,PD,%d,%d", {X, Y, a, b});
        break;
    default:
        break;
    }
    if (mode & 32) {
        plu(p.x - m, p.y + m, a, b);
        plu(p.x - m, p.y - m, c, d);
        // The mean of the upper and lower y gives the height of the centre, so the arc starts at
        // the circle's leftmost point with radius m.
        GfPlotInts("\nPA,PU,%d,%d,PD;AA%d,%d,", {a, (b + d) / 2, X, Y});
        GfPlotFixed(360.0);
        GfPlotText(";PU;");
    }
    if (mode & 64) {
        int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        plu(p.x + m, p.y + m, x1, y1);
        plu(p.x - m, p.y - m, x2, y2);
        GfPlotInts("\nPA,PU,%d,%d,PD,%d,%d,PD,%d,%d,PD,%d,%d,PD,%d,%d",
                   {x1, y1, x2, y1, x2, y2, x1, y2, x1, y1});
        GfPlotText(";PU;");
    }
    gvDisplay.m_bNewPath = 1;
    return 1;
}

short PnGL::PLULine(const PnGeLine& line, short colour) {
    const PnGePoint s = line.StartPt();
    const PnGePoint e = line.EndPt();
    const double len = s.DistanceToIn2D(e);
    // A line without length would leave no stroke, so it is plotted as a dot.
    if (len < gvGeoTol)
        return PLUPoint(s, 1, colour);
    PnDisplaySettings& st = gvDisplay;
    // Pen and colour must be set before the two calls below, which read them to decide what to
    // write.
    st.m_nSelPen = st.PenOf(colour);
    st.m_nCurColor = colour;
    const int pen = st.m_nSelPen;
    GfSelectPen();
    const double pattern =
        GfGetPatternL(st.m_patternParam[0], st.m_patternParam[1], len * 40.0, nullptr);
    // 1 means nothing was written and the open coordinate list can go on, 2 that commands came in
    // between, and 10 that the pen changed.
    const int r = GfPlotLinePattern(pattern, 1);
    st.m_nCurPen = st.m_nSelPen;
    int sx = 0, sy = 0, ex = 0, ey = 0;
    GfVDCtoPLU(&s, &sx, &sy);
    GfVDCtoPLU(&e, &ex, &ey);
    // The end of the last stroke is kept per pen, in plotter units, so joining compares whole
    // numbers.
    const int lx = st.m_lastX[pen];
    const int ly = st.m_lastY[pen];
    const bool atStart = lx == sx && ly == sy;
    const bool atEnd = lx == ex && ly == ey;
    int tx = ex, ty = ey;
    const short dialect = st.m_nHPGL;
    if (r != 10 && !st.m_bNewPath && (atStart || atEnd)) {
        // The pen stands at the line's end, so the line is drawn backwards: with the pen at (400,
        // 0), a line from (800, 0) to (400, 0) runs to (800, 0). This saves a move with the pen
        // up.
        if (!atStart) {
            tx = sx;
            ty = sy;
        }
        if (dialect == 1) {
            // With nothing written in between, the last pen-down command is still open and takes
            // another pair. Otherwise the move is restated from the pen's known position.
            if (r == 1)
                GfPlotInts(",%d,%d", {tx, ty});
            else
                GfPlotInts("\nPA%d,%d,%d,%d", {lx, ly, tx, ty});
        } else if (dialect == 2) {
            // An intervening command ended the encoded polyline, so a new one is opened at the
            // pen's position before the increment follows.
            if (r != 1) {
                GfPlotText(";PE<=");
                PEPairs({lx, ly});
            }
            PEPairs({tx - lx, ty - ly});
        }
    } else if (dialect == 1) {
        GfPlotInts("\nPA,PU,%d,%d,PD,%d,%d", {sx, sy, ex, ey});
    } else if (dialect == 2) {
        GfPlotText(";PE<=");
        PEPairs({sx, sy, ex - sx, ey - sy});
    }
    // Stores where the pen really stopped, which is the line's start when it was drawn backwards;
    // the next join depends on it.
    st.m_lastX[pen] = tx;
    st.m_lastY[pen] = ty;
    st.m_bNewPath = 0;
    return 1;
}

PnPlotterSettings gvPlotter;

namespace {

int Clamped(int v, int lo, int hi) {
    return std::clamp(v, lo, hi);
}

std::uint32_t PaletteColour(int index) {
    // Without a database system the colour is 0.
    return gpDbSystem ? gpDbSystem->Color(static_cast<std::int16_t>(index)) : 0u;
}

void PenColour(const char* format, int pen, std::uint32_t c) {
    // The lowest byte goes out first: 0x0000FF gives 255, 0, 0.
    GfPlotInts(format, {pen, static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                        static_cast<int>((c >> 16) & 0xFF)});
}

} // namespace

void GfSelectPen() {
    PnDisplaySettings& s = gvDisplay;
    const PnPlotterSettings& p = gvPlotter;
    // The pen last written counts too: a writer may have made the pen
    // current before selecting it.
    if (s.m_nSelPen == s.m_nCurPen && s.m_nLastPen == s.m_nSelPen)
        return;
    const int pen = Clamped(s.m_nSelPen, 0, PnDisplaySettings::kPens - 1);
    if (s.m_nHPGL == 1 || s.m_nHPGL == 2) {
        // Without colour every pen is plotted with one fixed pen, 7 or 10.
        if (!p.m_bColorPlot) {
            GfPlotInts(";\nSP%d;LT", {p.m_bKeepColor9 ? 7 : 10});
        } else if (pen == 0) {
            // Pen 0 draws as pen 1 in the background's colour.
            PenColour(";\nPC%d,%d,%d,%d", 1, PaletteColour(0));
            GfPlotInts(";SP%d;LT", {1});
        } else if (pen == 1) {
            // The colour is written again because pen 0 may have given plotter pen 1 the
            // background's colour.
            PenColour(";\n\nPC%d,%d,%d,%d", 1, PaletteColour(1));
            GfPlotInts(";\nSP%d;LT", {1});
        } else {
            GfPlotInts(";\nSP%d;LT", {pen});
        }
    }
    // m_nCurPen is left to the caller, since GfPlotLinePattern still needs to see the difference.
    s.m_nLastPen = s.m_nSelPen;
    // LT without parameters: the pen draws solid again.
    s.m_lastLineType[pen] = 0;
    // A new pen starts a new path.
    s.m_bNewPath = 1;
}

// Brings the pen's width and then its line pattern up to date, writing just what differs from the
// state kept for that pen. The result tells the caller whether an open path may be continued.
int GfPlotLinePattern(double length, int keepSign) {
    PnDisplaySettings& s = gvDisplay;
    const PnPlotterSettings& p = gvPlotter;
    const short kind = s.m_nHPGL;
    const bool writes = kind == 1 || kind == 2;
    const int c = Clamped(s.m_nCurColor, 0, 259);
    const int pen = Clamped(s.m_nSelPen, 0, PnDisplaySettings::kPens - 1);
    const double w = s.m_dCurEntWidth, wc = s.m_penWidth[c];
    // A reference, so the assignments below update the state of this pen.
    double& last = s.m_lastWidth[pen];
    bool written = false;
    if (std::fabs(last - w) > 0.00001 || std::fabs(last - wc) > 0.001) {
        const short mode = s.m_nPrintPenMode;
        // Mode 1 takes the width from the colour, and mode 2 does so for entities without a width
        // of their own. Other cases use the entity's width.
        if (mode == 1 || (mode == 2 && w == 0.0)) {
            const int cur = Clamped(s.m_nCurPen, 0, 259);
            // Writes again when the pen's width differs, or when the pen changed between colours
            // of different widths.
            if (std::fabs(last - wc) > 0.001 ||
                (s.m_nCurPen != s.m_nSelPen && std::fabs(s.m_penWidth[cur] - wc) > 0.001)) {
                // PW names its pen: without one it sets every pen's width,
                // which the other pens' states would not know of.
                if (writes) {
                    GfPlotText("\nLT;PW");
                    GfPlotFixed(wc, 4);
                    GfPlotInts(",%d", {pen});
                    GfPlotText(p.m_bRoundEnds ? "LA1,4,2,1,3,5" : "LA1,1,2,1,3,5");
                }
                last = wc;
                written = true;
            }
        } else if (std::fabs(last - w) > 0.001) {
            if (kind == 1) {
                GfPlotText("\nLT;PW");
                GfPlotFixed(w, 4);
                GfPlotInts(",%d", {pen});
            } else if (kind == 2) {
                // The semicolon first ends an encoded polyline that may still be open.
                GfPlotText(";\nLT;PW");
                GfPlotFixed(w, 4);
                GfPlotInts(",%d", {pen});
            }
            last = w;
            written = true;
        }
        // The width command began with LT: the pen draws solid now.
        if (written)
            s.m_lastLineType[pen] = 0;
    }
    const int type = p.m_nLineType;
    // A solid line has no pattern: its length never asks for a new LT.
    if (s.m_lastLineType[pen] == type &&
        (type == 0 || std::fabs(s.m_lastPatternLen[pen] - length) < 0.001)) {
        if (s.m_nCurPen != s.m_nSelPen)
            return 10;
        return written ? 2 : 1;
    }
    if (writes) {
        GfPlotText(kind == 1 ? "\nLT" : ";LT");
        // LT without parameters means solid, so type 0 adds nothing. With keepSign 0 the type is
        // written without its sign: -6 goes out as 6.
        if (type != 0) {
            GfPlotInts("%d,", {keepSign ? type : std::abs(type)});
            GfPlotFixed(length);
        }
    }
    s.m_lastLineType[pen] = type;
    s.m_lastPatternLen[pen] = length;
    return 2;
}

// Given a result, works out the pattern length for one segment as a percentage of the diagonal
// between the plotter's scaling points. Without one, returns the length to use for the current
// line type.
double GfGetPatternL(double minLength, double patternLength, double segmentLength, double* result) {
    if (result) {
        const PnPlotterSettings& s = gvPlotter;
        const double d = s.m_p1.DistanceTo(s.m_p2);
        if (d < 0.0001 || patternLength < 0.0001) {
            // HP-GL's own default: 4 percent of the diagonal.
            *result = 4.0;
            GfTrace("the plotter's scaling points coincide or the pattern length is not "
                    "positive: the default pattern length is used");
        } else {
            double p = patternLength;
            // Types -6 and -5 get a longer pattern: a length of 300 becomes 1200 or 800.
            if (s.m_nLineType == -6)
                p = 12.0 * patternLength / 3.0;
            else if (s.m_nLineType == -5)
                p = 8.0 * patternLength / 3.0;
            if (s.m_nLineType == 0) {
                *result = p / (d * 0.01);
            } else {
                // The shortest repeat accepted, at most half the pattern length.
                const double m = std::min(minLength, p / 2.0);
                double n = segmentLength / p;
                // A segment shorter than two patterns gets two repeats if each half is long
                // enough, otherwise one. With p = 300, a segment of 400 is split into two of 200.
                if (n < 2.0)
                    n = segmentLength / 2.0 >= m ? 2.0 : 1.0;
                // Whole repeats fill the segment exactly. With p = 300, a segment of 1000 holds 3
                // and gives 333.3; that is more than p, so four of 250 are used. On a diagonal of
                // 10000 the result is 2.5 percent.
                double l = segmentLength / std::floor(n);
                if (l > p + 0.5 && segmentLength / std::floor(n + 1.0) > m)
                    l = segmentLength / std::floor(n + 1.0);
                *result = l / (d * 0.01);
            }
        }
    }
    // The display's writers stroke solid lines (their dash walk writes every
    // dash): one pattern for the whole plot. A plotter line type takes the
    // stroke's own.
    if (gvPlotter.m_nLineType != 0 && !result) {
        // Calls itself once with a place for the result, so the branch above does the work and
        // this one is not entered again.
        double own = 4.0;
        GfGetPatternL(minLength, patternLength, segmentLength, &own);
        return own;
    }
    // A minimum length that is not positive falls back to 4 percent.
    return minLength > 0.0 ? minLength : 4.0;
}
