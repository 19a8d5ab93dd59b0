// The dispatch members for exports and images, markup layers, files and users, DWG and DGN queries
// and the relay: the area's hook, and the bodies of the export, picture and scanning members.
#include <strings.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <functional>

#include "corvane/VcListWalk.h"
#include "corvane/VcFile.h"
#include "corvane/VcLibrary.h"
#include "corvane/VcPluginContract.h"
#include "corvane/VgDxfWriter.h"
#include "corvane/VgGVariable.h"
#include "corvane/VgMessage.h"
#include "dvplatform/DvMessageBox.h"

#include "dravelin_control/DravelinX.h"
#include "VcControlFrame.h"
#include "VcExportMembers.h"
#include "dravelin_view/VcExportTarget.h"
#include "dravelin_docframe/VcScan.h"
#include "dravelin_view/VcViewKit.h"

namespace vcx {

VcView* ShownView(const DravelinX& x) {
    VcControlFrame* frame = x.CurrentFrame();
    return frame ? frame->view : nullptr;
}

VcFile* FirstDocument(VcView* view) {
    return view ? static_cast<VcFile*>(view->model.files.GetHead()) : nullptr;
}

} // namespace vcx

bool DravelinX::CallExportAndMarkup(const VcDispatchMember& member, unsigned kind,
                                    std::vector<DvVariant>& args, DvVariant* result) {
    if (!(kind & DV_DISPATCH_METHOD))
        return false;
    return vcx::CallExportMember(*this, member.dispid, args, result) ||
           vcx::CallMarkupMember(*this, member.dispid, args, result) ||
           vcx::CallDwgMember(*this, member.dispid, args, result) ||
           vcx::CallRelayMember(*this, member.dispid, args, result);
}

// ---- the exports ----

namespace fs = std::filesystem;

namespace vcx {

namespace {

void Say(const std::string& text) {
    std::string copy = text;
    VgMessageBox(copy.data());
}

bool Exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

} // namespace

bool Approved(DravelinX& x, const std::string& path) {
    // The one list of folders the host approved, as for the file members.
    if (x.filesAndPrint.IsApproved(path))
        return true;
    Say("The file " + path + " is not in a folder the host lets this page write to.");
    return false;
}

bool MayWrite(DravelinX& x, const std::string& path) {
    return Approved(x, path) && (!Exists(path) || dravelin::detail::ConfirmReplace());
}

namespace {

bool Protected(DravelinX& x, VcView* view) {
    VcControlFrame* frame = x.CurrentFrame();
    if ((frame && frame->protectionLevel != 0) || (view && view->model.restricted)) {
        VgMessageBox(62957u);
        return true;
    }
    return false;
}

// The results of one export member for each way it ends.
struct ExportResults {
    short declined;   // overwrite declined, or the target refused
    short pathLength; // the path is empty or too long
    short missing;    // plug-in or entry missing; -1: the message number
    short failed;     // the writer failed; -1: the writer's result
    short success;
    short refused; // protected, or a folder the host did not approve
};

enum class Format { Tds, Vrml, Stl, Iges, Dvm, Dwf };

struct ExportRow {
    int dispid;
    Format format;
    const char* extension;
    short plugin;
    ExportResults results;
};

constexpr short kMsgPluginMissing = static_cast<short>(61680u);
constexpr short kMsgEntryMissing = static_cast<short>(62707u);
constexpr short kMsgWriteFailed = static_cast<short>(62706u);
constexpr short kMsgPathLength = static_cast<short>(62862u);

const ExportRow kExports[] = {
    {VD_MEMBER_SAVE_AS_3DS,
     Format::Tds,
     ".3ds",
     VD_PLUGIN_TRISPORT,
     {0, kMsgPathLength, -1, kMsgWriteFailed, 0, 1}},
    {VD_MEMBER_SAVE_AS_VRML, Format::Vrml, ".wrl", VD_PLUGIN_WORLDSCAN, {0, 1, 1, 1, 0, 1}},
    {VD_MEMBER_SAVE_AS_STL,
     Format::Stl,
     ".stl",
     VD_PLUGIN_STEREOPORT,
     {0, kMsgPathLength, -1, -1, 0, 1}},
    {VD_MEMBER_SAVE_AS_IGES, Format::Iges, ".igs", 0, {1, 1, 1, -1, 0, 1}},
    {VD_MEMBER_SAVE_AS_DVM, Format::Dvm, ".dvm", 0, {0, 1, 0, 0, 1, 0}},
    {VD_MEMBER_SAVE_AS_DWF,
     Format::Dwf,
     ".dwf",
     VD_PLUGIN_NETSHEET,
     {0, kMsgPathLength, -1, kMsgWriteFailed, 0, 1}},
};

short Export(DravelinX& x, const ExportRow& row, std::vector<DvVariant>& args) {
    const ExportResults& r = row.results;
    VcView* view = ShownView(x);
    const short variant = args.size() > 1 ? VgArgShort(args[1]) : 0;
    // Nothing to write is no success.
    if (!view || view->model.files.IsEmpty())
        return row.format == Format::Dwf ? 3 : r.refused;
    if ((row.format == Format::Stl || row.format == Format::Vrml) && variant != 1 && variant != 2)
        return 1;
    if (row.format == Format::Iges && view->model.fileType == VD_DOC_STEP) {
        VgMessageBox(62832u);
        return 1;
    }
    if (Protected(x, view))
        return r.refused;
    // 1. the extension; 2. the length
    std::string path = args[0].ToString();
    const bool typed = !path.empty();
    if (path.find(row.extension) == std::string::npos &&
        (row.format != Format::Iges || path.find(".iges") == std::string::npos))
        path += row.extension;
    if (!typed || path.size() > 255) {
        VgMessageBox(62862u);
        return r.pathLength;
    }
    if (!Approved(x, path) || VgRefuseDocumentFile(view->model, path))
        return r.refused;
    // Any file already there is replaced only when the user says so.
    if (Exists(path) && !dravelin::detail::ConfirmReplace())
        return r.declined;
    VcModel& model = view->model;
    // 3. the plug-in's entry
    std::function<short(char*)> call;
    if (row.plugin != 0) {
        dvp::DvModule module = vgGVariable.library.GetInstance(row.plugin, 0);
        if (!module) {
            VgMessageBox(61680u);
            return r.missing == -1 ? kMsgPluginMissing : r.missing;
        }
        int count = 0;
        // 4. every document meshed
        auto mesh = [&] {
            VgForEach<VcFile>(model.files, [&](VcFile* doc) {
                view->PrepareMeshForExport(doc);
                ++count;
            });
        };
        switch (row.format) {
        case Format::Tds:
            if (auto* save = DV_FIND_ENTRY(module, Save3DS))
                call = [&model, save](char* p) { return save(p, &model); };
            break;
        case Format::Dwf:
            if (auto* save = DV_FIND_ENTRY(module, SaveAsDWF))
                call = [&model, save](char* p) { return save(p, &model); };
            break;
        case Format::Stl:
            if (auto* save =
                    variant == 2 ? DV_FIND_ENTRY(module, SaveSTLB) : DV_FIND_ENTRY(module, SaveSTL))
                call = [&model, save, &count](char* p) { return save(p, count, &model); };
            break;
        case Format::Vrml:
            if (auto* save = variant == 2 ? DV_FIND_ENTRY(module, SaveVRML2)
                                          : DV_FIND_ENTRY(module, SaveVRML1))
                call = [&model, save, &count](char* p) { return save(p, count, &model); };
            break;
        default:
            break;
        }
        if (!call) {
            VgMessageBox(62707u);
            return r.missing == -1 ? kMsgEntryMissing : r.missing;
        }
        if (row.format != Format::Dwf)
            mesh();
        // 5. the writer, into a file that takes the target's place only
        // once it was written whole
        VcExportTarget target(path, model);
        if (!target.Ready())
            return r.refused;
        view->gl.KillDrawThread();
        const short written = call(target.WriterPath());
        if (written == 0 && target.Commit())
            return r.success;
        if (written != 0)
            VgMessageBox(62706u);
        return r.failed == -1 ? (written != 0 ? written : kMsgWriteFailed) : r.failed;
    }
    std::vector<char> buffer(path.begin(), path.end());
    buffer.resize(path.size() + 8, '\0');
    view->gl.KillDrawThread();
    if (row.format == Format::Iges) {
        const unsigned short result = model.ExportToIges(buffer.data());
        if (result == VD_LOAD_NO_PLUGIN)
            VgMessageBox(62707u);
        else if (result != 0)
            VgMessageBox(static_cast<unsigned>(result));
        return result == 0 ? r.success : static_cast<short>(result);
    }
    if (model.ExportToDVM(buffer.data()) != 0) {
        VgMessageBox(62706u);
        return r.failed;
    }
    return r.success;
}

// The picture of the view at that size written by the raster plug-in.
short WriteImage(DravelinX& x, VcView* view, const std::string& path, int format, int width,
                 int height, int resolution) {
    // A view without documents has nothing to picture.
    if (view->model.files.IsEmpty())
        return 0;
    if (Protected(x, view) || !MayWrite(x, path) || VgRefuseDocumentFile(view->model, path))
        return 0;
    dvp::DvModule module = vgGVariable.library.GetInstance(VD_PLUGIN_PICTPORT, 0);
    if (!module) {
        VgMessageBox(61680u);
        return 0;
    }
    if (!DV_FIND_ENTRY(module, SaveBMPAsImage)) {
        VgMessageBox(62707u);
        return 0;
    }
    VcExportTarget target(path, view->model);
    if (!target.Ready())
        return 0;
    if (view->RenderToImageFile(target.WriterPath(), format, width, height, resolution) <= 0)
        return 0;
    return target.Commit() ? 1 : 0;
}

// The scan commands' host: the current frame, a file opened in the
// control, the failure as error 110.
class ControlScan : public VcScanHost {
public:
    explicit ControlScan(DravelinX& x) : x_(x) {}
    dvui::DvWnd* ScanParent() override { return x_.CurrentFrame(); }
    VcFile* OpenScanned(const std::string& path) override {
        VcControlFrame* opened = nullptr;
        if (x_.OpenFile(VcString(path.c_str()), 1, &opened, 0, 0) != 0)
            return nullptr;
        return FirstDocument(opened ? opened->view : nullptr);
    }
    bool MayReplace(const std::string&) override { return dravelin::detail::ConfirmReplace(); }
    void OnePageFailed() override { VgShowErrorMessage(110, 1); }
    void EntryMissing() override { OnePageFailed(); }

private:
    DravelinX& x_;
};

} // namespace

bool CallExportMember(DravelinX& x, int dispid, std::vector<DvVariant>& args, DvVariant* result) {
    for (const ExportRow& row : kExports)
        if (row.dispid == dispid) {
            *result = VgI2(Export(x, row, args));
            return true;
        }
    VcView* view = ShownView(x);
    auto command = [&](unsigned id) {
        if (view && view->IsCreated())
            view->SendCommand(id);
    };
    switch (dispid) {
    case VD_MEMBER_SAVE_TO_IMAGE: { // format, width, height, resolution, options, path
        if (!view) {
            *result = VgI2(0);
            return true;
        }
        const std::string path = args[5].ToString();
        // Pixels per inch, as SnapToImage takes them.
        const int ppi = VgArgLong(args[3]) > 0 ? VgArgLong(args[3]) : 96;
        if (WriteImage(x, view, path, VgArgLong(args[0]), VgArgLong(args[1]), VgArgLong(args[2]),
                       ppi * 10) != 1) {
            *result = VgI2(0);
            return true;
        }
        // Written is done: the picture is then shown in a frame of its own.
        // A kind the viewer does not read back (TGA, PCX) stays written, and
        // its open says why it is not shown.
        x.OpenFile(VcString(path.c_str()), 1, nullptr, 0, 0);
        *result = VgI2(1);
        return true;
    }
    case VD_MEMBER_SNAP_TO_IMAGE: { // resolution, colour bits, format, path
        const dvui::DvRect client = view ? view->GetClientRect() : dvui::DvRect{};
        if (!view || client.Width() <= 0 || client.Height() <= 0) {
            *result = VgI2(0);
            return true;
        }
        // Pixels per inch as the member takes them; the writer counts tenths.
        // The screen's 96 when none is given.
        const int ppi = VgArgLong(args[0]) > 0 ? VgArgLong(args[0]) : 96;
        *result = VgI2(WriteImage(x, view, args[3].ToString(), VgArgLong(args[2]), client.Width(),
                                  client.Height(), ppi * 10));
        return true;
    }
    case VD_MEMBER_SAVE_SECTION_2_DXF: {
        if (!view || view->model.sectionShown == 0) {
            *result = VgI2(3);
            return true;
        }
        const short kind = VgArgShort(args[0]);
        if (kind != 2 && kind != 3) {
            *result = VgI2(2);
            return true;
        }
        std::string path = args[1].ToString();
        if (Protected(x, view) || !MayWrite(x, path) || VgRefuseDocumentFile(view->model, path)) {
            *result = VgI2(1);
            return true;
        }
        view->gl.KillDrawThread();
        *result =
            VgI2(kind == 2 ? VgSectionSave2DXF2D(path.data(), &view->model, view->gl.sectionPlane)
                           : VgSectionSave2DXF(path.data(), &view->model));
        return true;
    }
    case VD_MEMBER_SCAN_SELECT_SOURCE:
        VgScanSelectSource(x.CurrentFrame());
        return true;
    case VD_MEMBER_SCAN_ACQUIRE: {
        ControlScan scan(x);
        VgScanAcquire(scan);
        return true;
    }
    case VD_MEMBER_IMAGE_INVERT:
        command(ID_IMAGE_INVERT);
        *result = VgI2(1);
        return true;
    case VD_MEMBER_ON_IP_ROTATE:
        command(ID_IMAGE_ROTATE);
        return true;
    case VD_MEMBER_ON_IP_ADJUST:
        command(ID_IMAGE_ADJUST);
        return true;
    case VD_MEMBER_ON_IP_NOISE:
        command(ID_IMAGE_MEDIAN);
        return true;
    case VD_MEMBER_ON_IP_SAVE:
        *result = VgI2(view ? view->SaveImageChanges() : 0);
        return true;
    case VD_MEMBER_ON_IP_ANTI_ALIAS:
        command(ID_IMAGE_ANTI_ALIAS);
        return true;
    case VD_MEMBER_ON_IP_UNDO:
        command(ID_IMAGE_UNDO);
        return true;
    case VD_MEMBER_ON_IP_REDO:
        command(ID_IMAGE_REDO);
        return true;
    default:
        return false;
    }
}

} // namespace vcx
