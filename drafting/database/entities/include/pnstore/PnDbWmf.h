#pragma once
// A Windows metafile picture placed in a drawing: the standard metafile
// bits, stretched into the rectangle of two corners (the entity's box). An
// object-kind entity (101) stored under record code 104.
#include <cstdint>
#include <string>
#include <vector>

#include "pnstore/PnDbEntity.h"

// The metafile itself: the bits of a standard metafile, checked to begin
// with a metafile header whose size agrees with them.
class PNSTORE_EXPORT PnMetaFile {
public:
    // Larger pictures are refused (a bound against absurd sizes).
    static constexpr std::uint32_t kMaxSize = 256u << 20;

    // Null, with the reason in `error`, when the bits hold no metafile.
    static PnMetaFile* FromBits(const std::uint8_t* bits, std::size_t size,
                                std::string* error = nullptr);
    const std::vector<std::uint8_t>& Bits() const { return m_bits; }
    std::uint32_t Size() const { return static_cast<std::uint32_t>(m_bits.size()); }

private:
    std::vector<std::uint8_t> m_bits;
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

    PnMetaFile* m_pMeta = nullptr;
    std::int16_t m_nEnhanced = 0;
    std::int32_t m_nSize = 0;
    std::int32_t m_nWidth = 0;
    std::int32_t m_nHeight = 0;
};
