#pragma once
#include "PnModelLayer.h"
// The small picture a drawing file carries: 16 colours, 4 bits a pixel,
// stored in the layout of a BMP file (14-byte file header, 40-byte info
// header, 16 colour entries, rows bottom first, each a multiple of 4
// bytes).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "pnstore/pnstore_export.h"

namespace dvp {
class DvDC;
} // namespace dvp

class PnDbModel;

class PNSTORE_EXPORT PnTNBitmap {
public:
    // The 16 colours of a thumbnail (0x00BBGGRR).
    static const std::uint32_t kPalette[16];

    // A cx × cy picture filled with the system's background colour, drawn
    // by draw, reduced to the 16 colours. Null for a size outside 1..4096.
    static std::unique_ptr<PnTNBitmap> CreateTNBitmap(int cx, int cy,
                                                      const std::function<void(dvp::DvDC*)>& draw);
    // The model drawn to fit the picture.
    static std::unique_ptr<PnTNBitmap> CreateModelPreview(PnDbModel& model, int cx, int cy);

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    // The colour index of a pixel (top row first).
    int Index(int x, int y) const { return m_pixels[static_cast<std::size_t>(y * m_width + x)]; }

    // The BMP file bytes.
    std::string Write() const;
    // Reads BMP bytes of 1, 4 or 8 bits a pixel without compression; false
    // (with the reason) for anything else, the picture then unchanged.
    bool Read(const std::string& bytes, std::string* why);

    // Colour entries of an info header (40 bytes) or core header (12).
    static unsigned DIBNumColors(const unsigned char* header);
    static unsigned PaletteSize(const unsigned char* header);

private:
    int m_width = 0;
    int m_height = 0;
    std::vector<std::uint8_t> m_pixels;
};
