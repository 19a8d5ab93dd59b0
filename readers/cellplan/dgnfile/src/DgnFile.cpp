/*
 * Walks the elements of a design file and reads its header. DgnElementCursor steps from element to
 * element by their stored lengths; DgnFile::Read first runs one cursor to the end to count them,
 * giving bytes back on the way, then starts a second one at the front for the header. View
 * settings and unit names are filled in before the working units are checked, so they are set even
 * when the status is NoWorkingUnits.
 */
#include "dgnfile/DgnFile.h"

#include <cmath>

namespace cellplan::detail {

// Any failure leaves out empty and the position where it was, so Remaining() still shows what was
// not read. b is taken anew from each Map call, never reused from the one before.
bool DgnElementCursor::Next(DgnElement& out) {
    out = DgnElement{};
    endMarker_ = false;
    if (!bytes_)
        return false;
    const size_t size = bytes_->size();
    // The end marker needs just two bytes, so it is looked for before a whole head is asked for.
    if (at_ + 2 > size)
        return false;
    const uint8_t* b = bytes_->Map(at_, 2);
    if (!b)
        return false;
    if (uint16_t(b[0] | b[1] << 8) == kDgnEndMarker) {
        endMarker_ = true;
        return false;
    }
    if (at_ + kDgnHeadSize > size || !(b = bytes_->Map(at_, kDgnHeadSize)))
        return false;
    const size_t length = DgnElementLength(uint16_t(b[2] | b[3] << 8));
    if (length == 0 || length > size - at_ || !(b = bytes_->Map(at_, length)))
        return false;
    out = DgnElement{b, length};
    at_ += length;
    return true;
}

// The comparison also keeps the unsigned subtraction from wrapping near the start.
void DgnElementCursor::GiveBackBehind() const {
    if (bytes_ && at_ > kReach)
        bytes_->GiveBack(at_ - kReach);
}

DgnReadStatus DgnFile::Read(DgnBytes bytes) {
    bytes_ = std::move(bytes);
    headerElement_.clear();
    header_ = DgnHeader{};
    elementCount_ = 0;
    DgnElementCursor count(&bytes_);
    DgnElement e;
    while (count.Next(e)) {
        ++elementCount_;
        bytes_.GiveBack(count.Offset());
    }
    endMarker_ = count.AtEndMarker();
    // Bytes left over without an end marker mean that the walk stopped at a damaged or incomplete
    // element.
    cutShort_ = !endMarker_ && count.Remaining() > 0;

    DgnElementCursor first(&bytes_);
    // The origin is read below through raw pointers up to byte 1263, so the minimum size must
    // reach that far.
    if (!first.Next(e) || e.Type() != kDgnHeaderType || e.size < kDgnHeaderMinSize)
        return DgnReadStatus::NoHeader;
    headerElement_.assign(e.bytes, e.bytes + e.size);
    header_.threeD = (e.Byte(0) & 0x80) != 0;
    for (int v = 0; v < 8; ++v)
        for (int level = 0; level < 64; ++level) {
            // Four words of 16 levels for each view: level 17 of view 0 is bit 1 of the word at
            // 50.
            const uint16_t mask = e.Word(48 + 118 * size_t(v) + 2 * size_t(level / 16));
            header_.levelDisplay[v][level] = short((mask >> (level % 16)) & 1);
        }
    // Each view's block of 118 bytes: flags, levels, origin, extent (three
    // file integers each) and the rotation (nine doubles).
    for (int v = 0; v < 8; ++v) {
        const size_t view = 46 + 118 * size_t(v);
        for (int axis = 0; axis < 3; ++axis)
            if (e.FileInt(view + 22 + 4 * size_t(axis)) != 0)
                header_.viewPresent[v] = true;
        for (int k = 0; k < 9; ++k) {
            double r = 0.0;
            if (e.Has(view + 34 + 8 * size_t(k), 8))
                VgDgnDouble(e.bytes + view + 34 + 8 * size_t(k), 1.0, &r);
            header_.viewRotation[v][k] = std::isfinite(r) ? r : 0.0;
        }
    }
    header_.subUnits = int16_t(e.Word(1114));
    header_.resolution = int16_t(e.Word(1118));
    header_.masterUnitName[0] = char(e.Byte(1120));
    header_.masterUnitName[1] = char(e.Byte(1121));
    header_.subUnitName[0] = char(e.Byte(1122));
    header_.subUnitName[1] = char(e.Byte(1123));
    const double scale = header_.Scale();
    if (!(scale != 0.0))
        return DgnReadStatus::NoWorkingUnits;
    double ox = 0.0, oy = 0.0;
    VgDgnDouble(e.bytes + 1240, scale, &ox);
    VgDgnDouble(e.bytes + 1248, scale, &oy);
    // X and Y are taken together or not at all.
    if (std::isfinite(ox) && std::isfinite(oy)) {
        header_.originX = ox;
        header_.originY = oy;
    }
    double oz = 0.0;
    VgDgnDouble(e.bytes + 1256, scale, &oz);
    if (header_.threeD && std::isfinite(oz))
        header_.originZ = oz;
    return DgnReadStatus::Ok;
}

const char* DgnFile::StatusText(DgnReadStatus status) {
    switch (status) {
    case DgnReadStatus::Ok:
        return "The design file was read.";
    case DgnReadStatus::NoHeader:
        return "The file is no design file: it does not start with a design file header.";
    case DgnReadStatus::NoWorkingUnits:
        return "The design file gives no working units.";
    }
    return "The design file cannot be read.";
}

} // namespace cellplan::detail
