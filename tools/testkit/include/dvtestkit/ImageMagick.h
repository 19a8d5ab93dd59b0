#pragma once
// ImageMagick as the peer of the pictures we write: what identify reads of
// a file, and how many pixels compare finds different between two.
#include <fstream>
#include <iterator>
#include <string>

#include "dvtestkit/PeerProgram.h"

namespace dvtest {

inline bool HaveImageMagick() {
    return HavePeer("identify") && HavePeer("compare");
}

// "FORMAT WIDTH HEIGHT" of the file's first picture; a metafile is read at
// `density` dots per inch when given. Empty when identify cannot read it.
inline std::string Identify(const std::string& path, int density = 0) {
    std::vector<std::string> args{"identify"};
    if (density > 0) {
        args.push_back("-density");
        args.push_back(std::to_string(density));
    }
    args.insert(args.end(), {"-format", "%m %w %h", path + "[0]"});
    const PeerResult r = RunPeer(args);
    return r.status == 0 ? r.out : std::string();
}

// The pixels of two pictures of one size whose colours differ by more than
// `fuzzPercent`, as compare counts them; -1 when it cannot compare them.
inline long DifferentPixels(const std::string& a, const std::string& b, int fuzzPercent) {
    const PeerResult r = RunPeer({"sh", "-c",
                                  "compare -metric AE -fuzz " + std::to_string(fuzzPercent) +
                                      "% \"$1[0]\" \"$2[0]\" null: 2>&1",
                                  "compare", a, b});
    if (!r.ran || (r.status != 0 && r.status != 1))
        return -1;
    try {
        size_t used = 0;
        const long n = std::stol(r.out, &used);
        return used > 0 ? n : -1;
    } catch (...) {
        return -1;
    }
}

// The picture of a metafile's bitmap record as libwmf reads it: its SVG
// player (wmf2svg, writing into `folder`) takes it out as a picture file
// and names it in the SVG. Empty when libwmf read none.
inline std::string WmfPicture(const std::string& wmf, const std::string& folder) {
    const std::string svg = folder + "/libwmf.svg";
    if (RunPeer({"wmf2svg", "-o", svg, wmf}).status != 0)
        return {};
    std::ifstream in(svg, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t href = text.find("xlink:href=\"");
    if (href == std::string::npos)
        return {};
    const size_t from = href + 12;
    const size_t to = text.find('"', from);
    if (to == std::string::npos)
        return {};
    const std::string named = text.substr(from, to - from);
    return named.rfind('/', 0) == 0 ? named : folder + "/" + named;
}

// The pixels of `picture` that differ from the lossless `reference` by more
// than 30 percent of colour, less what a lossy format may change (one pixel
// in 200): 0 when it holds the same picture, -1 when they cannot be
// compared.
inline long PixelsBeyondBar(const std::string& reference, const std::string& picture, bool lossy,
                            int width, int height) {
    const long differ = DifferentPixels(reference, picture, 30);
    if (differ < 0)
        return -1;
    const long allowed = lossy ? static_cast<long>(width) * height / 200 : 0;
    return differ > allowed ? differ : 0;
}

} // namespace dvtest
