#pragma once
// The bodies of the export and image, markup, drawing-query and
// file-sending members, by area; each answers false for a member that is
// not its own.
#include <cstdint>
#include <string>
#include <vector>

#include "dravelin_control/DravelinX.h"

class VcFile;
class VcView;

namespace vcx {

bool CallExportMember(DravelinX& x, int dispid, std::vector<DvVariant>& args, DvVariant* result);
bool CallMarkupMember(DravelinX& x, int dispid, std::vector<DvVariant>& args, DvVariant* result);
bool CallDwgMember(DravelinX& x, int dispid, std::vector<DvVariant>& args, DvVariant* result);
bool CallRelayMember(DravelinX& x, int dispid, std::vector<DvVariant>& args, DvVariant* result);

// The shown frame's view, null without one.
VcView* ShownView(const DravelinX& x);
// The view's first document, null without one.
VcFile* FirstDocument(VcView* view);
// The path lies in a folder the host approved (else the user is told).
bool Approved(DravelinX& x, const std::string& path);
// Approved, and a file already there is replaced only when the user says so.
bool MayWrite(DravelinX& x, const std::string& path);

inline std::int16_t Short(const DvVariant& v) {
    std::int16_t out = 0;
    v.ToShort(&out);
    return out;
}
inline std::int32_t Long(const DvVariant& v) {
    std::int32_t out = 0;
    v.ToLong(&out);
    return out;
}
inline double Real(const DvVariant& v) {
    double out = 0;
    v.ToDouble(&out);
    return out;
}
inline DvVariant I2(int v) {
    return DvVariant(static_cast<std::int16_t>(v));
}

} // namespace vcx
