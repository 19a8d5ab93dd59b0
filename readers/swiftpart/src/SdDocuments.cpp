/*
 * Holds the SolidWorks documents in memory and tells a document's kind from its path's extension.
 * Both Load methods pass the document to the shared loader, which fills a part or assembly through
 * its one entity list and a drawing through AddSheet. A drawing has no current list until SetPage
 * points entList at one of its sheets, so the box and the page numbers follow the chosen sheet.
 */
#include "swiftpart/VcSdWork.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include "SdLoad.h"
#include "corvane/VcPluginContract.h"
#include "corvane/VgUtil.h"
#include "corvane/VcListWalk.h"

namespace {

void DeleteEntities(VcList* list) {
    if (!list)
        return;
    VgForEach<VcEntity>(list, [](VcEntity* e) { delete e; });
    list->RemoveAll();
}

// A path shorter than n is returned whole. For "Gear.SLDPRT", n = 7 gives ".sldprt" and n = 4
// gives "dprt", so a long extension is not taken for a short one.
std::string LowerTail(const char* path, size_t n) {
    std::string s(path ? path : "");
    if (s.size() > n)
        s = s.substr(s.size() - n);
    for (char& c : s)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Sheet names are kept to 255 characters, as the sheet list shows them.
constexpr size_t kSheetNameLength = 255;

} // namespace

VdSdKind VgGetSdFileKind(const char* path) {
    const std::string seven = LowerTail(path, 7);
    const std::string four = LowerTail(path, 4);
    if (seven == ".sldprt" || seven == ".sldlfp" || four == ".prt" || four == ".lfp")
        return VdSdKind::Part;
    if (seven == ".sldasm" || four == ".asm")
        return VdSdKind::Assembly;
    if (seven == ".slddrw" || four == ".drw")
        return VdSdKind::Drawing;
    return VdSdKind::None;
}

VcSdWorkPart::VcSdWorkPart() : VcFile(VD_DOC_SOLIDWORKS) {}

VcSdWorkPart::~VcSdWorkPart() {
    DeleteEntities(entList);
}

VdReadResult VcSdWorkPart::Load(VcString& path) {
    messages.clear();
    return swiftpart::detail::LoadDisplayLists(path.GetString(), *this, messages);
}

short VcSdWorkPart::GetMBox(VcMinMax* box) {
    if (box)
        *box = mbox;
    return 0;
}

short VcSdWorkPart::Move() {
    return 0;
}

VcSdWorkAssm::VcSdWorkAssm() = default;

VcSdWorkAssm::~VcSdWorkAssm() = default;

VcSdWork2D::VcSdWork2D() : VcFile(VD_DOC_SOLIDWORKS_DRAWING) {
    displayKind = 2;
    // The current list is a sheet's once a page is chosen.
    delete entList;
    entList = nullptr;
    pageCount = 0;
}

VcSdWork2D::~VcSdWork2D() {
    VgForEach<VcList>(sheetLists, [](VcList* list) {
        DeleteEntities(list);
        delete list;
    });
    sheetLists.RemoveAll();
    // entList may still point at one of the lists just deleted, so it is cleared before the base
    // destructor runs.
    entList = nullptr;
}

VdReadResult VcSdWork2D::Load(VcString& path) {
    messages.clear();
    return swiftpart::detail::LoadDisplayLists(path.GetString(), *this, messages);
}

// The three vectors grow together, so one index finds a sheet's position and its name alike.
void VcSdWork2D::AddSheet(VcList* list, const std::string& name) {
    sheetPositions.push_back(sheetLists.AddTail(list));
    sheetIndex.push_back(int(sheetIndex.size()));
    sheetNames.push_back(name.substr(0, std::min(name.size(), kSheetNameLength)));
    pageCount = int(sheetIndex.size());
}

VcList* VcSdWork2D::Sheet(int index) const {
    if (index < 0 || index >= SheetCount())
        return nullptr;
    unsigned int* pos = sheetPositions[size_t(index)];
    return static_cast<VcList*>(sheetLists.GetAt(pos));
}

short VcSdWork2D::SetPage(int page) {
    // Page 1 is index 0. A page outside the sheets returns before anything is changed.
    VcList* list = Sheet(page - 1);
    if (!list)
        return 1;
    entList = list;
    currentPage = page;
    curPage = page;
    mbox.InitValue();
    SetMBox();
    return 0;
}

short VcSdWork2D::GetSheetName(int index, char* name) {
    if (index < 1 || index > SheetCount() || !name)
        return 1;
    const std::string& s = sheetNames[size_t(index - 1)];
    // A stored name has at most 255 characters, so with its terminator this writes no more than
    // 256 bytes.
    std::memcpy(name, s.c_str(), s.size() + 1);
    return 0;
}

short VcSdWork2D::GetMBox(VcMinMax* box) {
    if (box)
        *box = mbox;
    return 0;
}

short VcSdWork2D::Move() {
    return 0;
}
