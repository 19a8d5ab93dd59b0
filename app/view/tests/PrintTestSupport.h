#pragma once
// Reading printed PDF files back for the printing tests: pages drawn by
// poppler without smoothing, their ink, and their words with their boxes.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "ViewTestSupport.h"
#include "dvtestkit/PeerProgram.h"
#include "dvtestkit/PeerNumbers.h"
#include "dvtestkit/Poppler.h"

namespace pt {

using at::fs::path;

inline std::string PdfInfo(const path& pdf, const std::string& key) {
    return dvtest::PdfInfoValue(pdf.string(), key);
}

// A grey picture of part of a page: rows top first, 0 black.
struct Gray {
    int width = 0, height = 0;
    std::vector<unsigned char> px;
    bool Dark(int x, int y) const { return px[size_t(y) * width + x] < 240; }
};

// The rectangle (x, y, w, h millimetres from the page's top left) of page
// `page` at `dpi`, drawn without smoothing.
inline Gray Render(const path& pdf, int page, int dpi, double x, double y, double w, double h) {
    const path out = pdf.parent_path() / "strip";
    auto px = [dpi](double mm) { return std::to_string(int(mm / 25.4 * dpi)); };
    const std::string n = std::to_string(page);
    const dvtest::PeerResult r = dvtest::RunPeer({"pdftoppm",
                                                  "-gray",
                                                  "-aa",
                                                  "no",
                                                  "-aaVector",
                                                  "no",
                                                  "-singlefile",
                                                  "-r",
                                                  std::to_string(dpi),
                                                  "-f",
                                                  n,
                                                  "-l",
                                                  n,
                                                  "-x",
                                                  px(x),
                                                  "-y",
                                                  px(y),
                                                  "-W",
                                                  px(w),
                                                  "-H",
                                                  px(h),
                                                  pdf.string(),
                                                  out.string()});
    Gray g;
    if (!r.ran || r.status != 0)
        return g;
    std::string data = at::Read(out.string() + ".pgm");
    int maxv = 0, used = 0;
    if (std::sscanf(data.c_str(), "P5 %d %d %d%n", &g.width, &g.height, &maxv, &used) != 3)
        return {};
    g.px.assign(data.begin() + used + 1, data.end());
    g.px.resize(size_t(g.width) * g.height, 255);
    return g;
}

// The widest run of ink along any row of the picture: from its first to its
// last dark pixel, in millimetres.
inline double WidestRow(const Gray& g, int dpi) {
    int best = 0;
    for (int y = 0; y < g.height; ++y) {
        int first = -1, last = -1;
        for (int x = 0; x < g.width; ++x)
            if (g.Dark(x, y)) {
                if (first < 0)
                    first = x;
                last = x;
            }
        if (first >= 0)
            best = std::max(best, last - first + 1);
    }
    return best * 25.4 / dpi;
}

inline int DarkCount(const Gray& g) {
    return int(std::count_if(g.px.begin(), g.px.end(), [](unsigned char c) { return c < 240; }));
}

// pdftotext gives a font's ligature glyphs as the ligature characters: back
// to their letters, so that a path with "fl" in it still compares.
inline std::string Unligated(std::string s) {
    static const std::pair<const char*, const char*> kLigatures[] = {{"\xEF\xAC\x80", "ff"},
                                                                     {"\xEF\xAC\x81", "fi"},
                                                                     {"\xEF\xAC\x82", "fl"},
                                                                     {"\xEF\xAC\x83", "ffi"},
                                                                     {"\xEF\xAC\x84", "ffl"}};
    for (const auto& [lig, letters] : kLigatures)
        for (size_t at = s.find(lig); at != std::string::npos; at = s.find(lig, at))
            s.replace(at, 3, letters);
    return s;
}

// The words of a page with their boxes (points, from the top left).
struct Word {
    std::string text;
    double x0, y0, x1, y1;
};
inline std::vector<Word> Words(const path& pdf, int page) {
    const std::string n = std::to_string(page);
    std::string html =
        Unligated(dvtest::RunPeer({"pdftotext", "-bbox", "-f", n, "-l", n, pdf.string(), "-"}).out);
    std::vector<Word> words;
    std::regex re("<word xMin=\"(-?[0-9.]+)\" yMin=\"(-?[0-9.]+)\" xMax=\"(-?[0-9.]+)\" "
                  "yMax=\"(-?[0-9.]+)\">([^<]*)</word>");
    for (auto it = std::sregex_iterator(html.begin(), html.end(), re); it != std::sregex_iterator();
         ++it)
        words.push_back({(*it)[5], dvtest::NumbersIn((*it)[1])[0], dvtest::NumbersIn((*it)[2])[0],
                         dvtest::NumbersIn((*it)[3])[0], dvtest::NumbersIn((*it)[4])[0]});
    return words;
}
inline std::string PageText(const path& pdf, int page) {
    const std::string n = std::to_string(page);
    return Unligated(
        dvtest::RunPeer({"pdftotext", "-layout", "-f", n, "-l", n, pdf.string(), "-"}).out);
}
inline const Word* Find(const std::vector<Word>& words, const std::string& text) {
    for (const Word& w : words)
        if (w.text == text)
            return &w;
    return nullptr;
}
inline constexpr double kPt = 25.4 / 72.0; // millimetres per point

// Sizes of the printed paper: A3 and A4 have whole points as their sizes.
struct Paper {
    const char* name;
    short code;
    double w, h; // portrait, millimetres
};
inline constexpr Paper kA4{"A4", 9, 595 * kPt, 842 * kPt};
inline constexpr Paper kA3{"A3", 8, 842 * kPt, 1191 * kPt};

} // namespace pt
