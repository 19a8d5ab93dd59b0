#pragma once
#include "PnEntitiesLayer.h"
// A Windows metafile picture placed in a drawing: the standard metafile
// bits, stretched into the rectangle of two corners (the entity's box). An
// object-kind entity (101) stored under record code 104.
#include <cstdint>
#include <string>
#include <vector>

#include "pnstore/PnDbEntity.h"

namespace dvp {
class DvImage;
}

// The metafile itself: the bits of a standard metafile, checked to begin
// with a metafile header whose size agrees with them, or of an enhanced one,
// which its own header tells apart.
class PNSTORE_EXPORT PnMetaFile {
public:
    // Larger pictures are refused (a bound against absurd sizes).
    static constexpr std::uint32_t kMaxSize = 256u << 20;

    // Null, with the reason in `error`, when the bits hold no metafile.
    static PnMetaFile* FromBits(const std::uint8_t* bits, std::size_t size,
                                std::string* error = nullptr);
    const std::vector<std::uint8_t>& Bits() const { return m_bits; }
    std::uint32_t Size() const { return static_cast<std::uint32_t>(m_bits.size()); }
    bool IsEnhanced() const { return m_bEnhanced; }
    PnMetaFile* Copy() const { return new PnMetaFile(*this); }
    // The picture played into a bitmap of width × height; null when it
    // cannot be played.
    dvp::DvImage* Play(int width, int height) const;

private:
    std::vector<std::uint8_t> m_bits;
    bool m_bEnhanced = false;
};

// A placeable metafile file's content: the picture's box in metafile units
// (its header's four values) and the metafile behind the 22-byte header.
struct PNSTORE_EXPORT PsPlaceableMeta {
    std::int16_t left = 0, top = 0, right = 0, bottom = 0;
    PnMetaFile* meta = nullptr; // owned by the caller
};

// Reads the bytes of a placeable metafile; false, with the reason, for a
// file too short, without the placeable key, or whose metafile is damaged.
PNSTORE_EXPORT bool GfReadPlaceableMeta(const std::uint8_t* data, std::size_t size,
                                        PsPlaceableMeta& out, std::string* error = nullptr);

class PNSTORE_EXPORT PnDbWmf : public PnDbEntity {
    PN_DECLARE_SERIAL(PnDbWmf)
public:
    PnDbWmf();
    // Takes the metafile as its own; the box becomes (min, max).
    PnDbWmf(const PnDbObject* owner, std::int16_t colour, const PnDbLinetypeTableRecord* ltype,
            double width, double scale, const PnDbLayerTableRecord* layer, std::int32_t size,
            PnMetaFile* meta, std::int16_t enhanced, const PnGePoint& min, const PnGePoint& max,
            std::int32_t pictureWidth, std::int32_t pictureHeight);
    ~PnDbWmf() override;
    PnDbWmf(const PnDbWmf&) = delete;
    PnDbWmf& operator=(const PnDbWmf&) = delete;

    // The box (z when the model is 3D), width, height, u32 size and the bits.
    void Serialize(PnArchive& ar) override;
    // Copies the picture.
    PnDbObject& SetDataFrom(const PnDbObject* other) override;
    Pelor::ErrorStatus MdbSerialize(PnMdbFiler* filer) override;
    PnDbObject* _Copy() const override;
    // The box is the data.
    void SetMBox() override {}
    PeEntityType EntType() const override { return static_cast<PeEntityType>(101); }
    short _EntType() const override { return 104; }
    // Op 2: the box, with z.
    void UndoDataIO(char op, PnArchive& ar, void* extra) override;
    // The picture stretched into the device rectangle of the box; the
    // play's result.
    short Draw(PnGL* gl) override;
    // The mapping in printer pixels for a printed play (restore 0) and the
    // surface's own put back (restore 1); one pair at a time.
    void ControlPrint(PnGL* gl, short restore);

    const PnMetaFile* MetaHandle() const { return m_pMeta; }
    std::int16_t IsEnhanced() const { return m_nEnhanced; }
    std::int32_t Size() const { return m_nSize; }
    std::int32_t Width() const { return m_nWidth; }
    std::int32_t Height() const { return m_nHeight; }
    void SetWidth(std::int32_t w) { m_nWidth = w; }
    void SetHeight(std::int32_t h) { m_nHeight = h; }

private:
    void WriteBox(PnArchive& ar, bool withZ) const;
    void ReadBox(PnArchive& ar, bool withZ);
    // Width, height, size and bits, alike in both records.
    void WritePicture(PnArchive& ar) const;
    void ReadPicture(PnArchive& ar);

    // The picture as last played, kept for the next draw of that size.
    mutable dvp::DvImage* m_pPlayed = nullptr;
    PnMetaFile* m_pMeta = nullptr;
    std::int16_t m_nEnhanced = 0;
    std::int32_t m_nSize = 0;
    std::int32_t m_nWidth = 0;
    std::int32_t m_nHeight = 0;
};
