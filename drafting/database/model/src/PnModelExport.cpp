// The drawing as a placeable Windows metafile: the model is drawn for the
// plotter into a private scratch file (plain HP-GL), whose strokes become
// the metafile's polylines, one pen a colour; the target is replaced only
// once the whole file is written.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <vector>

#include "PnModelFiles.h"
#include "dvpaint/DvPaint.h"
#include "dvplatform/DvSafeFile.h"
#include "PnScratchFile.h"
#include "pnshape/PnGeTol.h"
#include "pnstore/PnDbModel.h"
#include "pnstore/PnDbSystem.h"
#include "pnstore/PnDisplaySettings.h"
#include "pnstore/PnGL.h"
#include "pnstore/PnModelPlot.h"
#include "pnstore/PnSystem.h"

namespace {

// One pen-down run: its points in plotter units, the first being where the pen went down.
struct Stroke {
    int pen = 1;
    std::vector<std::pair<int, int>> points;
};

// The strokes of a plain HP-GL plot (absolute coordinates).
std::vector<Stroke> ReadStrokes(const std::string& text) {
    std::vector<Stroke> strokes;
    // Pen, position and pen state outlast each instruction. PU0,0;PD100,0,100,50; gives one stroke
    // of pen 1 through (0,0), (100,0) and (100,50).
    int pen = 1;
    int x = 0;
    int y = 0;
    bool down = false;
    std::size_t i = 0;
    // Reads one parameter and moves i behind it. A semicolon is no separator here, so it answers
    // false there and ends the parameter list.
    auto number = [&](double& v) {
        while (i < text.size() && (text[i] == ' ' || text[i] == ',' || text[i] == '\n'))
            ++i;
        // Plot numbers are read the same in every locale.
        const char* begin = text.c_str() + i;
        const char* last = text.c_str() + text.size();
        if (begin < last && *begin == '+')
            ++begin;
        const auto [end, ec] = std::from_chars(begin, last, v);
        if (ec != std::errc() || end == begin)
            return false;
        i = static_cast<std::size_t>(end - text.c_str());
        return std::isfinite(v);
    };
    while (i + 1 < text.size()) {
        const char a = static_cast<char>(std::toupper(static_cast<unsigned char>(text[i])));
        if (a < 'A' || a > 'Z') {
            ++i;
            continue;
        }
        const char b = static_cast<char>(std::toupper(static_cast<unsigned char>(text[i + 1])));
        i += 2;
        // A label's text may hold letters that look like instructions, so it is passed over up to
        // its closing 03.
        if (a == 'L' && b == 'B') {
            while (i < text.size() && text[i] != '\x03')
                ++i;
            continue;
        }
        const bool pu = a == 'P' && b == 'U';
        const bool pd = a == 'P' && b == 'D';
        const bool pa = a == 'P' && b == 'A';
        if (a == 'S' && b == 'P') {
            // SP without a number takes pen 1. Clearing down makes the next PD open a new stroke,
            // so a stroke has one pen.
            double v = 1;
            if (number(v))
                pen = static_cast<int>(v);
            down = false;
            continue;
        }
        if (!pu && !pd && !pa) {
            // Any other instruction: its parameters are passed over.
            while (i < text.size() && text[i] != ';' &&
                   !std::isalpha(static_cast<unsigned char>(text[i])))
                ++i;
            continue;
        }
        // PA leaves the pen as it is: its points extend an open stroke or, with the pen up, just
        // move the position.
        if (pu)
            down = false;
        if (pd && !down) {
            strokes.push_back({pen, {{x, y}}});
            down = true;
        }
        double vx = 0;
        double vy = 0;
        while (number(vx) && number(vy)) {
            x = static_cast<int>(std::lround(vx));
            y = static_cast<int>(std::lround(vy));
            if (down)
                strokes.back().points.emplace_back(x, y);
        }
    }
    return strokes;
}

void Put16(std::string& s, std::uint16_t v) {
    // Low byte first on every host, as metafiles require: 0x0103 becomes 03 01.
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>(v >> 8);
}

void Put32(std::string& s, std::uint32_t v) {
    Put16(s, static_cast<std::uint16_t>(v & 0xFFFF));
    Put16(s, static_cast<std::uint16_t>(v >> 16));
}

std::int16_t Clamp16(long v) {
    // Held at the limits because a plain cast would wrap: 40000 becomes 32767, not -25536.
    return static_cast<std::int16_t>(std::max(-32768L, std::min(32767L, v)));
}

// One record: size in 16-bit words, function, parameters.
void Record(std::string& out, std::uint16_t function, const std::vector<std::int16_t>& params) {
    // The size counts itself: two words for it and one for the function, so a record with one
    // parameter has size 4.
    Put32(out, static_cast<std::uint32_t>(3 + params.size()));
    Put16(out, function);
    for (std::int16_t p : params)
        Put16(out, static_cast<std::uint16_t>(p));
}

} // namespace

short PnDbModel::SaveAsWMF(const char* path, int width, int height) {
    auto tell = [](const std::string& text) { pnmodel::Tell(text); };
    SetMBoxAll();
    // The comparisons are negated so that a box that is not a number is refused too. Height 0
    // passes: a single horizontal line is a drawing.
    if (!path || width < 1 || height < 1 || !(m_boxMax.x - m_boxMin.x >= gvGeoTol) ||
        !(m_boxMax.y - m_boxMin.y >= 0)) {
        tell(std::string(path ? path : "") + ": nothing to write (an empty drawing or size)");
        return 0;
    }
    // Logical units: ten a pixel, held inside 16 bits.
    const int side = std::max(width, height);
    // A side of 800 gives 40, cut to 10; 5000 gives 6. Above 32767 the quotient is 0 and is raised
    // to 1, and Clamp16 limits the coordinates.
    const int per = std::max(1, std::min(10, 32767 / side));
    const int lw = width * per;
    const int lh = height * per;
    const double bw = m_boxMax.x - m_boxMin.x;
    // A flat drawing would divide by zero below; with this tiny height the width alone sets the
    // scale.
    const double bh = std::max(m_boxMax.y - m_boxMin.y, bw * 1e-9);
    // The smaller ratio lets the whole box fit undistorted. A box 400 wide at 800 pixels, if the
    // width decides, gives s = 2 and with per = 10 a factor of 0.5: 200 mm, or 8000 plotter units,
    // which is lw.
    const double s = std::min(width / bw, height / bh);
    // Plotter units (40 a millimetre) are the metafile's logical units.
    const double mm = s * per / 40.0;
    PnScratchFile scratch;
    std::FILE* plot = scratch.Path().empty() ? nullptr : std::fopen(scratch.Path().c_str(), "wb+");
    if (!plot) {
        tell(std::string(path) + ": not written (no scratch file)");
        return 0;
    }
    {
        // The plot is steered through these globals. They must be put back before the function can
        // leave, or gvDisplay would keep pointing at the plot file closed below.
        const PnPlotSettings savedPlot = gvPlot;
        const PnDisplaySettings savedDisplay = gvDisplay;
        // The whole box, whatever range the plotter is set to plot.
        const std::int16_t savedRange = gvPlotter.m_nRangeKind;
        gvPlotter.m_nRangeKind = 0;
        gvPlot = PnPlotSettings();
        gvPlot.m_matrix = PnGeMatrix::Scaling(mm, PnGePoint()) *
                          PnGeMatrix::Translation(PnGeVector(-m_boxMin.x, -m_boxMin.y, 0));
        gvDisplay.m_nHPGL = 1;
        gvDisplay.m_pPlotFile = plot;
        gvDisplay.m_nCurPen = gvDisplay.m_nSelPen = gvDisplay.m_nLastPen = 1;
        PnGL gl(0, 0, lw / 40.0, lh / 40.0, width, height);
        HPGLDraw(&gl);
        gvPlotter.m_nRangeKind = savedRange;
        gvDisplay = savedDisplay;
        gvPlot = savedPlot;
    }
    std::fflush(plot);
    std::string text;
    std::rewind(plot);
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, plot)) > 0;)
        text.append(buf, n);
    std::fclose(plot);
    const std::vector<Stroke> strokes = ReadStrokes(text);

    // The metafile: mapping, window, one pen per colour, the polylines.
    std::string body;
    Record(body, 0x0103, {8});                        // SetMapMode(MM_ANISOTROPIC)
    Record(body, 0x020B, {0, 0});                     // SetWindowOrg
    // Metafile records hold their parameters last to first: height before width here, and bottom,
    // right, top, left for the rectangle.
    Record(body, 0x020C, {Clamp16(lh), Clamp16(lw)}); // SetWindowExt
    // The background over the whole picture, as the screen shows it (and
    // so that readers take the picture's bounds as the drawing's).
    const std::uint32_t bk = gpDbSystem ? gpDbSystem->CurBkColorRef() : 0;
    Record(body, 0x02FC,
           {0, static_cast<std::int16_t>(bk & 0xFFFF), static_cast<std::int16_t>(bk >> 16),
            0});                           // CreateBrushIndirect
    Record(body, 0x02FA, {5, 0, 0, 0, 0}); // a null pen
    // Objects are numbered in the order they are created: the brush is 0, the null pen 1, so the
    // first stroke's pen is 2.
    Record(body, 0x012D, {0});
    Record(body, 0x012D, {1});
    Record(body, 0x041B, {Clamp16(lh), Clamp16(lw), 0, 0}); // Rectangle
    std::map<int, int> pens;
    int objects = 2;
    int selected = -1;
    std::uint16_t largest = 5;
    for (const Stroke& st : strokes) {
        if (st.points.size() < 2)
            continue;
        if (!pens.count(st.pen)) {
            const std::uint32_t c = gpDbSystem ? gpDbSystem->Color(static_cast<short>(st.pen)) : 0;
            // CreatePenIndirect: style solid, width 0, the colour.
            Record(body, 0x02FA,
                   {0, 0, 0, static_cast<std::int16_t>(c & 0xFFFF),
                    static_cast<std::int16_t>(c >> 16)});
            pens[st.pen] = objects++;
        }
        if (selected != pens[st.pen]) {
            Record(body, 0x012D, {static_cast<std::int16_t>(pens[st.pen])});
            selected = pens[st.pen];
        }
        // Polylines of at most 8000 points.
        for (std::size_t from = 0; from + 1 < st.points.size(); from += 7999) {
            // Each piece starts on the last point of the one before, so the line stays unbroken:
            // 10000 points become pieces of 8000 and 2001. At most 8000 points also keep the
            // record's size within 16 bits.
            const std::size_t to = std::min(st.points.size(), from + 8000);
            std::vector<std::int16_t> params{static_cast<std::int16_t>(to - from)};
            for (std::size_t k = from; k < to; ++k) {
                params.push_back(Clamp16(st.points[k].first));
                // The plotter's y runs upwards, the metafile's downwards: y = 0 lands on lh, the
                // bottom edge.
                params.push_back(Clamp16(lh - st.points[k].second));
            }
            largest =
                std::max<std::uint16_t>(largest, static_cast<std::uint16_t>(3 + params.size()));
            Record(body, 0x0325, params);
        }
    }
    Record(body, 0x0000, {});
    std::string file;
    // The placeable header: key, handle, bounds, units per inch, checksum.
    Put32(file, 0x9AC6CDD7u);
    Put16(file, 0);
    const std::int16_t bounds[4] = {0, 0, Clamp16(lw), Clamp16(lh)};
    // The checksum is the XOR of the ten words before it. This start covers the two of the key;
    // the handle and the reserved words are 0 and change nothing.
    std::uint16_t sum = 0xCDD7 ^ 0x9AC6;
    for (std::int16_t b : bounds) {
        Put16(file, static_cast<std::uint16_t>(b));
        sum ^= static_cast<std::uint16_t>(b);
    }
    Put16(file, 1000);
    sum ^= 1000;
    Put32(file, 0);
    Put16(file, sum);
    // The metafile header: type, header size, version, size, objects,
    // largest record, no parameters.
    Put16(file, 1);
    Put16(file, 9);
    Put16(file, 0x0300);
    // Counted in 16-bit words from this header on, without the placeable one: 18 bytes of header
    // and the records.
    Put32(file, static_cast<std::uint32_t>((18 + body.size()) / 2));
    Put16(file, static_cast<std::uint16_t>(std::max(objects, 1)));
    Put32(file, largest);
    Put16(file, 0);
    file += body;
    dvp::SafeFile save(path);
    std::string failure;
    if (save.TempPath().empty()) {
        failure = save.Reason();
    } else if (std::FILE* out = std::fopen(save.TempPath().c_str(), "wb")) {
        const bool wrote = std::fwrite(file.data(), 1, file.size(), out) == file.size();
        // fclose comes first so that the file is closed in any case, and because buffered bytes
        // may fail to be written only then.
        if (std::fclose(out) != 0 || !wrote)
            failure = "cannot write " + save.TempPath();
        else if (!save.Commit())
            failure = save.Reason();
    } else {
        failure = "cannot write " + save.TempPath();
    }
    // Told only once the file is in place (or is not).
    if (!failure.empty()) {
        tell(std::string(path) + ": not written (" + failure + ")");
        return 0;
    }
    if (strokes.empty())
        tell(std::string(path) + ": written, but the drawing gave no strokes");
    return 1;
}

short PnDbModel::SaveAsImage(const char* path, short format, int width, int height, long quality) {
    auto tell = [](const std::string& text) { pnmodel::Tell(text); };
    SetMBoxAll();
    const bool known = format >= kImagePng && format <= kImageTiff;
    if (!path || !known || width < 1 || height < 1 || width > 16384 || height > 16384 ||
        !(m_boxMax.x - m_boxMin.x >= gvGeoTol)) {
        tell(std::string(path ? path : "") +
             (!known ? ": not written (the picture format " + std::to_string(format) +
                           " is not one of PNG 1, JPEG 2, BMP 3, TIFF 4)"
                     : ": not written (an empty drawing or size)"));
        return 0;
    }
    // A margin of a hundredth, as the picture is one hundredth larger.
    const int w = static_cast<int>(width * 1.01);
    const int h = static_cast<int>(height * 1.01);
    dvp::DvImage image(w, h);
    image.Fill(gpDbSystem ? gpDbSystem->CurBkColorRef() : 0);
    {
        // The scope ends the drawing objects before the image is written: gl goes first, then the
        // device context it drew on.
        std::unique_ptr<dvp::DvDC> dc(dvp::DvDC::CreateForImage(&image));
        // The colour flag is shared through gp, so it is saved here and put back after the
        // drawing; gp may be null.
        const std::int16_t savedOwn = gp ? gp->m_bOwnColors : 0;
        if (gp)
            gp->m_bOwnColors = 1;
        PnGL gl(m_boxMin.x, m_boxMin.y, m_boxMax.x, m_boxMax.y, w, h);
        gl.OpenDisplay(dc.get(), 0);
        Draw(&gl);
        gl.CloseDisplay(dc.get(), 0);
        if (gp)
            gp->m_bOwnColors = savedOwn;
    }
    dvp::SafeFile save(path);
    std::string failure;
    // Each step runs only if the one before succeeded, so Commit() is not reached with a picture
    // that failed to be written.
    if (save.TempPath().empty())
        failure = save.Reason();
    else if (!pnmodel::WriteImage(image, save.TempPath(), format, quality))
        failure = "the picture cannot be written";
    else if (!save.Commit())
        failure = save.Reason();
    if (!failure.empty()) {
        tell(std::string(path) + ": not written (" + failure + ")");
        return 0;
    }
    return 1;
}
