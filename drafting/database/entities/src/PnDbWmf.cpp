/*
 * Keeps a Windows metafile, plain or enhanced, as raw bytes with a box in the drawing, and draws
 * it by playing the bytes into an image stretched over that box. Bytes from a placeable file or an
 * archive pass the header checks of PnMetaFile::FromBits before an entity holds them. The played
 * image is a cache that depends on the bytes and the size in pixels, so code that replaces the
 * bytes drops it too. For a print, Draw may bracket its work with two ControlPrint calls, which
 * remap the surface by the global gvPicturePrint and put it back from one shared saved mapping.
 */
#include "pnstore/PnDbWmf.h"

#include <cmath>
#include <cstring>

#include <algorithm>
#include <memory>

#include "PnEmfPlayer.h"
#include "dvpaint/DvMetafile.h"
#include "dvpaint/DvPaint.h"
#include "pnshape/GfGeometry.h"
#include "pnshape/PnGeLine.h"
#include "pnstore/PnArchive.h"
#include "pnstore/PnDbModelLink.h"
#include "pnstore/PnEntityModelLink.h"
#include "pnstore/PnTableLinks.h"
#include "pnstore/PnDbSystem.h"
#include "pnstore/PnGL.h"
#include "pnstore/PnMdbFiler.h"
#include "pnstore/PnPicturePrint.h"
#include "pnstore/PnUndo.h"

PN_IMPLEMENT_SERIAL(PnDbWmf, PnDbEntity, 0)

namespace {

constexpr std::uint32_t kPlaceableKey = 0x9AC6CDD7u;
constexpr std::size_t kPlaceableHeader = 22;
// Nine 16-bit words, the same count FromBits expects in the header's second word.
constexpr std::size_t kMetaHeader = 18;

// Low byte first whatever the machine's own order, and at any alignment: the bytes 00 03 give
// 0x300.
std::uint16_t U16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

std::uint32_t U32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(U16(p)) | (static_cast<std::uint32_t>(U16(p + 2)) << 16);
}

// Returns false so that a caller can report and leave in one statement; callers that return a
// pointer add nullptr after a comma.
bool Fail(std::string* error, const char* why) {
    if (error)
        *error = why;
    return false;
}

} // namespace

// The bytes are copied, so the caller's buffer may go afterwards. The caller owns the result; null
// means failure, with the reason in error if one was passed.
PnMetaFile* PnMetaFile::FromBits(const std::uint8_t* bits, std::size_t size, std::string* error) {
    if (!bits || size < kMetaHeader)
        return Fail(error, "the metafile is shorter than its header"), nullptr;
    if (size > kMaxSize)
        return Fail(error, "the metafile is larger than 256 MiB"), nullptr;
    // The enhanced kind has to be tested first: it starts with a 32-bit 1, so its second 16-bit
    // word is 0 and the plain header check below would refuse it.
    if (GfIsEnhancedMetafile(bits, size)) {
        auto* meta = new PnMetaFile();
        meta->m_bits.assign(bits, bits + size);
        meta->m_bEnhanced = true;
        return meta;
    }
    const std::uint16_t type = U16(bits);
    const std::uint16_t headerWords = U16(bits + 2);
    const std::uint16_t version = U16(bits + 4);
    if ((type != 1 && type != 2) || headerWords != 9 || (version != 0x100 && version != 0x300))
        return Fail(error, "the metafile header is damaged"), nullptr;
    auto* meta = new PnMetaFile();
    meta->m_bits.assign(bits, bits + size);
    return meta;
}

// Each call makes a new image that the caller owns; Draw keeps it in m_pPlayed and gives it back
// with DvDeleteObject.
dvp::DvImage* PnMetaFile::Play(int width, int height) const {
    if (m_bEnhanced)
        return GfPlayEnhMetafile(m_bits.data(), m_bits.size(), width, height);
    return dvp::DvRenderMetafile(m_bits.data(), m_bits.size(), 8192, width, height);
}

bool GfReadPlaceableMeta(const std::uint8_t* data, std::size_t size, PsPlaceableMeta& out,
                         std::string* error) {
    // Cleared before any check, so a failed read never leaves an earlier pointer in out. On
    // success the caller owns out.meta.
    out.meta = nullptr;
    // The size is checked first: the metafile's length is size - 22.
    if (!data || size < kPlaceableHeader + kMetaHeader)
        return Fail(error, "the file is too short for a placeable metafile");
    if (U32(data) != kPlaceableKey)
        return Fail(error, "the file is not a placeable metafile (no placeable key)");
    // The box values are signed: the bytes FF FF mean -1, and without the cast they would read as
    // 65535.
    out.left = static_cast<std::int16_t>(U16(data + 6));
    out.top = static_cast<std::int16_t>(U16(data + 8));
    out.right = static_cast<std::int16_t>(U16(data + 10));
    out.bottom = static_cast<std::int16_t>(U16(data + 12));
    out.meta = PnMetaFile::FromBits(data + kPlaceableHeader, size - kPlaceableHeader, error);
    return out.meta != nullptr;
}

PnDbWmf::PnDbWmf() = default;

// The entity takes over meta and deletes it in its destructor, so the caller must not keep it as
// its own.
PnDbWmf::PnDbWmf(const PnDbObject* owner, std::int16_t colour, const PnDbLinetypeTableRecord* ltype,
                 double width, double scale, const PnDbLayerTableRecord* layer, std::int32_t size,
                 PnMetaFile* meta, std::int16_t enhanced, const PnGePoint& min,
                 const PnGePoint& max, std::int32_t pictureWidth, std::int32_t pictureHeight)
    : PnDbEntity(owner, colour, ltype, width, scale, layer), m_pMeta(meta), m_nEnhanced(enhanced),
      m_nSize(size), m_nWidth(pictureWidth), m_nHeight(pictureHeight) {
    SetBox(min, max);
}

PnDbWmf::~PnDbWmf() {
    dvp::DvDeleteObject(m_pPlayed);
    delete m_pMeta;
}

// The z values are written only on request, and nothing in the record says so: ReadBox must be
// called with the same withZ.
void PnDbWmf::WriteBox(PnArchive& ar, bool withZ) const {
    PnGePoint lo;
    PnGePoint hi;
    GetMBox(lo, hi);
    for (const PnGePoint& p : {lo, hi}) {
        ar << p.x << p.y;
        if (withZ)
            ar << p.z;
    }
}

// Both corners are read and checked before SetBox, so a corner that is not finite throws while the
// old box still stands.
void PnDbWmf::ReadBox(PnArchive& ar, bool withZ) {
    PnGePoint corners[2];
    for (PnGePoint& p : corners) {
        ar >> p.x >> p.y;
        if (withZ)
            ar >> p.z;
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
            throw PnArchiveException(PnArchiveException::badData, "metafile corner not finite");
    }
    SetBox(corners[0], corners[1]);
}

void PnDbWmf::WritePicture(PnArchive& ar) const {
    const std::uint32_t size = m_pMeta ? m_pMeta->Size() : 0u;
    ar << m_nWidth << m_nHeight << size;
    if (size)
        ar.Write(m_pMeta->Bits().data(), size);
}

// Everything goes into locals first. A short or damaged record throws before the fields change,
// and the entity keeps its earlier picture.
void PnDbWmf::ReadPicture(PnArchive& ar) {
    std::int32_t w = 0;
    std::int32_t h = 0;
    std::uint32_t size = 0;
    ar >> w >> h >> size;
    // The count comes from the archive, so it is checked before a buffer of that size is
    // allocated.
    ar.CheckCount(size, 1, "metafile bits");
    PnMetaFile* meta = nullptr;
    if (size) {
        std::vector<std::uint8_t> bits(size);
        if (ar.Read(bits.data(), size) != size)
            throw PnArchiveException(PnArchiveException::endOfFile, "metafile bits cut short");
        std::string why;
        meta = PnMetaFile::FromBits(bits.data(), bits.size(), &why);
        if (!meta)
            throw PnArchiveException(PnArchiveException::badData, why.c_str());
    }
    // Nothing below throws on bad data any more, so the old picture can go. The played image must
    // go with it: Draw compares only its size and would otherwise show the old picture.
    delete m_pMeta;
    dvp::DvDeleteObject(m_pPlayed);
    m_pPlayed = nullptr;
    // The bits tell the kind: an enhanced metafile stays one.
    m_pMeta = meta;
    m_nEnhanced = meta && meta->IsEnhanced() ? 1 : 0;
    m_nSize = static_cast<std::int32_t>(size);
    m_nWidth = w;
    m_nHeight = h;
}

void PnDbWmf::Serialize(PnArchive& ar) {
    PnDbEntity::Serialize(ar);
    // Undo records carry z in a 2D model too. The flag is worked out before the branch, so that
    // writing and reading follow the same rule.
    const bool withZ = m_bUndoRecord || GfModel3D() != 0;
    if (ar.IsStoring()) {
        WriteBox(ar, withZ);
        WritePicture(ar);
    } else {
        ReadBox(ar, withZ);
        ReadPicture(ar);
    }
}

// Only the corners have a form of their own here; the picture goes through the same two methods as
// in an archive, after the corners in both directions.
Pelor::ErrorStatus PnDbWmf::MdbSerialize(PnMdbFiler* filer) {
    PnDbEntity::MdbSerialize(filer);
    if (filer->IsStoring()) {
        PnGePoint lo;
        PnGePoint hi;
        GetMBox(lo, hi);
        filer->SavePoint(lo);
        filer->SavePoint(hi);
        WritePicture(*filer);
        return Pelor::eOk;
    }
    PnGePoint lo;
    PnGePoint hi;
    filer->LoadPoint(lo);
    filer->LoadPoint(hi);
    SetBox(lo, hi);
    ReadPicture(*filer);
    return Pelor::eOk;
}

PnDbObject& PnDbWmf::SetDataFrom(const PnDbObject* other) {
    PnDbEntity::SetDataFrom(other);
    const auto* w = dynamic_cast<const PnDbWmf*>(other);
    // Copying from itself has to stop here, since the next step deletes the bits that would be
    // copied.
    if (!w || w == this)
        return *this;
    delete m_pMeta;
    dvp::DvDeleteObject(m_pPlayed);
    m_pPlayed = nullptr;
    // Each entity deletes its own m_pMeta, so the bits are duplicated and the pointer is not
    // shared.
    m_pMeta = w->m_pMeta ? w->m_pMeta->Copy() : nullptr;
    m_nEnhanced = w->m_nEnhanced;
    m_nSize = w->m_nSize;
    m_nWidth = w->m_nWidth;
    m_nHeight = w->m_nHeight;
    return *this;
}

// The origin box and the 100 by 100 size only satisfy the constructor; SetDataFrom then brings the
// real data.
PnDbObject* PnDbWmf::_Copy() const {
    const PnGePoint origin(0.0, 0.0, 0.0);
    auto* copy = new PnDbWmf(Owner(), -1, nullptr, 0.0, 1.0, nullptr, 0, nullptr, 0, origin, origin,
                             100, 100);
    copy->SetDataFrom(this);
    return copy;
}

// A geometry step holds just the two corners, not the metafile bits; other steps go to the base
// class.
void PnDbWmf::UndoDataIO(char op, PnArchive& ar, void* extra) {
    if (op != PnUndo::kEntGeometry) {
        PnDbEntity::UndoDataIO(op, ar, extra);
        return;
    }
    if (ar.IsStoring()) {
        WriteBox(ar, true);
        return;
    }
    // The step can be redone; the journal keeps z whatever the model is.
    Journal(PnUndo::kEntGeometry, this, nullptr);
    // This must follow the journal call: once the corners are read, the present box that a redo
    // needs is gone.
    ReadBox(ar, true);
}

// ---- drawing -----------------------------------------------------------

namespace {

// The longest side a picture is played at; a larger rectangle gets it
// stretched.
constexpr int kMaxPlaySide = 2048;

// The surface's window, clip, scale and pixel sizes while a printed play
// maps them.
struct SavedMapping {
    PnGePoint min;
    PnGePoint max;
    PnGePoint clipMin;
    PnGePoint clipMax;
    long width = 0;
    long height = 0;
};
// There is one saved mapping for the whole program, so a second save before the restore would
// overwrite the first: ControlPrint pairs must not nest.
SavedMapping gvSavedMapping;

// The plot's rotation in quarter turns, 0 to 3.
int PlotQuarterTurns() {
    // The remainder of a negative number is negative in C++, hence the added 4: -1 gives 3, and 5
    // gives 1.
    return ((gvPicturePrint.m_nRotation % 4) + 4) % 4;
}

// A new picture: the pixels turned by quarter turns counter-clockwise on
// the page, as the plot turns the drawing.
dvp::DvImage* Turned(const dvp::DvImage& src, int quarters) {
    const int sw = src.Width();
    const int sh = src.Height();
    const bool across = quarters % 2 != 0;
    // Odd turns swap the sides. With one turn a source 3 wide and 2 high becomes 2 wide and 3
    // high, and its pixel (0, 0) comes from source (2, 0): the top right corner moves to the top
    // left. The caller owns the result.
    auto* out = new dvp::DvImage(across ? sh : sw, across ? sw : sh);
    for (int y = 0; y < out->Height(); ++y)
        for (int x = 0; x < out->Width(); ++x) {
            // The source pixel each turned pixel shows (screen y runs down).
            const int sx = quarters == 1   ? sw - 1 - y
                           : quarters == 2 ? sw - 1 - x
                           : quarters == 3 ? y
                                           : x;
            const int sy = quarters == 1   ? x
                           : quarters == 2 ? sh - 1 - y
                           : quarters == 3 ? sh - 1 - x
                                           : y;
            out->SetPixel(x, y, src.Pixel(sx, sy));
        }
    return out;
}

} // namespace

PnPicturePrint gvPicturePrint;

void GfPrintArea(PnGL* gl, PnGePoint& min, PnGePoint& max) {
    PnEntityModelLink* link = GfEntityModelLink();
    // Starting from the empty box lets a caller see that no area was found; ControlPrint takes a
    // minimum above the maximum as nothing to map.
    min = GfEmptyBoxMin();
    max = GfEmptyBoxMax();
    const PnPicturePrint& s = gvPicturePrint;
    if (s.m_nAreaMode == 1 && gl) {
        min = gl->m_vdcMin;
        max = gl->m_vdcMax;
    } else if (s.m_nAreaMode == 2) {
        min = s.m_windowMin;
        max = s.m_windowMax;
    } else if (s.m_nAreaMode == 4 && link) {
        link->Limits(min, max);
    } else if (link) {
        // The selection keeps no box of its own here: the model's extents.
        link->Extents(min, max);
    }
    // Whole turns leave the box alone. An odd number of quarter turns swaps its sides, so an area
    // 4 wide and 2 high comes out 2 wide and 4 high.
    if (s.m_nAreaMode != 0 && s.m_nRotation % 4)
        gfBoxTransform(PnGeMatrix::Rotation(90.0 * s.m_nRotation, PnGePoint(0, 0, 0)), min, max);
    const double k = link ? link->DrawScale() : 1.0;
    min = PnGePoint(min.x * k, min.y * k, min.z * k);
    max = PnGePoint(max.x * k, max.y * k, max.z * k);
}

// With restore 0 it saves the surface's mapping and sets the one for the print; with any other
// value it puts the saved one back. A restore is valid only after a save on the same surface.
void PnDbWmf::ControlPrint(PnGL* gl, short restore) {
    if (!gl)
        return;
    SavedMapping& saved = gvSavedMapping;
    if (restore) {
        gl->m_vdcMin = saved.min;
        gl->m_vdcMax = saved.max;
        gl->m_nWidth = saved.width;
        gl->m_nHeight = saved.height;
        // What draws after the picture maps as before it.
        gl->UpdateScreenRatio();
        // The clip box is set last, so that whatever UpdateScreenRatio does to it does not stay.
        gl->m_clipMin = saved.clipMin;
        gl->m_clipMax = saved.clipMax;
        return;
    }
    // Saved before the return for an empty area below, so that the restoring call has the right
    // values in that case too.
    saved = {gl->m_vdcMin, gl->m_vdcMax, gl->m_clipMin, gl->m_clipMax, gl->m_nWidth, gl->m_nHeight};
    if (gl->m_pDC) {
        gl->m_nWidth = gl->m_pDC->GetDeviceCaps(dvp::DV_HORZRES);
        gl->m_nHeight = gl->m_pDC->GetDeviceCaps(dvp::DV_VERTRES);
    }
    PnGePoint lo;
    PnGePoint hi;
    GfPrintArea(gl, lo, hi);
    if (lo.x > hi.x || lo.y > hi.y)
        return;
    const PnPicturePrint& s = gvPicturePrint;
    const double f =
        s.m_dScaleDenominator != 0.0 ? s.m_dScaleNumerator / s.m_dScaleDenominator : 0.0;
    // At a fixed scale a pixel covers 0.1 / f drawing units: at 1 to 50, f is 0.02, and 2000
    // pixels span 10000 units. A zero denominator leaves f at 0 and the area is fitted instead.
    if (s.m_bFixedScale && f > 0.0) {
        gl->VDCExtent(lo.x, lo.y, lo.x + gl->m_nWidth * 0.1 / f, lo.y + gl->m_nHeight * 0.1 / f);
        // Moves the window so that its centre meets the area's. A window from 0 to 10000 and an
        // area from 0 to 4000 give dx = -3000, so the window runs from -3000 to 7000.
        if (s.m_nCentring == 0) {
            const double dx = (lo.x + hi.x) / 2 - (gl->m_vdcMin.x + gl->m_vdcMax.x) / 2;
            const double dy = (lo.y + hi.y) / 2 - (gl->m_vdcMin.y + gl->m_vdcMax.y) / 2;
            gl->VDCExtent(gl->m_vdcMin.x + dx, gl->m_vdcMin.y + dy, gl->m_vdcMax.x + dx,
                          gl->m_vdcMax.y + dy);
        }
    } else {
        gl->VDCExtent(lo.x, lo.y, hi.x, hi.y);
        // Brings the window's lower corner back to the area's; the shift is zero unless VDCExtent
        // set a window other than the one asked for.
        if (s.m_nCentring == 1) {
            const double dx = lo.x - gl->m_vdcMin.x;
            const double dy = lo.y - gl->m_vdcMin.y;
            gl->VDCExtent(gl->m_vdcMin.x + dx, gl->m_vdcMin.y + dy, gl->m_vdcMax.x + dx,
                          gl->m_vdcMax.y + dy);
        }
    }
    // The offset is subtracted from the window, which moves the drawing the other way, by plus the
    // offset, on the page.
    gl->VDCExtent(gl->m_vdcMin.x - s.m_offset.x, gl->m_vdcMin.y - s.m_offset.y,
                  gl->m_vdcMax.x - s.m_offset.x, gl->m_vdcMax.y - s.m_offset.y);
}

void GfDrawBoxMarks(PnGL* gl, const PnGePoint& lo, const PnGePoint& hi, std::int16_t colour,
                    bool diagonals) {
    const PnGePoint c[4] = {lo, PnGePoint(hi.x, lo.y, 0.0), hi, PnGePoint(lo.x, hi.y, 0.0)};
    if (diagonals) {
        gl->DrawLine(PnGeLine(c[0], c[2], kPeSegment), colour, nullptr, 0.0, 1.0);
        gl->DrawLine(PnGeLine(c[3], c[1], kPeSegment), colour, nullptr, 0.0, 1.0);
    }
    // The corners are in order round the box, and the remainder closes the ring from the last to
    // the first.
    for (int i = 0; i < 4; ++i)
        gl->DrawLine(PnGeLine(c[i], c[(i + 1) % 4], kPeSegment), colour, nullptr, 0.0, 1.0);
}

void GfFillDeviceBox(PnGL* gl, const PnGePoint& lo, const PnGePoint& hi, std::uint32_t colour,
                     int grow) {
    if (!gl->m_pDC)
        return;
    long x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    gl->VDCtoDC(lo, x1, y1);
    gl->VDCtoDC(hi, x2, y2);
    dvp::DvBrush* brush = dvp::DvCreateSolidBrush(colour & 0xFFFFFFu);
    // Device y can run against drawing y, so the corners are sorted first. With grow 2, x from 10
    // to 50 is filled from 8 to 53; the extra 1 gives even a box of a single point some width.
    gl->m_pDC->FillRect(static_cast<int>(std::min(x1, x2) - grow),
                        static_cast<int>(std::min(y1, y2) - grow),
                        static_cast<int>(std::max(x1, x2) + grow + 1),
                        static_cast<int>(std::max(y1, y2) + grow + 1), brush);
    dvp::DvDeleteObject(brush);
}

// True means the colour code was dealt with in full and the caller has nothing left to draw: -8
// wipes the box with the background colour, -5 draws its outline. With false, lo and hi hold the
// box, transformed if the matrix is on, for the caller to use.
bool GfPictureBox(PnGL* gl, const PnDbEntity& entity, std::int16_t colour, PnGePoint& lo,
                  PnGePoint& hi) {
    entity.GetMBox(lo, hi);
    if (gl->m_nFlag & PnGL::kMatrixOn)
        gfBoxTransform(gl->m_matrix, lo, hi);
    if (colour == -8) {
        GfFillDeviceBox(gl, lo, hi, gpDbSystem ? gpDbSystem->CurBkColorRef() : 0u, 2);
        return true;
    }
    if (colour == -5) {
        GfDrawBoxMarks(gl, lo, hi, -5, false);
        return true;
    }
    return false;
}

// Returns 1 when something was drawn and 0 otherwise, including when there is no metafile or no
// device.
short PnDbWmf::Draw(PnGL* gl) {
    if (!m_pMeta || !gl)
        return 0;
    DrawAttrib a;
    if (!PrepareDraw(gl, a))
        return 0;
    const std::int16_t c = a.colour;
    PnGePoint lo;
    PnGePoint hi;
    if (GfPictureBox(gl, *this, c, lo, hi))
        return 1;
    if (!gl->m_pDC)
        return 0;
    const bool printing = gl->m_bPrinting != 0;
    const bool mapped = printing && !gvPicturePrint.m_bMetaScaling;
    if (mapped)
        ControlPrint(gl, 0);
    long x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    // Converted only after ControlPrint, because the result depends on the mapping it sets.
    gl->VDCtoDC(lo, x1, y1);
    gl->VDCtoDC(hi, x2, y2);
    // Device y runs down, so the upper corner hi gives the top edge. Corners at (100, 400) and
    // (300, 250) give x 100, y 250, w 200 and h 150; a mirrored box gives a negative w or h.
    long x = x1, y = y2, w = x2 - x1, h = y1 - y2;
    if (printing && gvPicturePrint.m_bMetaScaling) {
        const bool turned = gvPicturePrint.m_nRotation % 4 != 0;
        const double fa = turned ? 0.18 : 0.167;
        const double fb = turned ? 0.236 : 0.28;
        const bool portrait = gl->m_nWidth < std::labs(gl->m_nHeight);
        h = std::labs(h);
        // The two factors change places with the page's orientation: unturned, 1000 by 1000
        // becomes about 167 by 280 on a portrait page and 280 by 167 on a landscape one.
        const long ew = static_cast<long>(w * (portrait ? fa : fb));
        const long eh = static_cast<long>(h * (portrait ? fb : fa));
        w = ew;
        h = eh;
    }
    short r = 0;
    // An empty rectangle draws nothing, and the test also keeps the division by the longer side
    // below away from zero.
    if (w != 0 && h != 0) {
        // Played at the rectangle's size (bounded), mirrored rectangles
        // drawn the right way round.
        const long aw = std::labs(w), ah = std::labs(h);
        // 4096 by 1000 gives k = 0.5 and is played at 2048 by 500. The minimum of 1 keeps a thin
        // picture alive: 10000 by 2 would otherwise come to a height of 0.
        const double k = std::min(1.0, static_cast<double>(kMaxPlaySide) / std::max(aw, ah));
        const int pw = std::max(1, static_cast<int>(aw * k));
        const int ph = std::max(1, static_cast<int>(ah * k));
        // Playing is repeated only when the size in pixels changes, or when an earlier play gave
        // no image.
        if (!m_pPlayed || m_pPlayed->Width() != pw || m_pPlayed->Height() != ph) {
            dvp::DvDeleteObject(m_pPlayed);
            m_pPlayed = m_pMeta->Play(pw, ph);
        }
        // A turned plot turns the printed picture with the drawing; it
        // fills the rectangle its box takes on the page.
        const int quarters = printing ? PlotQuarterTurns() : 0;
        // The cached image stays unturned; the turned copy lives for this call only and is freed
        // by the deleter.
        std::unique_ptr<dvp::DvImage, bool (*)(dvp::DvGdiObject*)> turned(
            quarters && m_pPlayed ? Turned(*m_pPlayed, quarters) : nullptr, dvp::DvDeleteObject);
        const dvp::DvImage* shown = turned ? turned.get() : m_pPlayed;
        if (shown) {
            // A negative side starts from its far end: x 300 with w -200 draws from 100, 200 wide.
            gl->m_pDC->StretchImage(static_cast<int>(w < 0 ? x + w : x),
                                    static_cast<int>(h < 0 ? y + h : y), static_cast<int>(aw),
                                    static_cast<int>(ah), shown, 0, 0, shown->Width(),
                                    shown->Height());
            r = 1;
        }
    }
    // Reached even when no image was shown, as no return lies between the two calls; otherwise
    // later drawing would keep the print's mapping.
    if (mapped)
        ControlPrint(gl, 1);
    // The marks go over the picture, and after the restore, so they follow the surface's normal
    // mapping.
    if (c == -3)
        GfDrawBoxMarks(gl, lo, hi, -3, true);
    return r;
}
