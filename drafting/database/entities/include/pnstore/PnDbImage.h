#pragma once
#include "PnEntitiesLayer.h"
// A raster image placed in a drawing: a rectangle that shows a picture,
// rotated about its first corner. The picture lives outside the entity, in
// one of two forms fixed when it is made: an image object of the raster
// bridge (the pixel form), or two handles of the image library, the base
// image as loaded and a working image rotated and adjusted from it (the
// handle form). An object-kind entity (101) stored under record code 103.
#include <cstdint>
#include <string>
#include <vector>

#include "pnstore/PnDbEntity.h"

class PnArchive;

namespace dvp {
class DvDC;
class DvImage;
} // namespace dvp

// The image library's entry points. The library here decodes PNG, JPEG,
// BMP, GIF and TIFF files and keeps their bytes as they are, so a picture
// is written back unchanged.
struct PNSTORE_EXPORT PnImageLibrary {
    // The destination becomes a new handle holding a copy of the source.
    void (*setDataForm)(std::uint32_t* to, std::uint32_t from);
    void (*deleteImage)(std::uint32_t* handle);
    // Writes the image, or reads it and sets the handle; reading refuses
    // bytes that hold no picture (PnArchiveException).
    void (*serialize)(std::uint32_t* handle, PnArchive* ar, std::uint32_t pageOrType, int read);
    // The working image stretched into the device rectangle of the two
    // corners.
    void (*draw)(std::uint32_t* handle, PnGePoint min, PnGePoint max, PnGL* gl, short transparent);
    void (*rotateImage)(std::uint32_t* handle, double degrees);
    void (*adjustDisplay)(std::uint32_t* handle, double brightness, double contrast, double gamma);
    void (*convertToGray)(std::uint32_t* handle);
};

// The library in use (this library's own unless one was installed).
PNSTORE_EXPORT const PnImageLibrary* GfImageLibrary();
PNSTORE_EXPORT void GfSetImageLibrary(const PnImageLibrary* library);
// A new handle of the picture in a file's bytes; 0, with the reason, when
// they hold none.
PNSTORE_EXPORT std::uint32_t GfImageFromBytes(const std::uint8_t* bytes, std::size_t size,
                                              std::string* why = nullptr);
// The picture in a file's bytes (TIFF through libtiff, else what the paint
// layer reads: BMP, PNG, JPEG, GIF, ...); a new bitmap, null when they hold
// none or it is too large.
PNSTORE_EXPORT dvp::DvImage* GfDecodePicture(const std::uint8_t* bytes, std::size_t size);
// The pixel sides of a handle's working image (0 for none).
PNSTORE_EXPORT void GfImageSize(std::uint32_t handle, int& width, int& height);

// The raster bridge's entry points (an image object is the bridge's own):
// the one installed, else those of the host's raster library pnpixels, kept
// in the system object once loaded from the program's folder, when it has
// all four. Without, pixel-form images keep their bytes but draw nothing.
// An installed bridge without entries stands for none (nothing is loaded).
struct PNSTORE_EXPORT PnRasterBridge {
    // Storing: writes the object and answers it; loading: a new object read.
    void* (*serialize)(void* image, PnArchive* ar);
    // The whole image stretched into the device rectangle; non-zero on success.
    int (*stretchDIBits)(dvp::DvDC* dc, int x, int y, int width, int height, void* image);
    void* (*copyImage)(void* ignored, void* image);
    void (*deleteImage)(void* image);
};

PNSTORE_EXPORT const PnRasterBridge* GfRasterBridge();
PNSTORE_EXPORT void GfSetRasterBridge(const PnRasterBridge* bridge);

class PNSTORE_EXPORT PnDbImage : public PnDbEntity {
    PN_DECLARE_SERIAL(PnDbImage)
public:
    // Image data longer than this is refused when read.
    static constexpr std::uint32_t kMaxData = 256u << 20;

    PnDbImage();
    // With a handle the entity takes the image over (the given handle is
    // released).
    PnDbImage(const PnDbObject* owner, std::int16_t colour, const PnDbLinetypeTableRecord* ltype,
              double width, double scale, const PnDbLayerTableRecord* layer, std::uint32_t handle,
              std::uint32_t totalPages, std::uint32_t currentPage, const PnGePoint& min,
              const PnGePoint& max);
    ~PnDbImage() override;
    PnDbImage(const PnDbImage&) = delete;
    PnDbImage& operator=(const PnDbImage&) = delete;

    void Serialize(PnArchive& ar) override;
    PnDbObject& SetDataFrom(const PnDbObject* other) override;
    // eFailed when the picture's library is missing: the record's image
    // bytes are kept and written back as they were.
    Pelor::ErrorStatus MdbSerialize(PnMdbFiler* filer) override;
    PnDbObject* _Copy() const override;
    void SetMBox() override {}
    short Draw(PnGL* gl) override;
    short Osnap(PnGeMatrix, PnGePoint*, int, double, double&, int&) override { return 0; }
    PeEntityType EntType() const override { return static_cast<PeEntityType>(101); }
    short _EntType() const override { return 103; }
    PnDbEntity* _Xform(const PnGeMatrix& m) override;
    short Explode(PnObList&, const PnDbObject*) override { return 1; }
    // Op 2: the box, the base rectangle and the angle.
    void UndoDataIO(char op, PnArchive& ar, void* extra) override;

    // A new image of the clipboard's picture, one drawing unit a pixel
    // from the origin, belonging to no part; null when the clipboard holds
    // none (or the program runs without a display).
    static PnDbImage* PasteFromClipboard();
    // The image library is this library's own: nothing to load.
    static void ImageInstanceInit() {}

    short SetAngle(double degrees);
    short Rotate(double degrees);
    short RotateImage(double degrees);
    short RotateByAngle(double degrees);
    short AdjustImage(double brightness, double contrast, double gamma);
    short ConvertToGray();
    PnDbImage* SetDataToOrg(std::uint32_t& working, std::uint32_t& base);
    void ModifyMBox(const PnGePoint& min, const PnGePoint& max) { SetBox(min, max); }
    // The surface mapped to printer pixels (restore 0) and put back (1).
    void ControlPrint(PnGL* gl, short restore);

    void* Image() const { return m_pImage; }
    void SetImage(void* image) { m_pImage = image; }
    std::uint32_t ImageHandle() const { return m_hImage; }
    void SetImageHandle(std::uint32_t h) { m_hImage = h; }
    std::uint32_t ImageOrgHandle() const { return m_hOrgImage; }
    std::uint32_t TotalPage() const { return m_nTotalPage; }
    void SetTotalPage(std::uint32_t n) { m_nTotalPage = n; }
    std::uint32_t CurPage() const { return m_nCurPage; }
    void SetCurPage(std::uint32_t n) { m_nCurPage = n; }
    std::int32_t FileType() const { return m_nFileType; }
    void SetFileType(std::int32_t t) { m_nFileType = t; }
    void SetTransParent(std::int16_t t) { m_nTransparent = t; }
    double Angle() const { return m_dAngle; }
    std::int16_t MaskFlag() const { return m_nMaskFlag; }
    const PnGePoint* MaskTriangles() const { return &m_mask[0][0]; }
    void GetBaseRect(PnGePoint& min, PnGePoint& max) const {
        min = m_baseMin;
        max = m_baseMax;
    }
    // The handle form (else the pixel form).
    bool HandleForm() const { return m_bHandleForm; }
    // A pixel-form picture's bytes kept while no raster bridge reads them.
    const std::vector<std::uint8_t>& KeptBytes() const { return m_kept; }

protected:
    void WriteGeometry(PnArchive& ar, bool withZ) const override;
    void ReadGeometry(PnArchive& ar, bool withZ) override;

private:
    // The two corners as box and base rectangle, the form flag.
    void ReadCorners(PnArchive& ar, bool withZ);
    void WriteImageData(PnArchive& ar);
    // False when the picture could not be read (its bytes are kept).
    bool ReadImageData(PnArchive& ar);
    void WriteHandleFields(PnArchive& ar, bool withZ, bool rotation) const;
    void ReadHandleFields(PnArchive& ar, bool withZ);
    void ReleaseAll();
    void DrawMask(PnGL* gl) const;

    std::uint32_t m_hImage = 0;
    std::uint32_t m_nTotalPage = 0;
    std::uint32_t m_nCurPage = 0;
    void* m_pImage = nullptr;
    std::int32_t m_nFileType = 0;
    std::int16_t m_nTransparent = 0;
    std::int16_t m_nSpare = 0;
    std::int16_t m_nMaskFlag = 0;
    double m_adjust[3] = {0.0, 1.0, 1.0};
    double m_dAngle = 0.0;
    PnGePoint m_mask[4][3];
    std::uint32_t m_hOrgImage = 0;
    PnGePoint m_baseMin;
    PnGePoint m_baseMax;
    bool m_bHandleForm = false;
    std::vector<std::uint8_t> m_kept;
};
