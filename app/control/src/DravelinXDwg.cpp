// The DWG queries of the shown view, through the DWG plug-in's entries (its
// blocks, a layer's attributes, the texts of an area, zooming to a block),
// and whether a DGN file is 2D or 3D.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "corvane/VcListWalk.h"
#include "corvane/VcFile.h"
#include "corvane/VcPluginContract.h"
#include "corvane/VgFileType.h"
#include "corvane/VgGVariable.h"

#include "dravelin_view/VcView.h"
#include "VcExportMembers.h"

namespace vcx {

namespace {

// The view's DWG documents; none unless the view shows a DWG drawing.
std::vector<VcFile*> DwgDocuments(VcView* view) {
    std::vector<VcFile*> out;
    // The null test comes first, so callers can pass on ShownView's result unchecked.
    if (!view || view->model.fileType != VD_DOC_DWG)
        return out;
    // The view's type does not vouch for each entry, so every document is tested too and null
    // entries are dropped.
    VgForEachWhere<VcFile>(
        view->model.files, [](VcFile* doc) { return doc && doc->fileType == VD_DOC_DWG; },
        [&out](VcFile* doc) { out.push_back(doc); });
    return out;
}

// Without DWG documents this gives null and never asks the library for the plug-in. Callers
// therefore test the module before they look up an entry.
dvp::DvModule DwgPlugin(const std::vector<VcFile*>& docs) {
    return docs.empty() ? nullptr : vgGVariable.library.GetInstance(VD_PLUGIN_ACADPORT, 0);
}

// A scratch file of our own for the plug-in to write into: made new with a
// name nobody can guess, readable by us alone; removed when done.
class ScratchFile {
public:
    ScratchFile() {
        std::string folder = vgGVariable.tempDirectory;
        // A temp folder that is unset or does not exist falls back to the system's own.
        if (folder.empty() || !std::filesystem::is_directory(folder))
            folder = std::filesystem::temp_directory_path().string();
        std::string pattern = (std::filesystem::path(folder) / "dvattrXXXXXX").string();
        const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
        if (fd >= 0) {
            ::close(fd);
            // Set only once the file exists, so an empty Path() tells the caller that creation
            // failed and the destructor removes nothing it did not make.
            path_ = pattern;
        }
    }
    ~ScratchFile() {
        if (!path_.empty())
            std::remove(path_.c_str());
    }
    // A copy would share the path, and whichever object died first would delete the file under the
    // other.
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

// The scratch file's bytes up to its end or a byte 255.
bool AppendScratch(const std::string& scratch, std::FILE* out) {
    std::FILE* in = std::fopen(scratch.c_str(), "rb");
    if (!in)
        return false;
    bool ok = true;
    // c is an int so that EOF stays distinct from byte 255. The write stands before ok in the
    // test, so copying goes on after a failed write while ok remains false.
    for (int c; (c = std::fgetc(in)) != EOF && c != 255;)
        ok = std::fputc(c, out) != EOF && ok;
    std::fclose(in);
    return ok;
}

// Gives 0 once at least one document's attributes were copied, 2 when the output may not be
// written, cannot be opened or fails on closing, and -1 for empty arguments, a missing plug-in
// entry or no document that delivered.
short AttributeForDwg(DravelinX& x, const std::string& layer, const std::string& output) {
    if (output.empty() || layer.empty())
        return -1;
    const std::vector<VcFile*> docs = DwgDocuments(ShownView(x));
    dvp::DvModule module = DwgPlugin(docs);
    auto* attributes = module ? DV_FIND_ENTRY(module, DWGGetAttribOfLayer) : nullptr;
    if (!attributes)
        return -1;
    // Asked only after the entry is found, because MayWrite can prompt the user and the fopen
    // below empties an existing file.
    if (!MayWrite(x, output))
        return 2;
    std::FILE* out = std::fopen(output.c_str(), "w");
    if (!out)
        return 2;
    short result = -1;
    for (VcFile* doc : docs) {
        // Declared inside the loop, so every document writes to a fresh file that is gone before
        // the next one starts.
        ScratchFile scratch;
        if (scratch.Path().empty())
            continue;
        if (attributes(doc, layer.c_str(), scratch.Path().c_str()) == 0 &&
            AppendScratch(scratch.Path(), out))
            result = 0;
    }
    // Buffered bytes may reach the disk only here, so a failed close overrides a result of 0.
    if (std::fclose(out) != 0)
        return 2;
    return result;
}

// Zooms to the block in the first document that reports a box for it and returns 1. Otherwise it
// returns the last document's zero or negative answer, or 0 when the entry is missing.
short SeekBlock(DravelinX& x, const std::string& block) {
    VcView* view = ShownView(x);
    const std::vector<VcFile*> docs = DwgDocuments(view);
    dvp::DvModule module = DwgPlugin(docs);
    auto* box = module ? DV_FIND_ENTRY(module, DWGGetBoxOfBlock) : nullptr;
    if (!box)
        return 0;
    VcPoint3D lo, hi;
    int found = 0;
    for (VcFile* doc : docs)
        if ((found = box(doc, block.c_str(), &lo, &hi)) > 0)
            break;
    // The clamp keeps a large negative code from wrapping in the cast: -40000 would otherwise turn
    // into 25536 and look like success.
    if (found <= 0)
        return static_cast<short>(std::max(found, -32768));
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    view->gl.view.GC2DC(lo, &x1, &y1);
    view->gl.view.GC2DC(hi, &x2, &y2);
    // The projected corners can come in either order, hence abs, min and max. The box gets its own
    // size as margin on each side: x from 100 to 300 gives w = 200 and a window from -100 to 500.
    const int w = std::abs(x2 - x1), h = std::abs(y2 - y1);
    const int left = std::min(x1, x2) - w, right = std::max(x1, x2) + w;
    const int top = std::min(y1, y2) - h, bottom = std::max(y1, y2) + h;
    view->gl.ZoomWindow(left, top, right, bottom, 1);
    view->Invalidate();
    return 1;
}

} // namespace

// Returns false only for a dispid it does not handle, which lets CallExportAndMarkup try the next
// group. A handled member returns true even if its query found nothing. The arguments are indexed
// directly, so args must already hold as many as the member takes.
bool CallDwgMember(DravelinX& x, int dispid, std::vector<DvVariant>& args, DvVariant* result) {
    switch (dispid) {
    case VD_MEMBER_GET_DGN_DIM_TYPE:
        *result = VgI2(VgGetDgnDimType(VcString(args[0].ToString().c_str())));
        return true;
    case VD_MEMBER_GET_ATTRIBUTE_FOR_DWG:
        *result = VgI2(AttributeForDwg(x, args[0].ToString(), args[1].ToString()));
        return true;
    case VD_MEMBER_GET_TEXT_FOR_DWG: {
        const std::vector<VcFile*> docs = DwgDocuments(ShownView(x));
        dvp::DvModule module = DwgPlugin(docs);
        auto* texts = module ? DV_FIND_ENTRY(module, DWGGetTextInArea) : nullptr;
        VcString found;
        const VcPoint3D lo(VgArgReal(args[0]), VgArgReal(args[1]), VgArgReal(args[2]));
        const VcPoint3D hi(VgArgReal(args[3]), VgArgReal(args[4]), VgArgReal(args[5]));
        for (VcFile* doc : docs)
            if (texts)
                texts(doc, &lo, &hi, &found);
        *result = DvVariant(found.GetString() ? std::string(found.GetString()) : std::string());
        return true;
    }
    case VD_MEMBER_GET_TOTAL_NUM_OF_BLOCK_FOR_DWG: {
        const std::vector<VcFile*> docs = DwgDocuments(ShownView(x));
        dvp::DvModule module = DwgPlugin(docs);
        auto* count = module ? DV_FIND_ENTRY(module, DWGGetTotalNumOfBlock) : nullptr;
        // Summed in 64 bits and capped at INT32_MAX, so many documents cannot overflow the 32-bit
        // result. A negative count adds nothing.
        std::int64_t sum = 0;
        for (VcFile* doc : docs)
            if (count)
                sum += std::max(0, count(doc));
        *result = DvVariant(static_cast<std::int32_t>(std::min<std::int64_t>(sum, INT32_MAX)));
        return true;
    }
    case VD_MEMBER_GET_NAMEOF_BLOCK_FOR_DWG: {
        const std::vector<VcFile*> docs = DwgDocuments(ShownView(x));
        dvp::DvModule module = DwgPlugin(docs);
        auto* name = module ? DV_FIND_ENTRY(module, DWGGetNameOfBlock) : nullptr;
        std::string out;
        for (VcFile* doc : docs) {
            // Zeroed for each document, and strnlen bounds the read, so a name that fills all 512
            // bytes without a terminator is still taken correctly.
            char text[512] = {};
            if (name && name(doc, VgArgLong(args[0]), text, sizeof text) > 0) {
                out.assign(text, strnlen(text, sizeof text));
                break;
            }
        }
        *result = DvVariant(out);
        return true;
    }
    case VD_MEMBER_SEEK_BLOCK_FOR_DWG:
        *result = VgI2(SeekBlock(x, args[0].ToString()));
        return true;
    case VD_MEMBER_END_SEEK_BLOCK_FOR_DWG: {
        VcView* view = ShownView(x);
        const std::vector<VcFile*> docs = DwgDocuments(view);
        dvp::DvModule module = DwgPlugin(docs);
        auto* reset = module ? DV_FIND_ENTRY(module, DWGSetCurBlock) : nullptr;
        short changed = 0;
        for (VcFile* doc : docs)
            if (reset)
                changed = reset(doc, nullptr, 0);
        // Only a document's reset call can make changed nonzero, and a null view yields no
        // documents, so view is valid here.
        if (changed)
            view->Invalidate();
        *result = VgI2(0);
        return true;
    }
    default:
        return false;
    }
}

} // namespace vcx
