#pragma once
// Sample vector image files for the tests and the fuzz seeds: images and
// libraries written by our own writers, and AutoCAD slides and slide
// libraries built from their layout (little-endian).
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "pnstore/PnFile.h"
#include "pnstore/PnVectorImage.h"

namespace pntest {

using ViBytes = std::vector<unsigned char>;

inline void ViLE16(ViBytes& b, int v) {
    b.push_back(static_cast<unsigned char>(v & 0xFF));
    b.push_back(static_cast<unsigned char>((v >> 8) & 0xFF));
}
inline void ViLE32(ViBytes& b, std::uint32_t v) {
    ViLE16(b, static_cast<int>(v & 0xFFFF));
    ViLE16(b, static_cast<int>(v >> 16));
}

inline std::unique_ptr<CPnVIData> ViLine(int x1, int y1, int x2, int y2, int colour = 0,
                                         int style = 0) {
    auto e = std::make_unique<CPnVIData>(CPnVIData::VI_LINE);
    e->m_coords = {std::int16_t(x1), std::int16_t(y1), std::int16_t(x2), std::int16_t(y2), 0};
    e->m_nColor = std::int16_t(colour);
    e->m_nLineStyle = std::int16_t(style);
    return e;
}
inline std::unique_ptr<CPnVIData> ViPoint(int x, int y, int colour = 0) {
    auto e = std::make_unique<CPnVIData>(CPnVIData::VI_POINT);
    e->m_coords = {std::int16_t(x), std::int16_t(y), 0, 0, 0};
    e->m_nColor = std::int16_t(colour);
    return e;
}
inline std::unique_ptr<CPnVIData> ViArc(int cx, int cy, int r, int a, int b, int colour = 0) {
    auto e = std::make_unique<CPnVIData>(CPnVIData::VI_ARC);
    e->m_coords = {std::int16_t(cx), std::int16_t(cy), std::int16_t(r), std::int16_t(a),
                   std::int16_t(b)};
    e->m_nColor = std::int16_t(colour);
    return e;
}

// A page named `name`: a line, a point and an arc moved by `shift`.
inline std::unique_ptr<CPnVectorImage> ViPage(const char* name, int shift) {
    auto image = std::make_unique<CPnVectorImage>();
    image->SetName(name);
    image->Add(ViLine(shift, 0, shift + 10, 10, shift % 9));
    image->Add(ViPoint(shift, shift));
    image->Add(ViArc(shift, 5, 4, 10, 200, 3));
    image->SetMBox();
    return image;
}

inline ViBytes SlideHeader() {
    ViBytes b;
    const char sig[] = "AutoCAD Slide\r\n\x1a";
    b.insert(b.end(), sig, sig + 16);
    b.push_back(0);
    b.push_back(56); // type
    b.push_back(2);  // level
    ViLE16(b, 639);
    ViLE16(b, 479);
    ViLE32(b, 13333);
    ViLE16(b, 0);
    ViLE16(b, 0x1234);
    return b;
}

// Records of every kind: green, a vector, an offset vector, a common
// endpoint vector, a fill and a skipped code, white, one more vector, end.
inline ViBytes SlideBody() {
    ViBytes b;
    ViLE16(b, 0xFF03);
    ViLE16(b, 10);
    ViLE16(b, 20);
    ViLE16(b, 30);
    ViLE16(b, 40);
    ViLE16(b, 0xFB01);
    b.push_back(2);
    b.push_back(0);
    b.push_back(0);
    ViLE16(b, 0xFE03);
    b.push_back(4);
    ViLE16(b, 0xFD00);
    for (int i = 0; i < 4; ++i)
        b.push_back(9);
    ViLE16(b, 0x8000);
    ViLE16(b, 0xFF07);
    ViLE16(b, 1);
    ViLE16(b, 2);
    ViLE16(b, 3);
    ViLE16(b, 4);
    ViLE16(b, 0xFC00);
    return b;
}

inline ViBytes Slide() {
    ViBytes b = SlideHeader();
    const ViBytes body = SlideBody();
    b.insert(b.end(), body.begin(), body.end());
    return b;
}

inline ViBytes OneVectorSlide(int x1, int y1, int x2, int y2) {
    ViBytes s = SlideHeader();
    ViLE16(s, 0xFF01);
    ViLE16(s, x1);
    ViLE16(s, y1);
    ViLE16(s, x2);
    ViLE16(s, y2);
    ViLE16(s, 0xFC00);
    return s;
}

// A slide library: header, directory (ended by an empty entry), slides.
inline ViBytes SlideLibrary(const std::vector<std::pair<std::string, ViBytes>>& slides) {
    ViBytes b;
    const char sig[] = "AutoCAD Slide Library 1.0\r\n\x1a";
    b.insert(b.end(), sig, sig + std::strlen(sig));
    b.resize(32, 0);
    std::uint32_t offset = 32 + std::uint32_t(slides.size() + 1) * 36;
    for (const auto& [name, bytes] : slides) {
        ViBytes entry(32, 0);
        std::memcpy(entry.data(), name.data(), std::min<std::size_t>(name.size(), 31));
        b.insert(b.end(), entry.begin(), entry.end());
        ViLE32(b, offset);
        offset += std::uint32_t(bytes.size());
    }
    b.resize(b.size() + 36, 0);
    for (const auto& s : slides)
        b.insert(b.end(), s.second.begin(), s.second.end());
    return b;
}

inline ViBytes ViMemBytes(const PnMemFile& f) {
    return ViBytes(f.Data(), f.Data() + f.GetLength());
}

// The four file kinds and the archive form, in the fuzz target's order.
inline std::vector<ViBytes> ViSampleFiles() {
    CPnVILibrary lib;
    lib.Add(ViPage("one", 1));
    lib.Add(ViPage("two", 2));
    PnMemFile mdv;
    lib.Images()[0]->WriteData(&mdv);
    PnMemFile mvl;
    lib.WriteMVL(&mvl);
    PnMemFile archive;
    lib.WriteFile(&archive);
    return {ViMemBytes(mdv), ViMemBytes(mvl), Slide(),
            SlideLibrary({{"A", OneVectorSlide(1, 2, 3, 4)}, {"B", Slide()}}), ViMemBytes(archive)};
}

// The kinds of file, in the fuzz target's order.
inline constexpr int kViMdv = 0;
inline constexpr int kViMvl = 1;
inline constexpr int kViSld = 2;
inline constexpr int kViSlb = 3;
inline constexpr int kViArchive = 4;
inline constexpr int kViKinds = 5;

// Reads the bytes as that kind of file: the reader's answer, and what it
// added (elements of an image, images of a library) in `added`.
inline int ViRead(int kind, const unsigned char* data, std::size_t size, std::size_t* added) {
    PnMemFile f(data, size);
    int ok = 0;
    std::size_t n = 0;
    if (kind == kViMdv || kind == kViSld) {
        CPnVectorImage image;
        if (kind == kViMdv) {
            ok = image.ReadData(&f);
        } else {
            image.ReadSLDHeader(&f);
            ok = image.ReadSLDData(&f) ? 1 : 0;
        }
        n = image.Elements().size();
        // What was read draws and writes again.
        image.SetMBox();
        image.DrawVectorImage(nullptr, {0, 0, 64, 48}, 0.0);
        PnMemFile out;
        image.WriteData(&out);
    } else {
        CPnVILibrary lib;
        if (kind == kViMvl)
            ok = lib.ReadMVL(&f);
        else if (kind == kViSlb)
            ok = lib.ReadFromSLD(&f);
        else
            ok = lib.ReadFile(&f);
        n = lib.Images().size();
        lib.AdjustMvlMinMax();
        PnMemFile out;
        lib.WriteMVL(&out);
    }
    if (added)
        *added = n;
    return ok;
}

} // namespace pntest
