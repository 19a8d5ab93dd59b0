#include "pnstore/PnDbImage.h"

#include <cmath>
#include <cstring>

#include "dvpaint/DvPaint.h"
#include "pnshape/GfGeometry.h"
#include "pnstore/PnArchive.h"
#include "pnstore/PnDbColorTable.h"
#include "pnstore/PnDbModelLink.h"
#include "pnstore/PnEntityModelLink.h"
#include "pnstore/PnTableLinks.h"
#include "pnstore/PnDbSystem.h"
#include "pnstore/PnDbWmf.h"
#include "pnstore/PnGL.h"
#include "pnstore/PnMdbFiler.h"
#include "pnstore/PnPicturePrint.h"
#include "pnstore/PnSystem.h"
#include "pnstore/PnUndo.h"

PN_IMPLEMENT_SERIAL(PnDbImage, PnDbEntity, 0)

namespace {

constexpr const char* kNoPixels = "Cannot load pnpixels.dll.";

void NoBridge() {
    if (gpMessage)
        gpMessage->Message(kNoPixels, 1);
}

bool Finite(const PnGePoint& p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

void WritePoint(PnArchive& ar, const PnGePoint& p, bool withZ) {
    ar << p.x << p.y;
    if (withZ)
        ar << p.z;
}

PnGePoint ReadPoint(PnArchive& ar, bool withZ) {
    PnGePoint p;
    ar >> p.x >> p.y;
    if (withZ)
        ar >> p.z;
    if (!Finite(p))
        throw PnArchiveException(PnArchiveException::badData, "image corner not finite");
    return p;
}

double ReadFinite(PnArchive& ar) {
    double v = 0.0;
    ar >> v;
    if (!std::isfinite(v))
        throw PnArchiveException(PnArchiveException::badData, "image value not finite");
    return v;
}

} // namespace

PnDbImage::PnDbImage() = default;

PnDbImage::PnDbImage(const PnDbObject* owner, std::int16_t colour,
                     const PnDbLinetypeTableRecord* ltype, double width, double scale,
                     const PnDbLayerTableRecord* layer, std::uint32_t handle,
                     std::uint32_t totalPages, std::uint32_t currentPage, const PnGePoint& min,
                     const PnGePoint& max)
    : PnDbEntity(owner, colour, ltype, width, scale, layer), m_nTotalPage(totalPages),
      m_nCurPage(currentPage), m_baseMin(min), m_baseMax(max) {
    SetBox(min, max);
    if (handle) {
        const PnImageLibrary* lib = GfImageLibrary();
        lib->setDataForm(&m_hImage, handle);
        lib->setDataForm(&m_hOrgImage, handle);
        lib->deleteImage(&handle);
        m_bHandleForm = true;
    }
}

PnDbImage::~PnDbImage() {
    ReleaseAll();
}

void PnDbImage::ReleaseAll() {
    if (m_pImage) {
        if (const PnRasterBridge* bridge = GfRasterBridge())
            bridge->deleteImage(m_pImage);
        m_pImage = nullptr;
    }
    const PnImageLibrary* lib = GfImageLibrary();
    if (m_hImage)
        lib->deleteImage(&m_hImage);
    if (m_hOrgImage)
        lib->deleteImage(&m_hOrgImage);
    m_hImage = m_hOrgImage = 0;
}

// ---- rotation ----------------------------------------------------------

short PnDbImage::SetAngle(double a) {
    if (!std::isfinite(a))
        return 0;
    m_dAngle = a;
    PnGePoint c[4] = {m_baseMin, PnGePoint(m_baseMax.x, m_baseMin.y, 0.0), m_baseMax,
                      PnGePoint(m_baseMin.x, m_baseMax.y, 0.0)};
    for (int k = 1; k < 4; ++k)
        c[k].RotateBy(a, c[0]);
    PnGePoint lo(c[0].x, c[0].y, 0.0);
    PnGePoint hi = lo;
    for (const PnGePoint& p : c) {
        lo = PnGePoint(std::min(lo.x, p.x), std::min(lo.y, p.y), 0.0);
        hi = PnGePoint(std::max(hi.x, p.x), std::max(hi.y, p.y), 0.0);
    }
    SetBox(lo, hi);
    const bool yAxis = (a >= 89 && a <= 179) || a >= 269;
    const PnGeVector u = yAxis ? PnGeVector(0, 1, 0) : PnGeVector(1, 0, 0);
    const PnGeVector v(-u.y, u.x, 0);
    for (int k = 0; k < 4; ++k) {
        const PnGePoint& from = c[k];
        const PnGePoint& to = c[(k + 1) % 4];
        const PnGeVector axis = k % 2 ? v : u;
        const double along = (to.x - from.x) * axis.x + (to.y - from.y) * axis.y;
        m_mask[k][0] = from;
        m_mask[k][1] = PnGePoint(from.x + along * axis.x, from.y + along * axis.y, 0.0);
        m_mask[k][2] = to;
    }
    SetDataToOrg(m_hImage, m_hOrgImage);
    if (std::fabs(a) > 1) {
        GfImageLibrary()->rotateImage(&m_hImage, std::trunc(a));
        m_nMaskFlag = 1;
    } else {
        m_nMaskFlag = 0;
    }
    return 1;
}

short PnDbImage::Rotate(double d) {
    double a = GfSpecificAngle(d + m_dAngle);
    if (std::fabs(a) < 1)
        a = 0;
    return SetAngle(a);
}

short PnDbImage::RotateImage(double d) {
    GfImageLibrary()->rotateImage(&m_hImage, d);
    return 1;
}

short PnDbImage::RotateByAngle(double d) {
    GfImageLibrary()->rotateImage(&m_hImage, d);
    return 1;
}

short PnDbImage::AdjustImage(double p, double q, double r) {
    GfImageLibrary()->adjustDisplay(&m_hImage, p, q, r);
    return 1;
}

short PnDbImage::ConvertToGray() {
    GfImageLibrary()->convertToGray(&m_hImage);
    return 1;
}

PnDbImage* PnDbImage::SetDataToOrg(std::uint32_t& working, std::uint32_t& base) {
    const PnImageLibrary* lib = GfImageLibrary();
    if (working)
        lib->deleteImage(&working);
    if (base)
        lib->setDataForm(&working, base);
    return this;
}

PnDbEntity* PnDbImage::_Xform(const PnGeMatrix& m) {
    if (!m_bHandleForm)
        return PnDbEntity::_Xform(m);
    PnGePoint origin;
    double sx = 1.0;
    double sy = 1.0;
    double angle = 0.0;
    if (m.GetFactor(origin, sx, sy, angle) != PnGeMatrix::kRotation)
        return nullptr;
    m_baseMax.x = m_baseMin.x + (m_baseMax.x - m_baseMin.x) * sx;
    m_baseMax.y = m_baseMin.y + (m_baseMax.y - m_baseMin.y) * sy;
    PnGePoint moved = m_baseMin;
    moved.Xform(m);
    m_baseMax = PnGePoint(m_baseMax.x + moved.x - m_baseMin.x, m_baseMax.y + moved.y - m_baseMin.y,
                          m_baseMax.z);
    m_baseMin = moved;
    SetAngle(GfSpecificAngle(angle + m_dAngle));
    AdjustImage(m_adjust[0], m_adjust[1], m_adjust[2]);
    return nullptr;
}

// ---- drawing -----------------------------------------------------------

void PnDbImage::DrawMask(PnGL* gl) const {
    if (!gl->m_pDC)
        return;
    const bool print = gl->m_pDC->IsPrinting();
    const std::uint32_t colour =
        print ? 0xFFFFFFu : (gpDbSystem ? gpDbSystem->CurBkColorRef() : 0u) & 0xFFFFFFu;
    dvp::DvBrush* brush = dvp::DvCreateSolidBrush(colour);
    dvp::DvPen* pen = dvp::DvCreatePen(dvp::DV_PS_SOLID, 1, colour);
    dvp::DvBrush* oldBrush = gl->m_pDC->SelectBrush(brush);
    dvp::DvPen* oldPen = gl->m_pDC->SelectPen(pen);
    const bool matrix = gl->m_nFlag & PnGL::kMatrixOn;
    for (const auto& triangle : m_mask) {
        dvp::DvPoint pts[3];
        for (int i = 0; i < 3; ++i) {
            PnGePoint p = triangle[i];
            if (matrix)
                p.Xform(gl->m_matrix);
            long x = 0;
            long y = 0;
            gl->VDCtoDC(p, x, y);
            pts[i] = {static_cast<int>(x), static_cast<int>(y)};
        }
        gl->m_pDC->Polygon(pts, 3);
    }
    gl->m_pDC->SelectBrush(oldBrush);
    gl->m_pDC->SelectPen(oldPen);
    dvp::DvDeleteObject(brush);
    dvp::DvDeleteObject(pen);
}

void PnDbImage::ControlPrint(PnGL* gl, short restore) {
    // The same printer mapping as a metafile's.
    PnDbWmf mapping;
    mapping.ControlPrint(gl, restore);
}

short PnDbImage::Draw(PnGL* gl) {
    if (!gl || (!m_hImage && !m_pImage && m_kept.empty()))
        return 0;
    if (gl->m_n3DMode)
        return 0;
    DrawAttrib a;
    if (!PrepareDraw(gl, a))
        return 0;
    const std::int16_t c = a.colour;
    PnGePoint lo;
    PnGePoint hi;
    if (GfPictureBox(gl, *this, c, lo, hi))
        return 1;
    if (!m_bHandleForm) {
        const PnRasterBridge* bridge = GfRasterBridge();
        if (!bridge || !m_pImage) {
            NoBridge();
            return 0;
        }
        long x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        gl->VDCtoDC(lo, x1, y1);
        gl->VDCtoDC(hi, x2, y2);
        bridge->stretchDIBits(gl->m_pDC, static_cast<int>(x1), static_cast<int>(y2),
                              static_cast<int>(x2 - x1), static_cast<int>(y1 - y2), m_pImage);
    } else if (!gl->m_bPrinting) {
        GfImageLibrary()->draw(&m_hImage, lo, hi, gl, m_nTransparent);
        if (m_nMaskFlag > 0)
            DrawMask(gl);
    } else {
        ControlPrint(gl, 0);
        GfImageLibrary()->draw(&m_hImage, lo, hi, gl, m_nTransparent);
        if (m_nMaskFlag > 0)
            DrawMask(gl);
        ControlPrint(gl, 1);
    }
    if (c == -3)
        GfDrawBoxMarks(gl, lo, hi, -3, true);
    return 1;
}

// ---- records -----------------------------------------------------------

void PnDbImage::WriteImageData(PnArchive& ar) {
    if (m_bHandleForm) {
        GfImageLibrary()->serialize(&m_hOrgImage, &ar, static_cast<std::uint32_t>(m_nFileType), 0);
        return;
    }
    // The bridge's own bytes, counted, so that they can be kept and passed
    // over without it.
    const PnRasterBridge* bridge = GfRasterBridge();
    if (bridge && m_pImage) {
        PnMemFile file;
        {
            PnArchive inner(&file, PnArchive::store);
            bridge->serialize(m_pImage, &inner);
        }
        const std::string bytes = file.Bytes();
        ar << static_cast<std::uint32_t>(bytes.size());
        ar.Write(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
        return;
    }
    if (!bridge && m_kept.empty() && m_pImage)
        GfShowHostMessage(85);
    ar << static_cast<std::uint32_t>(m_kept.size());
    if (!m_kept.empty())
        ar.Write(m_kept.data(), static_cast<std::uint32_t>(m_kept.size()));
}

bool PnDbImage::ReadImageData(PnArchive& ar) {
    if (m_bHandleForm) {
        std::uint32_t h = 0;
        GfImageLibrary()->serialize(&h, &ar, m_nCurPage, 1);
        const PnImageLibrary* lib = GfImageLibrary();
        if (m_hOrgImage)
            lib->deleteImage(&m_hOrgImage);
        m_hOrgImage = h;
        return true;
    }
    std::uint32_t n = 0;
    ar >> n;
    if (n > kMaxData)
        throw PnArchiveException(PnArchiveException::badData, "image data too long");
    ar.CheckCount(n, 1, "image data");
    std::vector<std::uint8_t> bytes(n);
    if (n)
        ar.ReadExact(bytes.data(), n);
    const PnRasterBridge* bridge = GfRasterBridge();
    if (!bridge) {
        // Kept as read, and written back so.
        m_kept = std::move(bytes);
        NoBridge();
        return false;
    }
    PnMemFile file(bytes.data(), bytes.size());
    PnArchive inner(&file, PnArchive::load);
    void* image = bridge->serialize(nullptr, &inner);
    if (!image)
        throw PnArchiveException(PnArchiveException::badData, "raster image not read");
    if (m_pImage)
        bridge->deleteImage(m_pImage);
    m_pImage = image;
    m_kept.clear();
    return true;
}

void PnDbImage::WriteHandleFields(PnArchive& ar, bool withZ, bool rotation) const {
    if (!rotation)
        return;
    ar << m_nTransparent << m_nSpare;
    ar << m_nSpare << m_nMaskFlag;
    ar << m_nMaskFlag << static_cast<std::int16_t>(0);
    ar << m_adjust[0] << m_adjust[1] << m_adjust[2] << m_dAngle;
    WritePoint(ar, m_baseMin, withZ);
    WritePoint(ar, m_baseMax, withZ);
}

void PnDbImage::ReadHandleFields(PnArchive& ar, bool withZ) {
    std::int16_t ignored = 0;
    ar >> m_nTransparent >> ignored;
    ar >> m_nSpare >> ignored;
    ar >> m_nMaskFlag >> ignored;
    for (double& v : m_adjust)
        v = ReadFinite(ar);
    m_dAngle = ReadFinite(ar);
    m_baseMin = ReadPoint(ar, withZ);
    m_baseMax = ReadPoint(ar, withZ);
}

void PnDbImage::ReadCorners(PnArchive& ar, bool withZ) {
    const PnGePoint a = ReadPoint(ar, withZ);
    const PnGePoint b = ReadPoint(ar, withZ);
    SetBox(a, b);
    m_baseMin = a;
    m_baseMax = b;
    m_dAngle = 0.0;
    std::int16_t form = 0;
    ar >> form;
    ReleaseAll();
    m_bHandleForm = form == 1;
}

void PnDbImage::Serialize(PnArchive& ar) {
    PnDbEntity::Serialize(ar);
    const bool withZ = m_bUndoRecord || GfModel3D() != 0;
    const double v = GfModelVersion();
    if (ar.IsStoring()) {
        PnGePoint lo;
        PnGePoint hi;
        GetMBox(lo, hi);
        const bool old = v < 2.3 - 1e-9;
        WritePoint(ar, old ? m_baseMin : lo, withZ);
        WritePoint(ar, old ? m_baseMax : hi, withZ);
        ar << static_cast<std::int16_t>(m_bHandleForm ? 1 : 0);
        if (m_bHandleForm) {
            ar << m_nTotalPage << m_nCurPage;
            if (v > 2.03 + 1e-9)
                ar << static_cast<std::uint32_t>(m_nFileType);
            if (v >= 2.15 - 1e-9) {
                if (v < 2.3 - 1e-9)
                    ar << m_nTransparent << m_nSpare;
                else
                    WriteHandleFields(ar, withZ, true);
            }
        }
        WriteImageData(ar);
        return;
    }
    ReadCorners(ar, withZ);
    if (m_bHandleForm) {
        ar >> m_nTotalPage >> m_nCurPage;
        if (v > 2.03 + 1e-9) {
            std::uint32_t t = 0;
            ar >> t;
            m_nFileType = static_cast<std::int32_t>(t);
        }
        if (v >= 2.15 - 1e-9) {
            if (v < 2.3 - 1e-9) {
                std::int16_t ignored = 0;
                ar >> m_nTransparent >> ignored;
            } else {
                ReadHandleFields(ar, withZ);
            }
        }
    }
    ReadImageData(ar);
    if (m_bHandleForm && m_hOrgImage)
        SetAngle(m_dAngle);
}

Pelor::ErrorStatus PnDbImage::MdbSerialize(PnMdbFiler* filer) {
    PnDbEntity::MdbSerialize(filer);
    PnArchive& ar = *filer;
    if (filer->IsStoring()) {
        PnGePoint lo;
        PnGePoint hi;
        GetMBox(lo, hi);
        WritePoint(ar, lo, true);
        WritePoint(ar, hi, true);
        ar << static_cast<std::int16_t>(m_bHandleForm ? 1 : 0);
        if (m_bHandleForm) {
            ar << m_nTotalPage << m_nCurPage << static_cast<std::uint32_t>(m_nFileType);
            WriteHandleFields(ar, true, true);
        }
        WriteImageData(ar);
        return Pelor::eOk;
    }
    ReadCorners(ar, true);
    if (m_bHandleForm) {
        std::uint32_t t = 0;
        ar >> m_nTotalPage >> m_nCurPage >> t;
        m_nFileType = static_cast<std::int32_t>(t);
        ReadHandleFields(ar, true);
    }
    if (!ReadImageData(ar)) {
        filer->NoteProblem("raster images kept unread: no raster bridge");
        return Pelor::eFailed;
    }
    if (m_bHandleForm && m_hOrgImage)
        SetAngle(m_dAngle);
    return Pelor::eOk;
}

PnDbObject& PnDbImage::SetDataFrom(const PnDbObject* other) {
    PnDbEntity::SetDataFrom(other);
    const auto* o = dynamic_cast<const PnDbImage*>(other);
    if (!o || o == this)
        return *this;
    ReleaseAll();
    m_bHandleForm = o->m_bHandleForm;
    if (o->m_pImage) {
        if (const PnRasterBridge* bridge = GfRasterBridge())
            m_pImage = bridge->copyImage(nullptr, o->m_pImage);
        else
            GfShowHostMessage(85);
    }
    m_kept = o->m_kept;
    const PnImageLibrary* lib = GfImageLibrary();
    if (o->m_hImage && o->m_hOrgImage) {
        lib->setDataForm(&m_hImage, o->m_hImage);
        lib->setDataForm(&m_hOrgImage, o->m_hOrgImage);
    }
    m_nTotalPage = o->m_nTotalPage;
    m_nCurPage = o->m_nCurPage;
    m_nFileType = o->m_nFileType;
    std::memcpy(m_mask, o->m_mask, sizeof m_mask);
    m_nSpare = o->m_nSpare;
    m_nMaskFlag = o->m_nMaskFlag;
    m_nTransparent = o->m_nTransparent;
    std::memcpy(m_adjust, o->m_adjust, sizeof m_adjust);
    m_dAngle = o->m_dAngle;
    m_baseMin = o->m_baseMin;
    m_baseMax = o->m_baseMax;
    return *this;
}

PnDbObject* PnDbImage::_Copy() const {
    const PnGePoint origin(0.0, 0.0, 0.0);
    auto* copy = new PnDbImage(Owner(), -1, nullptr, 0.0, 1.0, nullptr, 0, 0, 0, origin, origin);
    copy->SetDataFrom(this);
    return copy;
}

void PnDbImage::UndoDataIO(char op, PnArchive& ar, void* extra) {
    GeometryUndo(op, ar, extra);
}

void PnDbImage::WriteGeometry(PnArchive& ar, bool withZ) const {
    PnGePoint lo;
    PnGePoint hi;
    GetMBox(lo, hi);
    for (const PnGePoint& p : {lo, hi, m_baseMin, m_baseMax})
        WritePoint(ar, p, withZ);
    ar << m_dAngle;
}

void PnDbImage::ReadGeometry(PnArchive& ar, bool withZ) {
    const PnGePoint lo = ReadPoint(ar, withZ);
    const PnGePoint hi = ReadPoint(ar, withZ);
    m_baseMin = ReadPoint(ar, withZ);
    m_baseMax = ReadPoint(ar, withZ);
    const double a = ReadFinite(ar);
    if (m_bHandleForm)
        SetAngle(a);
    SetBox(lo, hi);
}
