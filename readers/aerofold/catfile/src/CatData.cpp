#include "catfile/CatData.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_set>

namespace aerofold::detail {

bool CatBlock::Read(const CatLibrary& lib, CatAddress at, std::size_t size) {
    bytes_.assign(size, 0);
    if (at == 0 || !lib.ReadData(at, bytes_.data(), size)) {
        bytes_.clear();
        return false;
    }
    return true;
}

bool CatBlock::Get(std::size_t offset, void* out, std::size_t n) const {
    if (offset > bytes_.size() || bytes_.size() - offset < n) {
        std::memset(out, 0, n);
        return false;
    }
    std::memcpy(out, bytes_.data() + offset, n);
    return true;
}

uint8_t CatBlock::U8(std::size_t offset) const {
    uint8_t v;
    Get(offset, &v, 1);
    return v;
}

// The records are little-endian, as is every machine this builds for.
int16_t CatBlock::I16(std::size_t offset) const {
    int16_t v;
    Get(offset, &v, 2);
    return v;
}

int32_t CatBlock::I32(std::size_t offset) const {
    int32_t v;
    Get(offset, &v, 4);
    return v;
}

CatAddress CatBlock::Ptr(std::size_t offset) const {
    CatAddress v;
    Get(offset, &v, 4);
    return v;
}

float CatBlock::F32(std::size_t offset) const {
    float v;
    Get(offset, &v, 4);
    return v;
}

double CatBlock::F64(std::size_t offset) const {
    double v;
    Get(offset, &v, 8);
    return v;
}

namespace {

template <typename T>
bool ReadArray(const CatLibrary& lib, CatAddress at, int64_t count, std::vector<T>& out) {
    out.clear();
    if (count < 0 || count > kCatMaxItems)
        return false;
    if (count == 0)
        return true;
    if (at == 0)
        return false;
    out.resize(static_cast<std::size_t>(count));
    if (!lib.ReadData(at, out.data(), out.size() * sizeof(T))) {
        out.clear();
        return false;
    }
    return true;
}

} // namespace

bool CatReadDoubles(const CatLibrary& lib, CatAddress at, int64_t count, std::vector<double>& out) {
    return ReadArray(lib, at, count, out);
}

bool CatReadI16s(const CatLibrary& lib, CatAddress at, int64_t count, std::vector<int16_t>& out) {
    return ReadArray(lib, at, count, out);
}

bool CatReadBytes(const CatLibrary& lib, CatAddress at, int64_t count, std::vector<uint8_t>& out) {
    return ReadArray(lib, at, count, out);
}

bool CatReadAddresses(const CatLibrary& lib, CatAddress at, int64_t count,
                      std::vector<CatAddress>& out) {
    return ReadArray(lib, at, count, out);
}

std::string CatReadCString(const CatLibrary& lib, CatAddress at, std::size_t limit) {
    std::string text;
    if (at == 0)
        return text;
    char chunk[64];
    while (text.size() < limit) {
        const std::size_t n = std::min<std::size_t>(sizeof chunk, limit - text.size());
        // The text may end near the end of the data: fall back to single
        // bytes_ there.
        if (lib.ReadData(at, chunk, n)) {
            const void* zero = std::memchr(chunk, 0, n);
            if (zero) {
                text.append(chunk, static_cast<const char*>(zero) - chunk);
                return text;
            }
            text.append(chunk, n);
            at += static_cast<CatAddress>(n);
            continue;
        }
        char c;
        if (!lib.ReadData(at, &c, 1) || c == 0)
            return text;
        text.push_back(c);
        ++at;
    }
    return text;
}

std::string CatReadText(const CatLibrary& lib, CatAddress at, int64_t length) {
    std::string text;
    if (at == 0 || length <= 0)
        return text;
    if (length > kCatMaxItems)
        length = kCatMaxItems;
    text.resize(static_cast<std::size_t>(length));
    if (lib.ReadData(at, text.data(), text.size()))
        return text;
    text.clear();
    for (int64_t i = 0; i < length; ++i) {
        char c;
        if (!lib.ReadData(at + static_cast<CatAddress>(i), &c, 1))
            break;
        text.push_back(c);
    }
    return text;
}

bool CatReadPowerSegments(const CatLibrary& lib, CatAddress at, CatSegmentLayout layout,
                          std::vector<CatPowerSegment>& out, int& bad) {
    out.clear();
    CatBlock list;
    std::vector<CatAddress> segments;
    if (!list.Read(lib, at, 28) || !CatReadAddresses(lib, list.Ptr(24), list.I16(0), segments))
        return false;
    const bool trim = layout == CatSegmentLayout::Trim;
    const int arrays = layout == CatSegmentLayout::Curve3D ? 3 : 2;
    const std::size_t n = segments.size();
    for (std::size_t i = 0; i < n; ++i) {
        CatBlock s;
        CatPowerSegment seg;
        bool ok = s.Read(lib, segments[i], 16);
        const int k = s.I16(trim ? 6 : 2);
        ok = ok && k >= 1 && k <= kCatMaxOrder;
        for (int a = 0; ok && a < arrays; ++a)
            ok = CatReadDoubles(lib, s.Ptr((trim ? 8 : 4) + 4 * static_cast<std::size_t>(a)), k,
                                seg.c[a]);
        seg.from = i == 0 ? list.F64(8) : 0.0;
        seg.to = i + 1 == n ? list.F64(16) : 1.0;
        ok = ok && std::isfinite(seg.from) && std::isfinite(seg.to);
        for (int a = 0; ok && a < arrays; ++a)
            for (double v : seg.c[a])
                ok = ok && std::isfinite(v);
        if (!ok) {
            ++bad;
            continue;
        }
        if (trim) {
            seg.pu = s.I16(0);
            seg.pv = s.I16(2);
        }
        out.push_back(std::move(seg));
    }
    return true;
}

CatElementList CatWalkElements(const CatLibrary& lib, CatAddress handle) {
    CatElementList list;
    CatBlock head;
    if (!head.Read(lib, handle, 8)) {
        list.problem = "the model handle points outside the model data";
        return list;
    }
    std::unordered_set<CatAddress> seen;
    CatAddress at = head.Ptr(4);
    while (at != 0) {
        if (list.elements.size() >= kCatMaxElements) {
            list.problem = "the element list holds more than " + std::to_string(kCatMaxElements) +
                           " elements; the rest is left out";
            return list;
        }
        if (!seen.insert(at).second) {
            list.problem = "the element list comes back to an element met before after " +
                           std::to_string(list.elements.size()) + " elements; the rest is left out";
            return list;
        }
        CatBlock r;
        if (!r.Read(lib, at, kCatElementSize)) {
            list.problem = "element record " + std::to_string(list.elements.size() + 1) +
                           " lies outside the model data; the rest is left out";
            return list;
        }
        CatElement e;
        e.at = at;
        e.type = r.I16(0);
        if (e.type <= 0)
            return list;
        e.layer = r.U8(2);
        e.color = r.U8(3);
        e.lineType = r.U8(4);
        e.lineWidth = r.U8(5);
        e.view = r.U8(6);
        e.show = r.U8(7);
        e.name = r.Ptr(8);
        e.data = r.Ptr(16);
        e.next = r.Ptr(20);
        list.elements.push_back(e);
        at = e.next;
    }
    return list;
}

namespace {
CatLibrary* gLibrary = nullptr;
}

CatLibrary* VgCatiaLibrary() {
    return gLibrary;
}

void VgSetCatiaLibrary(CatLibrary* library) {
    gLibrary = library;
}

} // namespace aerofold::detail
