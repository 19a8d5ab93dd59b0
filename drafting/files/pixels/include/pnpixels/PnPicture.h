#pragma once
// The raster bridge's picture object and its readers. A picture is a
// device-independent bitmap of 32-bit pixels (blue, green, red, alpha bytes;
// rows bottom first), with the header that tells its sides. A reader is a
// picture that loads itself from one kind of file; the bridge keeps only
// plain pictures.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "pnpixels/pnpixels_export.h"

class PnArchive;

namespace dvp {
class DvDC;
class DvImage;
} // namespace dvp

// The part of a bitmap information header that the bitmap's users read.
struct PsPictureHeader {
    std::int32_t biWidth = 0;
    std::int32_t biHeight = 0;
    std::uint16_t biPlanes = 1;
    std::uint16_t biBitCount = 32;
};

class PNPIXELS_EXPORT PnPicture {
public:
    // Sides above this, or more pixels than kMaxPixels, are refused.
    static constexpr int kMaxSide = 32768;
    static constexpr std::int64_t kMaxPixels = std::int64_t{1} << 26;
    // A picture file longer than this is not read.
    static constexpr std::uintmax_t kMaxFile = 256u << 20;

    PnPicture() = default;
    PnPicture(const PnPicture&) = default;
    PnPicture& operator=(const PnPicture&) = default;
    virtual ~PnPicture() = default;

    // The file read by this kind's reader; false, with the reason in Why(),
    // when it holds no picture of the kind. A plain picture reads nothing.
    virtual bool LoadImage(const std::string& path);
    // The same from the file's bytes.
    virtual bool Decode(const std::uint8_t* data, std::size_t size);
    const std::string& Why() const { return m_why; }

    // Non-zero when the other picture has been copied into this one.
    int CopyImage(const PnPicture& other);
    // The bitmap's pixels (a null bitmap gives false and leaves it empty).
    bool CreateFromBitmap(const dvp::DvImage* bitmap);
    // Writes itself, or reads itself (PnArchiveException on damage).
    virtual void Serialize(PnArchive& ar);

    int Width() const { return m_header.biWidth; }
    int Height() const { return m_header.biHeight; }
    bool Empty() const { return m_bits.empty(); }
    const PsPictureHeader& Header() const { return m_header; }
    const std::vector<std::uint32_t>& Bits() const { return m_bits; }
    // The pixel at (x, y) from the top left as 0xRRGGBB; 0 outside.
    std::uint32_t Pixel(int x, int y) const;
    // Pixels of the transparent colour are not drawn.
    bool Transparent() const { return m_bTransparent; }
    std::uint32_t TransparentColour() const { return m_transparentRgb; }
    void SetTransparent(bool on, std::uint32_t rgb) {
        m_bTransparent = on;
        m_transparentRgb = rgb & 0xFFFFFF;
    }

    // The whole picture stretched into the device rectangle; a negative
    // side mirrors it. False when nothing can be drawn.
    bool Stretch(dvp::DvDC* dc, int x, int y, int width, int height) const;

protected:
    // A black picture of the sides; false (with the reason) past the bounds.
    bool Resize(std::int64_t width, std::int64_t height);
    void SetPixel(int x, int y, std::uint32_t rgb) {
        m_bits[static_cast<std::size_t>(m_header.biHeight - 1 - y) *
                   static_cast<std::size_t>(m_header.biWidth) +
               static_cast<std::size_t>(x)] = 0xFF000000u | rgb;
    }
    bool Fail(const std::string& why);

private:
    PsPictureHeader m_header;
    std::vector<std::uint32_t> m_bits;
    bool m_bTransparent = false;
    std::uint32_t m_transparentRgb = 0;
    std::string m_why;
};

// The readers, one per kind of file.
class PNPIXELS_EXPORT PnBmpPicture : public PnPicture {
public:
    bool Decode(const std::uint8_t* data, std::size_t size) override;

private:
    bool Decode16(const std::uint8_t* data, std::size_t size);
};
class PNPIXELS_EXPORT PnGifPicture : public PnPicture {
public:
    // With transparency on, the file's transparent pixels take the
    // transparent colour and the picture is drawn without them.
    void SetTransparency(bool on, std::uint32_t rgb) {
        m_bUseTransparency = on;
        m_rgb = rgb & 0xFFFFFF;
    }
    bool Decode(const std::uint8_t* data, std::size_t size) override;

private:
    bool m_bUseTransparency = false;
    std::uint32_t m_rgb = 0;
};
class PNPIXELS_EXPORT PnJpegPicture : public PnPicture {
public:
    bool Decode(const std::uint8_t* data, std::size_t size) override;
};
class PNPIXELS_EXPORT PnTiffPicture : public PnPicture {
public:
    bool Decode(const std::uint8_t* data, std::size_t size) override;
};
class PNPIXELS_EXPORT PnPcxPicture : public PnPicture {
public:
    bool Decode(const std::uint8_t* data, std::size_t size) override;
};
class PNPIXELS_EXPORT PnTgaPicture : public PnPicture {
public:
    bool Decode(const std::uint8_t* data, std::size_t size) override;
};

// The reader for a path's extension (the text after its last ".", in lower
// case: bmp, gif, jpg, tif, pcx, tga); null for any other.
PNPIXELS_EXPORT std::unique_ptr<PnPicture> GfPictureReader(const std::string& path);

// The number of the window message "WM_DLG_UPDATE", registered on loading.
PNPIXELS_EXPORT extern unsigned gnPixelsDlgUpdate;
