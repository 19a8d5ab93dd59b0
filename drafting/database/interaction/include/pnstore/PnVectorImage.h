#pragma once
#include "PnInteractionLayer.h"
// Vector images: small line drawings in 16-bit coordinates (points, lines
// and circular arcs, each with a colour index and a line style) that the
// drafting host shows on buttons and in boxes. One image is an MDV file; an
// MVL file holds several as named pages; AutoCAD slides and slide libraries
// import into them. Readers stop at the end of the file: a file cut before
// its end record reads what it holds and answers 0.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "dvplatform/DvTypes.h"
#include "pnstore/PnObject.h"
#include "pnstore/pnstore_export.h"

class PnFile;
namespace dvp {
class DvDC;
class DvPen;
} // namespace dvp

struct PnVI_POINT {
    std::int16_t x = 0;
    std::int16_t y = 0;
    bool operator==(const PnVI_POINT&) const = default;
};

// A device rectangle (GDI's RECT).
struct PnVIRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

class PNSTORE_EXPORT CPnVIData : public PnObject {
    PN_DECLARE_SERIAL(CPnVIData)

public:
    enum { VI_POINT = 1, VI_LINE = 2, VI_ARC = 3 };
    // No drawable kind; five zero coordinates.
    CPnVIData();
    explicit CPnVIData(int kind);
    ~CPnVIData() override;

    // Coordinates the kind holds: point 2, line 4, arc 5 (centre x, y,
    // radius, start and end angle in whole degrees); 0 for any other kind.
    int CoordCount() const;
    // Bytes of the element's body in the archive form.
    int GetPnVIDataSize() const;
    int ReadVIData(PnFile*) { return 1; }
    int WriteVIData(PnFile*) { return 1; }
    void Serialize(PnArchive& ar) override;

    // Index into the MDV colour table; -999 before a colour record.
    std::int16_t m_nColor = 0;
    // 0 solid, 1 dashed, 2 dotted, 3 dash-dot, 4 solid.
    std::int16_t m_nLineStyle = 0;
    std::int16_t m_nKind = 0;
    std::array<std::int16_t, 5> m_coords{};
    std::array<std::int16_t, 4> m_slideLine{};
    // The element as an archive record of the old layout (nothing fills it).
    PnVI_POINT m_recFrom;
    PnVI_POINT m_recTo;
    std::uint8_t m_nRecCode = 0;
    std::uint8_t m_nColorMark = 0;
};

class PNSTORE_EXPORT CPnVectorImage : public PnObject {
    PN_DECLARE_SERIAL(CPnVectorImage)

public:
    CPnVectorImage();
    ~CPnVectorImage() override;

    // 0 when the file cannot be opened (or made), has no MDV signature or
    // ends before its end record.
    int ReadMDV(const std::string& path);
    int WriteMDV(const std::string& path);
    int ReadData(PnFile* file);
    int WriteData(PnFile* file);
    int ReadMDVHeader(PnFile* file);
    int WriteMDVHeader(PnFile* file);
    int ReadMDVData(PnFile* file);
    int WriteMDVData(PnFile* file);
    // The page `name` (exact, case-sensitive) of an MVL file.
    int ReadMDVinMVL(const std::string& path, const std::string& name);
    // An AutoCAD slide file: 0 when it cannot be opened or ends before its
    // end record.
    int ReadSLD(const std::string& path);
    void ReadSLDHeader(PnFile* file);
    // The slide's records up to the end record; false when the file ends
    // first.
    bool ReadSLDData(PnFile* file);
    int GetPnVectorImageSize() const;

    // Fits the image into the rectangle (ratio > 0 scales the fit, else
    // 0.9) and draws it.
    void DrawVectorImage(dvp::DvDC* dc, const PnVIRect& rect, double ratio);
    void SetAspectRatio(const PnVI_POINT& a, const PnVI_POINT& b, double ratio);
    void SetMBox();
    void GetMBox(PnVI_POINT& min, PnVI_POINT& max);
    // The box of the current arc.
    void ArcMinMax(PnVI_POINT& min, PnVI_POINT& max);
    // Quadrants of the current arc's ends; 1 for a full circle.
    int ArcPassPlane(int& q1, int& q2, double tolerance) const;
    static double SpecificAngle(double angle);
    static PnVI_POINT StartPt(const CPnVIData* arc);
    static PnVI_POINT MidPt(const CPnVIData* arc);
    static PnVI_POINT EndPt(const CPnVIData* arc);
    // A new pen for the element; the caller deletes it.
    static dvp::DvPen* GetPen(const CPnVIData* element);
    static dvp::DvColorRef GetMdvColor(int index);
    static int GetDxfColor(int autocadColor);
    void DctoVDc(std::int16_t x, std::int16_t y, PnVI_POINT& out) const;
    void VDctoDc(const PnVI_POINT& p, std::int16_t& x, std::int16_t& y) const;
    void CoodChange(int x, int y, PnVI_POINT& out) const;
    void DltoVDl(double d, double& out) const;
    void VDltoDl(double v, int& out) const;
    int CreateVectorImage() { return 1; }
    void Serialize(PnArchive& ar) override;

    std::string GetName() const { return m_szName; }
    // At most 29 bytes are kept, never half a UTF-8 character.
    void SetName(const std::string& name);
    void Add(std::unique_ptr<CPnVIData> element);
    const std::vector<std::unique_ptr<CPnVIData>>& Elements() const { return m_elements; }

    char m_szName[30] = {};
    // Where the last drawing placed the image (y up).
    std::int16_t m_nLeft = 0;
    std::int16_t m_nBottom = 0;
    std::int16_t m_nRight = 0;
    std::int16_t m_nTop = 0;
    // The image's own extents.
    std::int16_t m_nMinX = 0;
    std::int16_t m_nMinY = 0;
    std::int16_t m_nMaxX = 100;
    std::int16_t m_nMaxY = 100;
    PnVIRect m_target;
    double m_dScale = 1.0;
    // The arc ArcPassPlane and ArcMinMax examine (kind 4: a full circle).
    int m_nArcKind = 0;
    double m_dArcStart = 0.0;
    double m_dArcEnd = 0.0;
    PnVI_POINT m_arcCentre;
    double m_dArcRadius = 0.0;

private:
    void DrawElement(dvp::DvDC* dc, const CPnVIData& e) const;

    std::vector<std::unique_ptr<CPnVIData>> m_elements;
};

class PNSTORE_EXPORT CPnVILibrary : public PnObject {
    PN_DECLARE_SERIAL(CPnVILibrary)

public:
    CPnVILibrary();
    ~CPnVILibrary() override;

    // A whole MVL file; the caller keeps the file. 0 for a file without the
    // signature, a directory longer than the file or a page cut short:
    // nothing is added then.
    int ReadMVL(PnFile* file);
    // The signature, the directory and every page; 0 when a write fails.
    int WriteMVL(PnFile* file);
    // Every slide of an AutoCAD slide library; 0 (nothing added) for a
    // wrong signature, a directory entry pointing outside the file or a
    // slide cut short. The caller keeps the file.
    int ReadFromSLD(PnFile* file);
    void ProcessSlideHeader(PnFile* file, CPnVectorImage* image);
    bool ProcessSlide(PnFile* file, CPnVectorImage* image);
    int GetMdvNumber() const { return static_cast<int>(m_images.size()); }
    static int GetDxfColor(int autocadColor) { return CPnVectorImage::GetDxfColor(autocadColor); }
    void AdjustMvlMinMax();
    // The archive form over the caller's file; 0 (the file left to the
    // caller) when it cannot be read or written.
    int ReadFile(PnFile* file);
    int WriteFile(PnFile* file);
    void Serialize(PnArchive& ar) override;
    int ReadMDV(PnFile*) { return 1; }
    int WriteMDV(PnFile*) { return 1; }
    int WriteToSLD(PnFile*) { return 1; }

    void Add(std::unique_ptr<CPnVectorImage> image);
    const std::vector<std::unique_ptr<CPnVectorImage>>& Images() const { return m_images; }
    const std::vector<std::string>& PageNames() const { return m_pageNames; }
    const std::vector<int>& PageOffsets() const { return m_pageOffsets; }

    std::uint32_t m_nCurSlideOffset = 0;
    std::uint32_t m_nDirPos = 0;
    int m_nFirstSlideOffset = -999;
    std::int16_t m_nHighXDot = 0;
    std::int16_t m_nHighYDot = 0;
    std::int16_t m_nHardwareFill = 0;
    std::int16_t m_nTestNumber = 0;
    std::uint8_t m_nTypeIndicator = 0;
    std::uint8_t m_nLevelIndicator = 0;
    std::uint32_t m_nAspectRatio = 0;
    char m_szSlideName[32] = {};

private:
    void DropFrom(std::size_t images, std::size_t names);

    std::vector<std::unique_ptr<CPnVectorImage>> m_images;
    std::vector<std::string> m_pageNames;
    std::vector<int> m_pageOffsets;
};
