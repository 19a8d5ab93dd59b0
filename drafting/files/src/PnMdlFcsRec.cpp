// Feature control frame record bodies: the frame's corners, sizes and
// angle, then its boxes with their texts and one byte per character for
// each font kind.
//
// The frame entity holds rows of PnDbFCS::kTextBytes bytes (the text and
// its terminator) and the record at most PsMdlFcsBody::kBoxes boxes: a
// reader refuses more, and a writer leaves out what does not fit and says
// so.
#include <algorithm>
#include <cstring>

#include "PnMdlSections.h"
#include "pnfiling/PnMdlRecords.h"

namespace {

constexpr std::int32_t kHead = 90;
constexpr std::int32_t kBoxHead = 26;
constexpr std::int16_t kMaxText = PnDbFCS::kTextBytes - 1;

// The position of a font in the file's list of its kind: the loaded
// font's own index (the font section lists them in order).
std::uint8_t FontByte(const std::vector<std::int16_t>& fonts, std::size_t i) {
    const std::int16_t f = i < fonts.size() ? fonts[i] : std::int16_t{0};
    return static_cast<std::uint8_t>(f >= 0 && f < 256 ? f : 0);
}

// A stored font byte (taken as signed, as it was written) through the
// translation table; font 0 for one outside it.
std::int16_t FontOf(short korean, std::uint8_t stored) {
    const std::int16_t f = GfFontFromFile(korean, static_cast<std::int8_t>(stored));
    return f < 0 ? std::int16_t{0} : f;
}

} // namespace

std::int32_t GfReadFcs(PsMdlReader& in, PsMdlFcsBody& body) {
    body = PsMdlFcsBody();
    if (!in.Fetch(kHead, "a feature control frame record"))
        return 0;
    for (PnGePoint& p : body.corners) {
        double x = 0.0, y = 0.0;
        if (!in.Double(x) || !in.Double(y))
            return 0;
        p = PnGePoint(x, y, 0.0);
    }
    if (!in.Double(body.height) || !in.Double(body.width) || !in.Double(body.angle) ||
        !in.Short(body.boxCount))
        return 0;
    if (body.boxCount < 1) {
        body.boxCount = 0;
        return kHead;
    }
    if (body.boxCount > PsMdlFcsBody::kBoxes)
        return in.Fail("a feature control frame of " + std::to_string(body.boxCount) + " boxes"), 0;
    std::int32_t bytes = kHead;
    for (int i = 0; i < body.boxCount; ++i) {
        FCS_BOX& box = body.boxes[i];
        std::int16_t length = 0;
        if (!in.Fetch(kBoxHead, "a feature control frame box") || !in.Short(box.col) ||
            !in.Short(box.row) || !in.Short(box.colSpan) || !in.Short(box.rowSpan) ||
            !in.Double(box.width) || !in.Double(box.height) || !in.Short(length))
            return 0;
        if (length < 0 || length > kMaxText)
            return in.Fail("a feature control frame text of " + std::to_string(length) + " bytes"),
                   0;
        std::uint8_t raw[3 * PnDbFCS::kTextBytes] = {};
        if (!in.Fetch(3 * length, "a feature control frame box") ||
            (length && !in.Bytes(raw, static_cast<std::uint32_t>(3 * length))))
            return 0;
        char* text = body.texts[i];
        std::memcpy(text, raw, static_cast<std::size_t>(length));
        text[length] = '\0';
        for (int c = 0; c < length; ++c) {
            body.engFonts[i][c] = FontOf(0, raw[length + c]);
            body.korFonts[i][c] = FontOf(1, raw[2 * length + c]);
        }
        bytes += kBoxHead + 3 * length;
        // The frame entity holds the editor's rows only.
        if (i >= PnDbFCS::kMaxBoxes && length)
            GfMdlLeftOut("feature control frame box");
    }
    return bytes;
}

std::uint32_t GfWriteFcs(PsMdlWriter& out, const PnDbFCS* frame) {
    PsMdlBuffer& b = GfMdlBuffer();
    const PnFcsBoxList& boxes = frame->FCSBoxList();
    const int count = std::min(boxes.GetCount(), PsMdlFcsBody::kBoxes);
    for (int i = count; i < boxes.GetCount(); ++i)
        GfMdlLeftOut("feature control frame box");
    b.PutShort(kMdlFcsRec);
    for (int i = 0; i < 4; ++i) {
        const PnGePoint p = frame->BoxPt(i);
        b.PutDouble(p.x);
        b.PutDouble(p.y);
    }
    b.PutDouble(frame->FHeight());
    b.PutDouble(frame->FWidth());
    b.PutDouble(frame->Angle());
    b.PutShort(static_cast<std::int16_t>(count));
    std::uint32_t written = out.Write(b);
    int i = 0;
    for (POSITION pos = boxes.GetHeadPosition(); pos && i < count; ++i) {
        const FCS_BOX* box = boxes.GetNext(pos);
        std::string text = box->text;
        if (text.size() > static_cast<std::size_t>(kMaxText)) {
            text.resize(static_cast<std::size_t>(kMaxText));
            GfMdlLeftOut("feature control frame text cut to 19 bytes");
        }
        b.Reset();
        b.PutShort(box->col);
        b.PutShort(box->row);
        b.PutShort(box->colSpan);
        b.PutShort(box->rowSpan);
        b.PutDouble(box->width);
        b.PutDouble(box->height);
        b.PutShort(static_cast<std::int16_t>(text.size()));
        b.PutBytes(text.data(), static_cast<std::uint32_t>(text.size()));
        for (const auto* fonts : {&box->engFonts, &box->korFonts})
            for (std::size_t c = 0; c < text.size(); ++c) {
                const std::uint8_t f = FontByte(*fonts, c);
                b.PutBytes(&f, 1);
            }
        written += out.Write(b);
    }
    b.Reset();
    return written;
}
