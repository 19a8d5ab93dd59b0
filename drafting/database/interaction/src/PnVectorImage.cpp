// Vector images: the element record, the MDV file, extents, fitting and
// drawing on a GDI-like device context.
#include "pnstore/PnVectorImage.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "PnViBytes.h"
#include "dvpaint/DvPaint.h"
#include "pnstore/PnArchive.h"
#include "pnstore/PnFile.h"
#include "pnstore/PnSystem.h"

using pnvi::AppendBE16;
using pnvi::ReadBE16;
using pnvi::ReadByte;

PN_IMPLEMENT_SERIAL(CPnVIData, PnObject, 0)
PN_IMPLEMENT_SERIAL(CPnVectorImage, PnObject, 0)

namespace {

constexpr double kPi = 3.14159265358979323846;
// A 20-byte signature field followed by four 16-bit extents.
constexpr int kHeaderSize = 28;

// trunc toward zero into the 16-bit coordinate space (wrapping as short
// arithmetic does).
std::int16_t Short(double v) {
    // NaN and infinity become 0, because converting them to an integer is undefined.
    if (!std::isfinite(v))
        return 0;
    const double t = std::trunc(v);
    // Values that do not fit 32 bits also become 0; the cast below would be undefined for them.
    if (t >= 2147483647.0 || t <= -2147483648.0)
        return 0;
    // For example, 70000.5 truncates to 70000 and wraps to 4464.
    return static_cast<std::int16_t>(static_cast<std::int32_t>(t));
}

std::int16_t Short(int v) {
    return static_cast<std::int16_t>(v);
}

// Widens the box in both directions, not only downwards. The four tests are independent because
// the first point put into an inverted box has to set both its min and its max.
void Lower(PnVI_POINT& min, PnVI_POINT& max, std::int16_t x, std::int16_t y) {
    if (x <= min.x)
        min.x = x;
    if (y <= min.y)
        min.y = y;
    if (x >= max.x)
        max.x = x;
    if (y >= max.y)
        max.y = y;
}

} // namespace

// ---- element ----

CPnVIData::CPnVIData() = default;

// A kind outside the range leaves m_nKind at its default.
CPnVIData::CPnVIData(int kind) {
    if (kind >= VI_POINT && kind <= VI_ARC)
        m_nKind = static_cast<std::int16_t>(kind);
}

CPnVIData::~CPnVIData() = default;

// Number of m_coords slots in use: x and y for a point, two such pairs for a line, and centre x,
// centre y, radius, start angle and end angle in degrees for an arc.
int CPnVIData::CoordCount() const {
    switch (m_nKind) {
    case VI_POINT:
        return 2;
    case VI_LINE:
        return 4;
    case VI_ARC:
        return 5;
    default:
        return 0;
    }
}

// Three 16-bit fields and two bytes per coordinate: 10 bytes for a point, 14 for a line, 16 for an
// arc.
int CPnVIData::GetPnVIDataSize() const {
    return 6 + 2 * CoordCount();
}

void CPnVIData::Serialize(PnArchive& ar) {
    if (ar.IsStoring()) {
        ar << m_nKind << m_nColor << m_nLineStyle;
        for (int i = 0; i < CoordCount(); ++i)
            ar << m_coords[static_cast<std::size_t>(i)];
        return;
    }
    // The kind must be read and checked before the coordinates, since CoordCount derives the
    // number of values to read from it.
    ar >> m_nKind >> m_nColor >> m_nLineStyle;
    if (m_nKind < VI_POINT || m_nKind > VI_ARC)
        throw PnArchiveException(PnArchiveException::badData, "vector image element kind");
    // Clears the slots this kind does not use, so nothing from an earlier state remains.
    m_coords = {};
    for (int i = 0; i < CoordCount(); ++i)
        ar >> m_coords[static_cast<std::size_t>(i)];
}

// ---- image ----

CPnVectorImage::CPnVectorImage() = default;
CPnVectorImage::~CPnVectorImage() = default;

// Cuts the name to the buffer without splitting a character. After the cut, name[n] is the first
// byte dropped; while it is a continuation byte, n steps back, so a two-byte character cut in the
// middle loses its lead byte as well. The zero fill supplies the terminator and gives the unused
// bytes, which Serialize writes out too, a fixed value.
void CPnVectorImage::SetName(const std::string& name) {
    std::size_t n = std::min<std::size_t>(name.size(), sizeof m_szName - 1);
    // Back off a cut UTF-8 sequence.
    if (n < name.size())
        while (n > 0 && (static_cast<unsigned char>(name[n]) & 0xC0) == 0x80)
            --n;
    std::memset(m_szName, 0, sizeof m_szName);
    std::memcpy(m_szName, name.data(), n);
}

void CPnVectorImage::Add(std::unique_ptr<CPnVIData> element) {
    if (element)
        m_elements.push_back(std::move(element));
}

int CPnVectorImage::ReadMDV(const std::string& path) {
    PnStdFile file;
    if (!file.Open(path, PnStdFile::modeRead))
        return 0;
    return ReadData(&file);
}

int CPnVectorImage::WriteMDV(const std::string& path) {
    PnStdFile file;
    if (!file.Open(path, PnStdFile::modeCreate))
        return 0;
    // Write errors arrive as exceptions; the flush is inside the block so that late ones also end
    // in a 0 result.
    try {
        const int ok = WriteData(&file);
        file.Flush();
        return ok;
    } catch (const PnFileException&) {
        return 0;
    }
}

// Elements are appended to those already held, and a failed read leaves the ones decoded so far.
// On success the file stands just behind the end code, which lets a library read its pages back to
// back.
int CPnVectorImage::ReadData(PnFile* file) {
    if (!file || !ReadMDVHeader(file))
        return 0;
    return ReadMDVData(file);
}

int CPnVectorImage::WriteData(PnFile* file) {
    if (!file)
        return 0;
    WriteMDVHeader(file);
    return WriteMDVData(file);
}

int CPnVectorImage::ReadMDVHeader(PnFile* file) {
    unsigned char h[kHeaderSize];
    if (file->Read(h, kHeaderSize) != kHeaderSize ||
        std::memcmp(h, pnvi::kMdvSignature, pnvi::kMdvSignatureLength) != 0)
        return 0;
    // Extents are big-endian and start at byte 20; the bytes between the signature and that
    // position are not looked at.
    m_nMinX = pnvi::LoadBE16(h + 20);
    m_nMinY = pnvi::LoadBE16(h + 22);
    m_nMaxX = pnvi::LoadBE16(h + 24);
    m_nMaxY = pnvi::LoadBE16(h + 26);
    return 1;
}

int CPnVectorImage::WriteMDVHeader(PnFile* file) {
    // The signature is padded with zeros to 20 bytes so that the extents land where ReadMDVHeader
    // expects them.
    std::vector<unsigned char> h(20, 0);
    std::memcpy(h.data(), pnvi::kMdvSignature, pnvi::kMdvSignatureLength);
    AppendBE16(h, m_nMinX);
    AppendBE16(h, m_nMinY);
    AppendBE16(h, m_nMaxX);
    AppendBE16(h, m_nMaxY);
    file->Write(h.data(), static_cast<std::uint32_t>(h.size()));
    return 1;
}

// Decodes a stream of one-byte codes with their arguments. Colour and style hold for all following
// elements until changed, and start and end remember the last line so that a connected line needs
// just one new point. The loop ends at code 0xFE with 1, or at a short read with 0.
int CPnVectorImage::ReadMDVData(PnFile* file) {
    // Used for elements that come before the first colour code; GetMdvColor turns it into white.
    std::int16_t colour = -999;
    std::int16_t style = 0;
    PnVI_POINT start;
    PnVI_POINT end;
    auto make = [&](int kind) {
        auto e = std::make_unique<CPnVIData>(kind);
        e->m_nColor = colour;
        e->m_nLineStyle = style;
        return e;
    };
    auto line = [&](PnVI_POINT a, PnVI_POINT b) {
        auto e = make(CPnVIData::VI_LINE);
        e->m_coords = {a.x, a.y, b.x, b.y, 0};
        Add(std::move(e));
    };
    for (;;) {
        std::uint8_t code = 0;
        if (!ReadByte(file, code))
            return 0;
        PnVI_POINT p;
        switch (code) {
        case 0xF6: {
            std::uint8_t skip = 0;
            if (!ReadByte(file, skip))
                return 0;
            break;
        }
        case 0xF7:
        case 0xF8: {
            std::uint8_t v = 0;
            if (!ReadByte(file, v))
                return 0;
            (code == 0xF7 ? style : colour) = v;
            break;
        }
        // All three codes carry one point. 0xF9 draws from start, which stays put, so several
        // lines can fan out from it. 0xFA goes on from end and moves start up to it. After a line
        // (0,0)-(10,0), 0xFA with (10,5) gives (10,0)-(10,5); 0xF9 with (20,0) then gives
        // (10,0)-(20,0). 0xFC is a lone point and leaves start and end alone.
        case 0xF9:
        case 0xFA:
        case 0xFC:
            if (!ReadBE16(file, p.x) || !ReadBE16(file, p.y))
                return 0;
            if (code == 0xF9) {
                line(start, p);
                end = p;
            } else if (code == 0xFA) {
                line(end, p);
                start = end;
                end = p;
            } else {
                auto e = make(CPnVIData::VI_POINT);
                e->m_coords = {p.x, p.y, 0, 0, 0};
                Add(std::move(e));
            }
            break;
        // Gives both points and so restarts the chain for the short codes.
        case 0xFB: {
            PnVI_POINT q;
            if (!ReadBE16(file, p.x) || !ReadBE16(file, p.y) || !ReadBE16(file, q.x) ||
                !ReadBE16(file, q.y))
                return 0;
            line(p, q);
            start = p;
            end = q;
            break;
        }
        case 0xFD: {
            auto e = make(CPnVIData::VI_ARC);
            for (auto& c : e->m_coords)
                if (!ReadBE16(file, c))
                    return 0;
            Add(std::move(e));
            break;
        }
        case 0xFE:
            return 1;
        // An unknown code is skipped as a single byte; the byte after it is taken as the next
        // code.
        default:
            break;
        }
    }
}

// Mirror of ReadMDVData. Start and end have to change here exactly as they do in the reader, or a
// short line code would be decoded from the wrong point.
int CPnVectorImage::WriteMDVData(PnFile* file) {
    std::uint8_t colour = 25;
    std::uint8_t style = 0;
    PnVI_POINT start;
    PnVI_POINT end;
    for (const auto& e : m_elements) {
        std::vector<unsigned char> b;
        // The full 16-bit colour is compared with the byte last written. A colour outside 0 to 255
        // never matches, so it is written again for each such element and only its low byte is
        // stored: -999 becomes 25, which GetMdvColor also maps to white.
        if (e->m_nColor != colour) {
            colour = static_cast<std::uint8_t>(e->m_nColor & 0xFF);
            b.push_back(0xF8);
            b.push_back(colour);
        }
        if (e->m_nLineStyle != style) {
            style = static_cast<std::uint8_t>(e->m_nLineStyle & 0xFF);
            b.push_back(0xF7);
            b.push_back(style);
        }
        const auto& c = e->m_coords;
        switch (e->m_nKind) {
        case CPnVIData::VI_POINT:
            b.push_back(0xFC);
            AppendBE16(b, c[0]);
            AppendBE16(b, c[1]);
            break;
        case CPnVIData::VI_ARC:
            b.push_back(0xFD);
            for (std::int16_t v : c)
                AppendBE16(b, v);
            break;
        case CPnVIData::VI_LINE: {
            const PnVI_POINT p{c[0], c[1]};
            const PnVI_POINT q{c[2], c[3]};
            // A line that shares a point with the previous chain takes 5 bytes, a code and one
            // point, instead of the 9 of 0xFB. Only a line's first point is compared; a line whose
            // second point touches the chain is written in full.
            if (p == start) {
                b.push_back(0xF9);
                end = q;
            } else if (p == end) {
                b.push_back(0xFA);
                start = end;
                end = q;
            } else {
                b.push_back(0xFB);
                AppendBE16(b, p.x);
                AppendBE16(b, p.y);
                start = p;
                end = q;
            }
            AppendBE16(b, q.x);
            AppendBE16(b, q.y);
            break;
        }
        default:
            break;
        }
        if (!b.empty())
            file->Write(b.data(), static_cast<std::uint32_t>(b.size()));
    }
    // Written even for an image without elements, because the reader reports success only on
    // reaching this code.
    const unsigned char last = 0xFE;
    file->Write(&last, 1);
    return 1;
}

// Loads one page of a library by exact name; the first match wins, and 0 is returned if there is
// none. Unlike CPnVILibrary::ReadMVL it jumps by the directory offset, so the other pages are not
// decoded.
int CPnVectorImage::ReadMDVinMVL(const std::string& path, const std::string& name) {
    PnStdFile file;
    if (!file.Open(path, PnStdFile::modeRead))
        return 0;
    const std::uint64_t length = file.GetLength();
    unsigned char sig[pnvi::kMvlSignatureField];
    std::int16_t count = 0;
    if (file.Read(sig, sizeof sig) != sizeof sig ||
        std::memcmp(sig, pnvi::kMvlSignature, pnvi::kMvlSignatureLength) != 0 ||
        !ReadBE16(&file, count) || count < 0 ||
        pnvi::kMvlSignatureField + 2 + std::uint64_t(count) * pnvi::kMvlEntrySize > length)
        return 0;
    for (int i = 0; i < count; ++i) {
        char entry[30];
        std::uint32_t offset = 0;
        if (file.Read(entry, sizeof entry) != sizeof entry || !pnvi::ReadBE32(&file, offset))
            return 0;
        const std::string entryName(entry, strnlen(entry, sizeof entry));
        if (entryName != name)
            continue;
        // The sum is done in 64 bits so that an offset near the 32-bit limit cannot wrap and pass
        // the test.
        if (std::uint64_t(offset) + kHeaderSize > length)
            return 0;
        file.Seek(offset, PnFile::begin);
        const int ok = ReadData(&file);
        SetName(entryName);
        return ok;
    }
    return 0;
}

// Elements decoded before a failure are kept, and name and extents are set in either case; only
// the result tells whether the end record was reached.
int CPnVectorImage::ReadSLD(const std::string& path) {
    PnStdFile file;
    if (!file.Open(path, PnStdFile::modeRead))
        return 0;
    ReadSLDHeader(&file);
    const bool whole = ReadSLDData(&file);
    SetName(path);
    SetMBox();
    return whole ? 1 : 0;
}

// Moves past the header; its contents are not used.
void CPnVectorImage::ReadSLDHeader(PnFile* file) {
    unsigned char h[pnvi::kSlideHeaderSize];
    file->Read(h, sizeof h);
}

// Each record starts with a little-endian word whose high byte selects its form. Up to 0x7F, the
// word itself is the first x of a line in absolute coordinates; from 0xFB upwards, the low byte is
// data. Other high bytes are passed over as a lone word. Offsets are signed bytes relative to
// saved, the point kept from the last line.
bool CPnVectorImage::ReadSLDData(PnFile* file) {
    // White until the slide's first colour record; lines start at the origin.
    std::int16_t colour = static_cast<std::int16_t>(GetDxfColor(7));
    PnVI_POINT saved;
    auto line = [&](PnVI_POINT a, PnVI_POINT b) {
        auto e = std::make_unique<CPnVIData>(CPnVIData::VI_LINE);
        e->m_nColor = colour;
        e->m_coords = {a.x, a.y, b.x, b.y, 0};
        Add(std::move(e));
    };
    auto signedByte = [](std::uint8_t b) { return static_cast<std::int16_t>(std::int8_t(b)); };
    for (;;) {
        std::int16_t word = 0;
        if (!pnvi::ReadLE16(file, word))
            return false;
        const unsigned high = (static_cast<std::uint16_t>(word) >> 8) & 0xFF;
        const std::uint8_t low = static_cast<std::uint8_t>(word & 0xFF);
        if (high <= 0x7F) {
            PnVI_POINT from{word, 0};
            PnVI_POINT to;
            if (!pnvi::ReadLE16(file, from.y) || !pnvi::ReadLE16(file, to.x) ||
                !pnvi::ReadLE16(file, to.y))
                return false;
            line(from, to);
            // The from point is kept, not the to point: later offsets count from it.
            saved = from;
        } else if (high == 0xFB) {
            std::uint8_t b[3];
            if (file->Read(b, 3) != 3)
                return false;
            // Both ends are relative to the old saved point. With saved at (100, 50) and offsets
            // 5, -2, 10, 0 the line runs from (105, 48) to (110, 50), and saved becomes (105, 48).
            const PnVI_POINT from{Short(saved.x + signedByte(low)),
                                  Short(saved.y + signedByte(b[0]))};
            const PnVI_POINT to{Short(saved.x + signedByte(b[1])),
                                Short(saved.y + signedByte(b[2]))};
            line(from, to);
            saved = from;
        } else if (high == 0xFC) {
            return true;
        } else if (high == 0xFD) {
            // These four bytes are consumed to stay in step with the records; no element is made
            // from them.
            std::uint8_t b[4];
            if (file->Read(b, 4) != 4)
                return false;
        } else if (high == 0xFE) {
            // Starts at saved and moves it to the far end, so a run of these records forms a
            // connected polyline.
            std::uint8_t dy = 0;
            if (!ReadByte(file, dy))
                return false;
            const PnVI_POINT to{Short(saved.x + signedByte(low)), Short(saved.y + signedByte(dy))};
            line(saved, to);
            saved = to;
        } else if (high == 0xFF) {
            colour = static_cast<std::int16_t>(GetDxfColor(low));
        }
    }
}

// Fixed part plus the elements: one line and one arc give 58 + 14 + 16 = 88. The library's archive
// directory builds its offsets from this.
int CPnVectorImage::GetPnVectorImageSize() const {
    int n = 58;
    for (const auto& e : m_elements)
        n += e->GetPnVIDataSize();
    return n;
}

// ---- extents ----

double CPnVectorImage::SpecificAngle(double a) {
    // Brings an angle into one turn: 725 gives 5, -30 gives 330 and -400 gives 320. A negative
    // multiple of 360 comes out as 360, not 0, which is why ArcPassPlane takes its quadrants
    // modulo 4.
    if (a >= 360.0)
        return a - std::trunc(a / 360.0) * 360.0;
    if (a < 0.0)
        return a + (1.0 - std::trunc(a / 360.0)) * 360.0;
    return a;
}

// Returns 1 if the arc reaches all four extremes of its circle: a full circle, or an arc that
// starts and ends in the same quadrant with the start beyond the end, such as 350 to 280.
// Otherwise q1 and q2 are the quadrants of its ends; 10 to 80 gives 0 and 0, with no axis crossed.
int CPnVectorImage::ArcPassPlane(int& q1, int& q2, double tolerance) const {
    const double a = m_dArcStart;
    const double b = m_dArcEnd;
    if (m_nArcKind == 4 || std::fabs(a - b) < tolerance ||
        (std::fabs(a) < tolerance && std::fabs(b - 360.0) < tolerance)) {
        q1 = 0;
        q2 = 3;
        return 1;
    }
    const double a1 = SpecificAngle(a);
    const double b1 = SpecificAngle(b);
    q1 = static_cast<int>(std::trunc(a1 / 90.0)) % 4;
    q2 = static_cast<int>(std::trunc(b1 / 90.0)) % 4;
    return q1 == q2 && a1 > b1 ? 1 : 0;
}

// Starts from the box of the two end points and adds the circle's extreme at each axis the arc
// crosses. With radius 100 around the origin, 45 to 200 degrees has the ends (70, 70) and (-93,
// -34); leaving quadrants 0 and 1 sets max.y to 100 and min.x to -100, giving (-100, -34) to (70,
// 100).
void CPnVectorImage::ArcMinMax(PnVI_POINT& min, PnVI_POINT& max) {
    const double cx = m_arcCentre.x;
    const double cy = m_arcCentre.y;
    const double r = m_dArcRadius;
    int q1 = 0;
    int q2 = 0;
    if (ArcPassPlane(q1, q2, 0.1)) {
        min = {Short(cx - r), Short(cy - r)};
        max = {Short(cx + r), Short(cy + r)};
        return;
    }
    const double a = m_dArcStart * kPi / 180.0;
    const double b = m_dArcEnd * kPi / 180.0;
    const PnVI_POINT s{Short(cx + r * std::cos(a)), Short(cy + r * std::sin(a))};
    const PnVI_POINT e{Short(cx + r * std::cos(b)), Short(cy + r * std::sin(b))};
    min = {std::min(s.x, e.x), std::min(s.y, e.y)};
    max = {std::max(s.x, e.x), std::max(s.y, e.y)};
    // Leaving quadrant w counter-clockwise crosses the axis at its end. The modulo carries an arc
    // from 300 to 30 degrees from quadrant 3 to 0, over the rightmost point.
    for (int w = q1; w != q2; w = (w + 1) % 4) {
        switch (w) {
        case 0:
            max.y = Short(cy + r);
            break;
        case 1:
            min.x = Short(cx - r);
            break;
        case 2:
            min.y = Short(cy - r);
            break;
        default:
            max.x = Short(cx + r);
            break;
        }
    }
}

void CPnVectorImage::GetMBox(PnVI_POINT& min, PnVI_POINT& max) {
    // The box starts inverted so that points can narrow it down. These values also bound the
    // result: min never exceeds (1280, 1024), max never falls below (0, 0), and an image without
    // elements returns them unchanged.
    min = {1280, 1024};
    max = {0, 0};
    for (const auto& e : m_elements) {
        const auto& c = e->m_coords;
        switch (e->m_nKind) {
        case CPnVIData::VI_POINT:
            Lower(min, max, c[0], c[1]);
            break;
        case CPnVIData::VI_LINE:
            Lower(min, max, c[0], c[1]);
            Lower(min, max, c[2], c[3]);
            break;
        case CPnVIData::VI_ARC: {
            // ArcMinMax and ArcPassPlane take their arc from members, so these must be filled
            // before the call.
            m_nArcKind = CPnVIData::VI_ARC;
            m_arcCentre = {c[0], c[1]};
            m_dArcRadius = c[2];
            m_dArcStart = c[3];
            m_dArcEnd = c[4];
            PnVI_POINT a;
            PnVI_POINT b;
            ArcMinMax(a, b);
            Lower(min, max, a.x, a.y);
            Lower(min, max, b.x, b.y);
            break;
        }
        default:
            break;
        }
    }
}

// Replaces the stored extents, which SetAspectRatio uses as the size to fit and VDctoDc as the
// origin.
void CPnVectorImage::SetMBox() {
    PnVI_POINT min;
    PnVI_POINT max;
    GetMBox(min, max);
    m_nMinX = min.x;
    m_nMinY = min.y;
    m_nMaxX = max.x;
    m_nMaxY = max.y;
}

namespace {

PnVI_POINT AtAngle(const CPnVIData* arc, int degrees) {
    const auto& c = arc->m_coords;
    const double a = degrees * kPi / 180.0;
    // The offset is truncated before the centre is added, so opposite points stay symmetric. With
    // radius 10 and centre 100, 45 and 225 degrees give 107 and 93; truncating the sum would give
    // 107 and 92.
    return {Short(c[0] + Short(c[2] * std::cos(a))), Short(c[1] + Short(c[2] * std::sin(a)))};
}

} // namespace

PnVI_POINT CPnVectorImage::StartPt(const CPnVIData* arc) {
    return AtAngle(arc, arc->m_coords[3]);
}

PnVI_POINT CPnVectorImage::EndPt(const CPnVIData* arc) {
    return AtAngle(arc, arc->m_coords[4]);
}

// An end angle not above the start counts as one turn further on. For 300 to 60 the end becomes
// 420 and the middle 360; equal angles give the point opposite the start.
PnVI_POINT CPnVectorImage::MidPt(const CPnVIData* arc) {
    const int start = arc->m_coords[3];
    const int e = arc->m_coords[4] > start ? arc->m_coords[4] : arc->m_coords[4] + 360;
    return AtAngle(arc, static_cast<int>(std::trunc((e - start) * 0.5 + start)));
}

// ---- fitting and drawing ----

void CPnVectorImage::DctoVDc(std::int16_t x, std::int16_t y, PnVI_POINT& out) const {
    // Flips y, because device y grows downwards and image y upwards: in a target 200 high, 30
    // becomes 170.
    out = {x, Short(m_target.bottom - m_target.top - y)};
}

// Maps an image point to the device: offset from the minimum, scale, shift to the fitted box, then
// flip y. It relies on m_target and on the scale and box from SetAspectRatio, so those must be set
// first. In a target 200 high with m_nBottom at 10, a point at m_nMinY lands on row 189.
void CPnVectorImage::VDctoDc(const PnVI_POINT& p, std::int16_t& x, std::int16_t& y) const {
    const int h = m_target.bottom - m_target.top;
    x = Short(Short((p.x - m_nMinX) * m_dScale) + m_nLeft);
    y = Short((h - 1) - m_nBottom - Short((p.y - m_nMinY) * m_dScale));
}

// Fits the image into the box spanned by a and b, centred and with one scale for both axes. An
// image of 100 by 100 in a box of 400 by 200 from the origin gets min(4, 2) = 2, times the default
// 0.9 = 1.8, and is placed from (110, 10) to (290, 190).
void CPnVectorImage::SetAspectRatio(const PnVI_POINT& a, const PnVI_POINT& b, double ratio) {
    const double w = std::abs(b.x - a.x);
    const double h = std::abs(b.y - a.y);
    const int iw = std::abs(m_nMaxX - m_nMinX);
    const int ih = std::abs(m_nMaxY - m_nMinY);
    const double mx = std::trunc((a.x + b.x) * 0.5);
    const double my = std::trunc((a.y + b.y) * 0.5);
    // A point or a flat image has no extent along one side (or both): only
    // the other limits the fit.
    double s = 1.0;
    if (iw > 0 && ih > 0)
        s = std::min(w / iw, h / ih);
    else if (iw > 0)
        s = w / iw;
    else if (ih > 0)
        s = h / ih;
    // A ratio of zero or less selects the default margin.
    s *= ratio > 0.0 ? ratio : 0.9;
    m_dScale = s;
    const int hw = iw / 2;
    const int hh = ih / 2;
    m_nLeft = Short(mx - hw * s);
    m_nBottom = Short(my - hh * s);
    m_nRight = Short(mx + hw * s);
    m_nTop = Short(my + hh * s);
}

void CPnVectorImage::CoodChange(int x, int y, PnVI_POINT& out) const {
    const int w = m_target.right - m_target.left;
    const int h = m_target.bottom - m_target.top;
    if (w == 0 || h == 0) {
        out = {m_nLeft, m_nBottom};
        return;
    }
    out = {Short((x / w) * w + m_nLeft), Short(((h - y) / h) * h + m_nBottom)};
}

void CPnVectorImage::DltoVDl(double d, double& out) const {
    const int span = m_nTop - m_nLeft;
    out = span ? d / span * (m_nRight - m_nLeft) : 0.0;
}

void CPnVectorImage::VDltoDl(double v, int& out) const {
    const int span = m_nRight - m_nLeft;
    out = span ? static_cast<int>(std::floor((m_nTop - m_nLeft) * v / span + 0.5)) : 0;
}

// Indices outside the table, including the -999 of elements without a colour, are drawn white.
dvp::DvColorRef CPnVectorImage::GetMdvColor(int index) {
    switch (index) {
    case 0:
        return dvp::DvRGB(0, 255, 0);
    case 1:
        return dvp::DvRGB(255, 255, 0);
    case 2:
        return dvp::DvRGB(0, 255, 255);
    case 3:
        return dvp::DvRGB(255, 128, 0);
    case 4:
        return dvp::DvRGB(0, 0, 255);
    case 5:
        return dvp::DvRGB(255, 0, 255);
    case 6:
        return dvp::DvRGB(128, 128, 128);
    case 7:
        return dvp::DvRGB(255, 0, 0);
    case 8:
        return dvp::DvRGB(255, 128, 255);
    default:
        return dvp::DvRGB(255, 255, 255);
    }
}

// Translates an AutoCAD colour number into an index for GetMdvColor. Red, 1, becomes 7, which that
// table turns into (255, 0, 0). The 9 and 10 returned here lie outside the table and so come out
// white.
int CPnVectorImage::GetDxfColor(int autocadColor) {
    switch (autocadColor) {
    case 1:
        return 7;
    case 2:
        return 1;
    case 3:
        return 0;
    case 4:
        return 2;
    case 5:
        return 4;
    case 6:
        return 5;
    case 8:
        return 10;
    default:
        return 9;
    }
}

// Creates a new pen on each call, which the caller must delete. A null element gives a solid white
// pen, and a null gp falls back to the stock line styles. In the user pen calls the number before
// the array has to match its length.
dvp::DvPen* CPnVectorImage::GetPen(const CPnVIData* element) {
    const dvp::DvColorRef colour = GetMdvColor(element ? element->m_nColor : -999);
    const int style = element ? element->m_nLineStyle : 0;
    if (gp && gp->m_bVectorImagePens) {
        static const std::uint32_t kDash[] = {7, 3};
        static const std::uint32_t kDot[] = {10, 5, 2, 5};
        static const std::uint32_t kDashDot[] = {10, 4, 2, 4, 2, 4};
        switch (style) {
        case 1:
            return dvp::DvExtCreateUserPen(0, colour, 2, kDash);
        case 2:
            return dvp::DvExtCreateUserPen(0, colour, 4, kDot);
        case 3:
            return dvp::DvExtCreateUserPen(0, colour, 6, kDashDot);
        default:
            return dvp::DvCreatePen(dvp::DV_PS_SOLID, 0, colour);
        }
    }
    int gdi = dvp::DV_PS_SOLID;
    if (style == 1)
        gdi = dvp::DV_PS_DASH;
    else if (style == 2)
        gdi = dvp::DV_PS_DOT;
    else if (style == 3)
        gdi = dvp::DV_PS_DASHDOT;
    return dvp::DvCreatePen(gdi, 0, colour);
}

void CPnVectorImage::DrawElement(dvp::DvDC* dc, const CPnVIData& e) const {
    const auto& c = e.m_coords;
    std::int16_t x = 0;
    std::int16_t y = 0;
    switch (e.m_nKind) {
    case CPnVIData::VI_POINT:
        VDctoDc({c[0], c[1]}, x, y);
        // The cross reaches five device units each way whatever the scale, so a point stays
        // visible in a small image.
        dc->MoveTo(x, y - 5);
        dc->LineTo(x, y + 5);
        dc->MoveTo(x - 5, y);
        dc->LineTo(x + 5, y);
        break;
    case CPnVIData::VI_LINE: {
        std::int16_t x2 = 0;
        std::int16_t y2 = 0;
        VDctoDc({c[0], c[1]}, x, y);
        VDctoDc({c[2], c[3]}, x2, y2);
        dc->MoveTo(x, y);
        dc->LineTo(x2, y2);
        break;
    }
    case CPnVIData::VI_ARC: {
        PnVI_POINT d1;
        PnVI_POINT d2;
        PnVI_POINT ds;
        PnVI_POINT dm;
        PnVI_POINT de;
        // Corners of the square around the circle. VDctoDc flips y, so d1 is bottom left and d2
        // top right on the device; the Arc calls therefore pass d2.y as the top and d1.y as the
        // bottom.
        VDctoDc({Short(c[0] - c[2]), Short(c[1] - c[2])}, d1.x, d1.y);
        VDctoDc({Short(c[0] + c[2]), Short(c[1] + c[2])}, d2.x, d2.y);
        VDctoDc(StartPt(&e), ds.x, ds.y);
        VDctoDc(MidPt(&e), dm.x, dm.y);
        VDctoDc(EndPt(&e), de.x, de.y);
        // Drawn as two halves through the middle point, because the ends of a full circle coincide
        // and could not describe it in one call. Any other arc whose ends fall on the same pixel
        // is drawn as a line: GDI's Arc takes coinciding ends as a whole ellipse, which would turn
        // a tiny arc into a circle.
        if ((c[3] == 0 && c[4] == 360) || !(ds == de)) {
            dc->Arc(d1.x, d2.y, d2.x, d1.y, ds.x, ds.y, dm.x, dm.y);
            dc->Arc(d1.x, d2.y, d2.x, d1.y, dm.x, dm.y, de.x, de.y);
        } else {
            dc->MoveTo(ds.x, ds.y);
            dc->LineTo(de.x, de.y);
        }
        break;
    }
    default:
        break;
    }
}

// Fits the image to rect and then draws it. The fit is done before the test for a null dc, so
// scale and box are updated even when nothing can be drawn.
void CPnVectorImage::DrawVectorImage(dvp::DvDC* dc, const PnVIRect& rect, double ratio) {
    // Must come first: DctoVDc and VDctoDc both take the height for their flip from m_target.
    m_target = rect;
    PnVI_POINT a;
    PnVI_POINT b;
    DctoVDc(Short(rect.left), Short(rect.bottom), a);
    DctoVDc(Short(rect.right), Short(rect.top), b);
    SetAspectRatio(a, b, ratio);
    if (!dc)
        return;
    for (const auto& e : m_elements) {
        dvp::DvPen* pen = GetPen(e.get());
        if (!pen)
            continue;
        dvp::DvPen* old = dc->SelectPen(pen);
        DrawElement(dc, *e);
        // The old pen goes back before the new one is deleted, since a GDI object must not be
        // deleted while it is selected.
        dc->SelectPen(old);
        dvp::DvDeleteObject(pen);
    }
}

// ---- archive form ----

void CPnVectorImage::Serialize(PnArchive& ar) {
    // The archive form also carries the name and the placement box, which the MDV file leaves out.
    // Both branches must keep the same field order.
    if (ar.IsStoring()) {
        unsigned char sig[20] = {};
        std::memcpy(sig, pnvi::kMdvSignature, pnvi::kMdvSignatureLength);
        ar.Write(sig, sizeof sig);
        ar.Write(m_szName, sizeof m_szName);
        ar << m_nLeft << m_nBottom << m_nRight << m_nTop;
        ar << m_nMinX << m_nMinY << m_nMaxX << m_nMaxY;
        ar.WriteCount(static_cast<std::uint32_t>(m_elements.size()));
        for (const auto& e : m_elements)
            ar.WriteObject(e.get());
        return;
    }
    unsigned char sig[20];
    ar.ReadExact(sig, sizeof sig);
    if (std::memcmp(sig, pnvi::kMdvSignature, pnvi::kMdvSignatureLength) != 0)
        throw PnArchiveException(PnArchiveException::badData, "vector image signature");
    ar.ReadExact(m_szName, sizeof m_szName);
    // The bytes come from the archive and may lack a terminator, so one is forced.
    m_szName[sizeof m_szName - 1] = 0;
    ar >> m_nLeft >> m_nBottom >> m_nRight >> m_nTop;
    ar >> m_nMinX >> m_nMinY >> m_nMaxX >> m_nMaxY;
    const std::uint32_t n = ar.ReadCount();
    ar.CheckCount(n, 2, "vector image elements");
    for (std::uint32_t i = 0; i < n; ++i) {
        // Elements go straight into the image, after any it already holds; if one fails to load,
        // those before it remain.
        m_elements.push_back(pnvi::ReadOwned<CPnVIData>(ar, "vector image element"));
    }
}
