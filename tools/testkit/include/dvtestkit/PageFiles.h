#pragma once
// Multi-page files for the tests of paged documents: a PDF of text and
// filled boxes written here byte by byte (poppler's tools are its peers),
// and a multi-page TIFF that ImageMagick writes.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "dvtestkit/PeerProgram.h"

namespace dvtest {

struct PdfPage {
    double width, height; // points
    std::string text;     // one line in Helvetica 14 at (20, height - 30)
    double rgb[3];        // a filled box from (20, 20), a third of the page
};

// The three pages the paged-document tests use: "alpha" four times in any
// letter case (once inside "Alphabet"), once in lower case.
inline std::vector<PdfPage> ThreePdfPages() {
    return {{200, 120, "Alpha beta ALPHA", {1, 0, 0}},
            {300, 200, "alpha gamma", {0, 0, 1}},
            {150, 150, "Alphabet soup", {0, 0.5, 0}}};
}

// Writes the pages as a PDF file with a correct cross-reference table;
// false when the file could not be written.
inline bool WritePdf(const std::filesystem::path& file, const std::vector<PdfPage>& pages) {
    std::vector<std::string> objects; // object i + 1
    const size_t n = pages.size();
    // 1 catalog, 2 pages, 3 font, then per page: page, contents.
    objects.push_back("<< /Type /Catalog /Pages 2 0 R >>");
    std::string kids;
    for (size_t i = 0; i < n; ++i)
        kids += std::to_string(4 + 2 * i) + " 0 R ";
    objects.push_back("<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(n) + " >>");
    objects.push_back("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding "
                      "/WinAnsiEncoding >>");
    for (size_t i = 0; i < n; ++i) {
        const PdfPage& p = pages[i];
        char box[256];
        // Numbers in the C form whatever the locale.
        auto num = [](double v) {
            char b[32];
            std::snprintf(b, sizeof b, "%d.%03d", int(v), int((v - int(v)) * 1000 + 0.5));
            return std::string(b);
        };
        std::snprintf(box, sizeof box, "%s %s %s rg 20 20 %s %s re f 0 0 0 rg ",
                      num(p.rgb[0]).c_str(), num(p.rgb[1]).c_str(), num(p.rgb[2]).c_str(),
                      num(p.width / 3).c_str(), num(p.height / 3).c_str());
        const std::string content = std::string(box) + "BT /F1 14 Tf 20 " + num(p.height - 30) +
                                    " Td (" + p.text + ") Tj ET";
        objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + num(p.width) + " " +
                          num(p.height) + "] /Resources << /Font << /F1 3 0 R >> >> /Contents " +
                          std::to_string(5 + 2 * i) + " 0 R >>");
        objects.push_back("<< /Length " + std::to_string(content.size()) + " >>\nstream\n" +
                          content + "\nendstream");
    }
    std::string out = "%PDF-1.4\n";
    std::vector<size_t> offsets;
    for (size_t i = 0; i < objects.size(); ++i) {
        offsets.push_back(out.size());
        out += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const size_t xref = out.size();
    out += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (size_t o : offsets) {
        char line[32];
        std::snprintf(line, sizeof line, "%010zu 00000 n \n", o);
        out += line;
    }
    out += "trailer\n<< /Size " + std::to_string(objects.size() + 1) +
           " /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    std::ofstream f(file, std::ios::binary);
    f << out;
    return static_cast<bool>(f);
}

// A TIFF of three pages of different sizes, resolutions and pictures,
// written by ImageMagick; empty when it could not be.
struct TiffPage {
    int width, height, dpi;
    std::vector<std::string> paint; // ImageMagick's drawing of the page
};

inline std::vector<TiffPage> ThreeTiffPages() {
    return {{60, 40, 100, {"xc:red"}},
            {80, 50, 200, {"xc:white", "-fill", "blue", "-draw", "rectangle 10,10 60,35"}},
            {30, 70, 72, {"gradient:green-black"}}};
}

inline std::string WriteTiff(const std::filesystem::path& dir,
                             const std::vector<TiffPage>& pages = ThreeTiffPages()) {
    std::vector<std::string> join = {"convert"};
    for (size_t i = 0; i < pages.size(); ++i) {
        const TiffPage& p = pages[i];
        const std::string page = (dir / ("page" + std::to_string(i) + ".tif")).string();
        std::vector<std::string> args = {"convert", "-size",
                                         std::to_string(p.width) + "x" + std::to_string(p.height)};
        args.insert(args.end(), p.paint.begin(), p.paint.end());
        for (const char* w : {"-units", "PixelsPerInch", "-density"})
            args.push_back(w);
        args.push_back(std::to_string(p.dpi));
        args.push_back(page);
        if (RunPeer(args).status != 0)
            return {};
        join.push_back(page);
    }
    const std::string out = (dir / "three.tif").string();
    join.insert(join.end(), {"-compress", "lzw", out});
    return RunPeer(join).status == 0 ? out : std::string();
}

} // namespace dvtest
