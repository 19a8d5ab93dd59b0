#pragma once
// A line of text filled straight from a face's glyph outlines by the
// drawing layer's polygon fill, in device pixels: the picture that a text
// the view draws is held against, so that missing-glyph boxes, an outline
// box or no glyphs at all fail. The face is looked up as the viewer looks
// it up (a character it lacks takes fontconfig's stand-in, at the face's
// em); the line's cell runs from its top left down by the face's ascent
// plus descent, the baseline at the ascent.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "corvane/VgOutlineFont.h"
#include "dvpaint/DvPaint.h"

namespace dvtest {

// The line's size in pixels for an em of em pixels; glyphs null where no
// installed font has the character.
struct FaceLine {
    std::vector<const VS_OUTLINE_GLYPH*> glyphs;
    double width = 0.0;
    double height = 0.0;
    double ascent = 0.0;
    bool whole = true; // every character has a glyph
};

inline FaceLine MeasureFaceText(const std::string& face, const std::u32string& text, double em) {
    FaceLine line;
    const VS_OUTLINE_GLYPH* own = VgGetOutlineGlyph(face, U' ');
    if (!own)
        return FaceLine{{}, 0, 0, 0, false};
    line.height = em / own->em;
    line.ascent = own->ascent * line.height;
    for (char32_t c : text) {
        const VS_OUTLINE_GLYPH* g = VgGetOutlineGlyph(face, c);
        line.glyphs.push_back(g);
        line.whole = line.whole && g;
        if (g)
            line.width += g->advance * em / g->em;
    }
    return line;
}

// The glyphs' outlines filled in the colour into the image, the cell's top
// left at device (x, y), turned counter-clockwise by degrees about it. The
// line as measured.
inline FaceLine DrawFaceText(dvp::DvImage& image, const std::string& face,
                             const std::u32string& text, double em, double x, double y,
                             dvp::DvColorRef colour, double degrees = 0.0) {
    const FaceLine line = MeasureFaceText(face, text, em);
    const double a = degrees * M_PI / 180.0, c = std::cos(a), s = std::sin(a);
    std::vector<dvp::DvPointF> points;
    std::vector<int> counts;
    double pen = 0.0;
    for (const VS_OUTLINE_GLYPH* g : line.glyphs) {
        if (!g)
            continue;
        const double k = em / g->em;
        for (const auto& contour : g->contours) {
            for (const VcPoint2D& p : contour) {
                const double lx = pen + p.x * k, ly = line.ascent - p.y * k;
                points.push_back({x + lx * c + ly * s, y - lx * s + ly * c});
            }
            counts.push_back(int(contour.size()));
        }
        pen += g->advance * k;
    }
    if (counts.empty())
        return line;
    std::unique_ptr<dvp::DvDC> dc(dvp::DvDC::CreateForImage(&image));
    dvp::DvBrush* brush = dvp::DvCreateSolidBrush(colour);
    dvp::DvBrush* previous = dc->SelectBrush(brush);
    dc->FillPolygons(points.data(), counts.data(), int(counts.size()));
    dc->SelectBrush(previous);
    dvp::DvDeleteObject(brush);
    return line;
}

} // namespace dvtest
