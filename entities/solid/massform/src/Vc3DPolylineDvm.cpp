// The polyline record of the dvm file.
#include <algorithm>
#include <cstring>
#include <vector>

#include "dvplatform/DvBytes.h"
#include "massform/Vc3DPolyline.h"
#include "MfPoints.h"

namespace {

constexpr size_t kNameField = 16;
// Name, id, colour and count.
constexpr std::streamoff kHeadBytes = std::streamoff(kNameField) + 12;
constexpr std::streamoff kPointBytes = 12;

void PutFloat(std::ostream& out, double v) {
    dvp::WriteLE(out, float(v));
}

float GetFloat(const unsigned char* b) {
    return dvp::LoadLE<float>(b);
}

} // namespace

short Vc3DPolyline::ExportToDVM(std::fstream& out) {
    char name[VD_ENTNAME_SIZE] = {};
    GetEntName(name);
    char field[kNameField] = {};
    std::memcpy(field, name, std::min(std::strlen(name), kNameField - 1));
    out.write("SOP", 4);
    out.write(field, kNameField);
    dvp::WriteLE(out, uint32_t(GetID()));
    dvp::WriteLE(out, uint32_t(attrib.color));
    dvp::WriteLE(out, uint32_t(num));
    for (int i = 0; points && i < num; ++i) {
        PutFloat(out, points[i].x);
        PutFloat(out, points[i].y);
        PutFloat(out, points[i].z);
    }
    out.write("EOP", 4);
    return 0;
}

short Vc3DPolyline::LoadDVM(std::fstream& in) {
    const std::streampos start = in.tellg();
    auto refuse = [&]() -> short {
        in.clear();
        if (start != std::streampos(-1))
            in.seekg(start);
        return 1;
    };
    const std::streamoff left = dvp::BytesLeft(in);
    if (left < kHeadBytes + 4)
        return refuse();
    unsigned char head[kHeadBytes];
    if (!in.read(reinterpret_cast<char*>(head), kHeadBytes))
        return refuse();
    const int32_t count = dvp::LoadLE<int32_t>(head + kNameField + 12 - 4);
    if (count < 0 || std::streamoff(count) * kPointBytes > left - kHeadBytes - 4)
        return refuse();
    std::vector<unsigned char> data(size_t(count) * size_t(kPointBytes));
    if (count > 0 && !in.read(reinterpret_cast<char*>(data.data()), std::streamsize(data.size())))
        return refuse();
    // The end tag must follow the points; it stays for the caller to read.
    char tag[4];
    const std::streampos tagAt = in.tellg();
    if (!in.read(tag, 4) || std::memcmp(tag, "EOP", 4) != 0)
        return refuse();
    in.seekg(tagAt);

    std::vector<VcPoint3D> read(static_cast<size_t>(count));
    for (size_t i = 0; i < read.size(); ++i) {
        const unsigned char* p = data.data() + i * size_t(kPointBytes);
        read[i].Set(GetFloat(p), GetFloat(p + 4), GetFloat(p + 8));
    }
    char name[kNameField + 1] = {};
    std::memcpy(name, head, kNameField);
    SetEntName(VD_EX_USERNAME, name);
    SetColor(dvp::LoadLE<uint32_t>(head + kNameField + 4));
    massform::detail::SetPoints(num, points, count, read.data());
    return 0;
}
