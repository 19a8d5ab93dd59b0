#pragma once
#include "VcControlPrivate.h"
// The bodies of the export and image, markup, drawing-query and
// file-sending members, by area; each answers false for a member that is
// not its own.
#include <cstdint>
#include <string>
#include <vector>

#include "dravelin_control/DravelinX.h"
#include "VcDispatchArgs.h"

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

} // namespace vcx
