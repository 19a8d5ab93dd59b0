// The view's export commands: the mesh formats (RAW, STL, VRML, 3DS), STEP,
// DXF and DWG, DWF and raster images through their plug-ins, IGES and dvm
// through the kernel's writers, and plain text through the document. Each
// asks for the target, checks the name and hands the model to its writer;
// the writers of plug-ins write a temporary file that takes the target's
// place only when they succeeded (VcExportTarget).
#include "dravelin_view/VcView.h"

#include <fcntl.h>
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>

#include "dvpaint/DvPaint.h"
#include "dvplatform/DvMessageBox.h"
#include "dvplatform/DvSafeFile.h"

#include "corvane/VcFile.h"
#include "corvane/VcLibrary.h"
#include "corvane/VcPluginContract.h"
#include "corvane/VgFileType.h"
#include "corvane/VgGVariable.h"
#include "corvane/VgMessage.h"

#include "dravelin_view/VcExportTarget.h"
#include "VcSaveDialog.h"
#include "VcImageExportDlg.h"
#include "VcViewDialogs.h"
#include "dravelin_view/VcViewKit.h"

namespace dravelin::detail {

// Asks whether an existing file may be overwritten; just IDYES counts as consent. The text from
// VgMsg2Char belongs to this function and is freed once the box has closed. A null text still
// asks, with an empty question.
bool ConfirmReplace() {
    char* question = VgMsg2Char(62872);
    const int answer =
        VgAfxMessageBox(question ? question : "", dvp::MB_YESNO | dvp::MB_ICONQUESTION);
    std::free(question);
    return answer == dvp::IDYES;
}

// GetString may give null, for instance when the resource could not be loaded; a std::string must
// not be built from null, so that case becomes an empty string.
std::string ResourceText(unsigned id) {
    VcString s;
    s.LoadStringA(id);
    return s.GetString() ? s.GetString() : "";
}

// Accepts 1 to 255 bytes and shows the message itself, so callers simply return on false. Call it
// after the extension was added: 252 characters plus ".dwg" make 256 and are refused. The limit
// also keeps every accepted path within the 260 bytes of PathBuffer, terminator included.
bool PathLengthOk(const std::string& path) {
    if (!path.empty() && path.size() <= 255)
        return true;
    VgMessageBox(62862u);
    return false;
}

// True when the file can be opened for writing and nobody holds a conflicting lock on it. The file
// is opened without O_CREAT or O_TRUNC, so a missing file gives false and an existing one keeps
// its content.
bool FreeForWriting(const std::string& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return false;
    // The zeroed fields matter: l_start and l_len of 0 cover the whole file, and open file
    // description locks require l_pid to be 0.
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    // F_OFD_GETLK takes no lock. It sets l_type to F_UNLCK when the described write lock could be
    // placed, and otherwise describes a lock in the way. If the query itself fails, for instance
    // on a file system without locks, the file counts as free.
    const bool free = ::fcntl(fd, F_OFD_GETLK, &lock) != 0 || lock.l_type == F_UNLCK;
    ::close(fd);
    return free;
}

// Writes the text through dvp::SafeFile and reports each failure itself, since callers get no
// result.
void WriteWholeFile(const std::string& path, const std::string& text) {
    dvp::SafeFile file(path.c_str());
    std::FILE* out = file.Stream();
    if (!out) {
        // A refusal carries a reason of its own, which is shown in place of the general write
        // error. The copy in `why` gives the message box a writable buffer.
        if (file.Refused()) {
            std::string why = file.Message();
            VgMessageBox(why.data());
        } else {
            VgMessageBox(62706u);
        }
        return;
    }
    // Commit is reached only after every byte went out; a short write skips it, and both failures
    // end in the same message.
    if (std::fwrite(text.data(), 1, text.size(), out) != text.size() || !file.Commit())
        VgMessageBox(62706u);
}

} // namespace dravelin::detail

namespace {

using namespace dravelin::detail;

// The order of the entries is part of the logic. ExportThroughPlugin hands the entry's position,
// counted from 0, to the writer as the version, and takes even positions as DXF and odd ones as
// DWG. The sixth entry, R11 DWG, is version 5. New entries must keep the DXF and DWG pairs and
// match the numbers the plug-in knows.
constexpr char kAcadFilter[] =
    "AutoCAD R13 DXF File(*.dxf)|*.dxf|AutoCAD R13 DWG File(*.dwg)|*.dwg|"
    "AutoCAD R10 DXF File(*.dxf)|*.dxf|AutoCAD R10 DWG File(*.dwg)|*.dwg|"
    "AutoCAD R11 DXF File(*.dxf)|*.dxf|AutoCAD R11 DWG File(*.dwg)|*.dwg|"
    "AutoCAD R14 DXF File(*.dxf)|*.dxf|AutoCAD R14 DWG File(*.dwg)|*.dwg|"
    "AutoCAD 2000 DXF File(*.dxf)|*.dxf|AutoCAD 2000 DWG File(*.dwg)|*.dwg|";
constexpr char kDwfFilter[] = "Drawing Web Format DWF File(*.dwf)|*.dwf|";
constexpr char kDvmFilter[] = "DVM File(*.dvm)|*.dvm|";
constexpr char kTextFilter[] = "Text File(*.txt)|*.txt|";

enum class Writer { Raw, Stl, Vrml, Tds, Acad, Dwf };

// One row ties a menu command to its writer, its library and its file filter. `extension` is null
// for the drawing formats, whose extension is worked out in ExportThroughPlugin, so it may be read
// for mesh rows only.
struct PluginExport {
    unsigned command;
    Writer writer;
    short plugin;
    const char* filter;
    const char* extension; // the mesh formats' forced extension
};

const PluginExport kPluginExports[] = {
    {ID_EXPORT_RAW, Writer::Raw, VD_PLUGIN_TRISPORT, vgSaveRAWType, ".raw"},
    {ID_EXPORT_STL, Writer::Stl, VD_PLUGIN_STEREOPORT, vgSaveSTLType, ".stl"},
    {ID_EXPORT_VRML, Writer::Vrml, VD_PLUGIN_WORLDSCAN, vgSaveVRMLType, ".wrl"},
    {ID_EXPORT_3DS, Writer::Tds, VD_PLUGIN_TRISPORT, vgSave3DSType, ".3ds"},
    {ID_EXPORT_ACAD, Writer::Acad, VD_PLUGIN_ACADPORT, kAcadFilter, nullptr},
    {ID_EXPORT_DWF, Writer::Dwf, VD_PLUGIN_NETSHEET, kDwfFilter, nullptr},
};

// Splits the rows in two: mesh writers need a 3D model and meshed documents, drawing writers a 2D
// model or a CATIA drawing page.
bool IsMesh(Writer w) {
    return w == Writer::Raw || w == Writer::Stl || w == Writer::Vrml || w == Writer::Tds;
}

// Compares without regard to case, so an extension typed as "DXF" is not followed by a second
// ".dxf".
bool SameText(const std::string& a, const char* b) {
    return strcasecmp(a.c_str(), b) == 0;
}

// The chosen path in a buffer of the writers' size.
struct PathBuffer {
    // The array is zeroed before this body runs and the last byte is never written, so the text
    // stays terminated even for a path of 260 characters or more, which would be cut to 259.
    explicit PathBuffer(const std::string& path) {
        std::strncpy(text, path.c_str(), sizeof text - 1);
    }
    char text[260] = {};
};

// Writes through a target beside path: 0 written (and in the target's
// place), -1 when the target was refused or could not take the file (said),
// else the writer's result. No drawing pass reads the model while the
// writer does.
short WriteThrough(VcGL& gl, const VcModel& model, const std::string& path,
                   const std::function<short(char*)>& call) {
    // The order counts: the target must be ready before the drawing thread is stopped, and Commit
    // follows only a result of 0. Callers compare with > 0 for their own message, because -1 has
    // already been explained to the user.
    VcExportTarget target(path, model);
    if (!target.Ready())
        return -1;
    gl.KillDrawThread();
    const short result = call(target.WriterPath());
    if (result != 0)
        return result;
    return target.Commit() ? 0 : -1;
}

} // namespace

// A CATIA document counts as a drawing while page 1 is current. The answer therefore changes with
// the page, and with it which exports are offered. Just the first document is looked at.
bool VcView::IsCatia2D() const {
    const VcFile* doc = FirstDocument(model);
    return doc && doc->fileType == VD_DOC_CATIA && model.curPage == 1;
}

// Gives a document its mesh before a mesh writer walks it. One that is already meshed, or null, is
// left alone, so repeated exports don't mesh again. The result is 1 in all cases.
short VcView::PrepareMeshForExport(VcFile* document) {
    if (!document || document->meshed)
        return 1;
    document->MakeMesh(&gl);
    if (VdTypeIn(document->fileType, {VD_DOC_STL, VD_DOC_RAW, VD_DOC_SMF})) {
        // Facet files are shown shaded, which smooths their sets before they
        // are written.
        gl.KillDrawThread();
        // The drawing itself does the smoothing, so it has to run here and not wait for the next
        // paint. The view stays in mode 3 afterwards, and Invalidate brings the window in line
        // with it.
        gl.renderMode = 3;
        model.Draw(0);
        Invalidate();
    }
    return 1;
}

// Common path of the six plug-in exports: find the row, check the model, ask for a name, settle
// the extension, load the library, look up the entry and write. What can be refused without the
// user's input is refused before the dialog opens, and the target is not touched until the
// writer's entry is known.
void VcView::ExportThroughPlugin(unsigned command) {
    const PluginExport* row = nullptr;
    for (const PluginExport& r : kPluginExports)
        if (r.command == command)
            row = &r;
    if (!row)
        return;
    if (model.restricted) {
        VgMessageBox(62957u);
        return;
    }
    // The menu rules already cover much of this, but the model is checked again because the
    // command itself does not depend on them.
    const bool mesh = IsMesh(row->writer);
    if (mesh && !model.Is3DFile()) {
        VgMessageBox(62705u);
        return;
    }
    if (!mesh && !model.Is2DFile() && !IsCatia2D())
        return;
    // The drawing writers lie in libraries of their own: one that cannot be
    // loaded is named (by the table's message) before a file name is asked.
    if (!mesh && !vgGVariable.library.GetInstance(row->plugin, 0))
        return;
    VcSaveChoice choice;
    if (!VgAskSaveFile(this, row->filter, "", &choice))
        return;
    // The cut leaves room for the terminator in a 260 byte buffer; a name that is still too long
    // is turned away by PathLengthOk below.
    std::string path = choice.path.substr(0, 259);
    // The dialog counts its filters from 1, the writer its versions from 0. Choosing the fourth
    // filter, R10 DWG, gives version 3, which is odd and so takes ".dwg".
    const int version = choice.filterIndex - 1;
    std::string extension;
    bool append = false;
    if (mesh) {
        extension = row->extension;
        append = path.find(extension) == std::string::npos;
    } else if (row->writer == Writer::Acad) {
        extension = version % 2 == 0 ? ".dxf" : ".dwg";
        // The +1 skips the dot, since the dialog gives the extension without one.
        append = !SameText(choice.extension, extension.c_str() + 1);
    } else {
        extension = ".dwf";
        append = !SameText(choice.extension, "dwf");
    }
    if (append) {
        path += extension;
        // With an extension added, the path is no longer the name picked in the dialog, so an
        // existing file of the new name needs a question of its own.
        if (FileExists(path) && !ConfirmReplace())
            return;
    }
    if (!PathLengthOk(path))
        return;
    // For the drawing formats this repeats the earlier load. Only mesh formats add a message here,
    // as a drawing library that fails to load is named by GetInstance.
    dvp::DvModule module = vgGVariable.library.GetInstance(row->plugin, 0);
    if (!module) {
        if (mesh)
            VgMessageBox(61680u);
        return;
    }
    // Meshes every document and returns how many there are, which is the count the RAW, STL and
    // VRML writers expect. Meshing can be slow and can change the display, so it is run only after
    // the writer's entry was found.
    auto documents = [this] {
        int count = 0;
        for (VcFile* doc : Documents(model)) {
            PrepareMeshForExport(doc);
            ++count;
        }
        return count;
    };
    // The writer's call, once its entry is found.
    std::function<short(char*)> call;
    switch (row->writer) {
    case Writer::Raw:
    case Writer::Stl: {
        // The second STL filter picks SaveSTLB, any other SaveSTL. One variable holds all three
        // entries, so SaveRAW, SaveSTL and SaveSTLB must keep the same signature. In the capture
        // below, documents() runs when the lambda is built, so the meshes exist before the writer
        // starts.
        auto* save = row->writer == Writer::Raw ? DV_FIND_ENTRY(module, SaveRAW)
                     : choice.filterIndex == 2  ? DV_FIND_ENTRY(module, SaveSTLB)
                                                : DV_FIND_ENTRY(module, SaveSTL);
        if (save)
            call = [this, save, count = documents()](char* p) { return save(p, count, &model); };
        break;
    }
    case Writer::Vrml: {
        auto* save = choice.filterIndex == 2 ? DV_FIND_ENTRY(module, SaveVRML2)
                                             : DV_FIND_ENTRY(module, SaveVRML1);
        if (save)
            call = [this, save, count = documents()](char* p) { return save(p, count, &model); };
        break;
    }
    case Writer::Tds:
        if (auto* save = DV_FIND_ENTRY(module, Save3DS)) {
            // Save3DS takes no count, so this call is made just for the meshes.
            documents();
            call = [this, save](char* p) { return save(p, &model); };
        }
        break;
    case Writer::Acad:
        if (auto* save = DV_FIND_ENTRY(module, SaveAcad))
            call = [this, save, version](char* p) { return save(p, &model, version); };
        break;
    case Writer::Dwf:
        if (auto* save = DV_FIND_ENTRY(module, SaveAsDWF))
            call = [this, save](char* p) { return save(p, &model); };
        break;
    }
    if (!call) {
        if (mesh)
            VgMessageBox(62707u);
        return;
    }
    const short result = WriteThrough(gl, model, path, call);
    // Results 24 and 10 of the DWF writer get a message of their own first. Both are positive, so
    // the general failure message follows them.
    if (row->writer == Writer::Dwf && result == 24)
        VgMessageBox(62943u);
    else if (row->writer == Writer::Dwf && result == 10)
        VgMessageBox(62709u);
    // A target that could not take the written file has said why.
    if (result > 0)
        VgMessageBox(62706u);
}

// This handler and the five after it differ only in the id, which selects the row of
// kPluginExports; a new plug-in format needs a row, a Writer value and a case in the switch.
void VcView::OnExportRAW() {
    ExportThroughPlugin(ID_EXPORT_RAW);
}
void VcView::OnExportSTL() {
    ExportThroughPlugin(ID_EXPORT_STL);
}
void VcView::OnExportVRML() {
    ExportThroughPlugin(ID_EXPORT_VRML);
}
void VcView::OnExport3DS() {
    ExportThroughPlugin(ID_EXPORT_3DS);
}
void VcView::OnExportAcad() {
    ExportThroughPlugin(ID_EXPORT_ACAD);
}
void VcView::OnExportDWF() {
    ExportThroughPlugin(ID_EXPORT_DWF);
}

// STEP has its own path because its rules differ: an IGES model is refused with a message, while a
// model that is not 3D or is STEP already ends the command silently. Unlike the mesh formats, no
// document is meshed first.
void VcView::OnExportSTEP() {
    if (model.restricted) {
        VgMessageBox(62957u);
        return;
    }
    if (model.fileType == VD_DOC_IGES) {
        VgMessageBox(62832u);
        return;
    }
    if (!model.Is3DFile() || model.fileType == VD_DOC_STEP)
        return;
    VgMessageBox(62886u);
    VcSaveChoice choice;
    if (!VgAskSaveFile(this, vgSaveSTEPType, "", &choice))
        return;
    // The writer's own rule for its extension, applied to the name as typed,
    // so that the writer never has to grow the caller's buffer.
    if (choice.path.find(".stp") == std::string::npos)
        choice.path += ".stp";
    // Checked after the extension was added, so the length is that of the name really written.
    if (!PathLengthOk(choice.path))
        return;
    dvp::DvModule module = vgGVariable.library.GetInstance(VD_PLUGIN_PARTCOURIER, 0);
    // A library that does not load and one without the entry are treated alike, with one message.
    auto* save = module ? DV_FIND_ENTRY(module, SaveSTEP) : nullptr;
    if (!save) {
        VgMessageBox(62707u);
        return;
    }
    // The lambda may capture by reference because WriteThrough calls it before returning. A result
    // of -1 has been reported there, so only positive ones are reported here.
    if (WriteThrough(gl, model, choice.path, [&](char* p) { return save(p, 2, &model); }) > 0)
        VgMessageBox(62706u);
}

// Unlike the plug-in formats, the kernel writes straight to the chosen path with no temporary file
// between. That is why the path goes through VgRefuseDocumentFile first.
void VcView::OnExportDVM() {
    if (model.restricted) {
        VgMessageBox(62957u);
        return;
    }
    VcSaveChoice choice;
    if (!VgAskSaveFile(this, kDvmFilter, "dvm", &choice))
        return;
    if (!PathLengthOk(choice.path) || VgRefuseDocumentFile(model, choice.path))
        return;
    // ExportToDVM takes a writable char pointer, so it gets a buffer of its own and not the
    // string's storage. The drawing thread is stopped before the model is read.
    PathBuffer path(choice.path);
    gl.KillDrawThread();
    if (model.ExportToDVM(path.text) != 0)
        VgMessageBox(62706u);
}

// The counterpart of OnExportSTEP: a STEP model is refused here with the message that an IGES
// model gets there. The file is written directly, as for dvm.
void VcView::OnExportIGES() {
    if (model.restricted) {
        VgMessageBox(62957u);
        return;
    }
    if (model.fileType == VD_DOC_STEP) {
        VgMessageBox(62832u);
        return;
    }
    VcSaveChoice choice;
    if (!VgAskSaveFile(this, vgSaveIGESType, "", &choice))
        return;
    std::string path = choice.path.substr(0, 259);
    // Either spelling is accepted as typed; ".igs" is added only when neither is found.
    if (path.find(".igs") == std::string::npos && path.find(".iges") == std::string::npos) {
        path += ".igs";
        if (FileExists(path) && !ConfirmReplace())
            return;
    }
    if (!PathLengthOk(path) || VgRefuseDocumentFile(model, path))
        return;
    PathBuffer buffer(path);
    gl.KillDrawThread();
    // Apart from VD_LOAD_NO_PLUGIN, a result other than 0 is itself the number of the message to
    // show, so it is passed on unchanged.
    const unsigned short result = model.ExportToIges(buffer.text);
    // A missing Pro/ENGINEER writer is a missing entry, not a message number.
    if (result == VD_LOAD_NO_PLUGIN)
        VgMessageBox(62707u);
    else if (result != 0)
        VgMessageBox(static_cast<unsigned>(result));
}

// Text comes from the first document alone, which reads its source again by path and writes the
// text to the temporary target.
void VcView::OnExportText() {
    VcFile* doc = FirstDocument(model);
    if (!model.IsDocFile() || !doc)
        return;
    VcSaveChoice choice;
    if (!VgAskSaveFile(this, kTextFilter, "", &choice))
        return;
    std::string path = choice.path.substr(0, 259);
    if (path.find(".txt") == std::string::npos) {
        path += ".txt";
        if (FileExists(path) && !ConfirmReplace())
            return;
    }
    if (!PathLengthOk(path))
        return;
    // A local copy keeps the source path valid for the whole call and turns a null path into an
    // empty one.
    const std::string source = doc->path.GetString() ? doc->path.GetString() : "";
    if (WriteThrough(gl, model, path, [&](char* p) { return doc->SaveAsText(source.c_str(), p); }) >
        0)
        VgMessageBox(62706u);
}

// Saves the model as a raster picture. Raster documents are written by the plug-in from their own
// data; everything else is drawn anew by RenderToImageFile. Both routes share the dialog, the
// target and the result code, where 1 means written.
void VcView::OnSaveAsImage() {
    if (!Host().SaveAllowed())
        return;
    VcImageExportDlg dialog(this);
    VcFile* doc = FirstDocument(model);
    const bool image = model.IsImageFile() && doc;
    // The paper is the size the picture has now, in whole millimetres at
    // the dialog's resolution.
    double w = 0, h = 0;
    // A raster document's size is its pixel count; any other model is measured on the screen.
    if (image) {
        w = doc->imageSize[0];
        h = doc->imageSize[1];
    } else {
        // The model box as the view shows it.
        const VcPoint3D lo = gl.view.BOXMIN, hi = gl.view.BOXMAX;
        // The limits start inverted, so the first corner replaces all four.
        double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
        // All eight corners are projected, since in a turned view any of them may be the
        // outermost. The bits of i choose low or high for each axis: i = 5 is binary 101 and gives
        // hi.x, lo.y, hi.z.
        for (int i = 0; i < 8; ++i) {
            VcPoint3D corner((i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z);
            const VcPoint2D d = gl.view.GC2DC(corner);
            x0 = std::min(x0, d.x);
            y0 = std::min(y0, d.y);
            x1 = std::max(x1, d.x);
            y1 = std::max(y1, d.y);
        }
        w = x1 - x0;
        h = y1 - y0;
    }
    // Sizes that are not finite, below 1 or above 20000 pixels leave the dialog's own size in
    // place. At 4 pixels per millimetre a width of 1000 becomes 250; a height of 1 rounds to 0 and
    // is raised to 1.
    if (std::isfinite(w) && std::isfinite(h) && w >= 1 && h >= 1 && w <= 20000 && h <= 20000)
        dialog.SetCustomSize(std::max(1.0, std::round(w / dialog.resolution)),
                             std::max(1.0, std::round(h / dialog.resolution)));
    if (dialog.DoModal(this) != dvp::IDOK)
        return;
    std::string path = dialog.path.substr(0, 259);
    // The dot is looked for after the last slash only, so "/plans.v2/front" still gets an
    // extension in spite of the dot in its folder.
    const size_t slash = path.rfind('/');
    if (path.find('.', slash == std::string::npos ? 0 : slash + 1) == std::string::npos) {
        path += "." + VgImageFormatExtension(dialog.format);
        if (FileExists(path) && !ConfirmReplace())
            return;
    }
    if (!PathLengthOk(path))
        return;
    dvp::DvModule module = vgGVariable.library.GetInstance(VD_PLUGIN_PICTPORT, 0);
    if (!module) {
        VgMessageBox(61680u);
        return;
    }
    VcExportTarget target(path, model);
    if (!target.Ready())
        return;
    short written = 0;
    // The entry is looked up only on this route; RenderToImageFile finds its own and returns 0 if
    // it is missing.
    if (image) {
        auto* save = DV_FIND_ENTRY(module, SaveImageAsImage);
        if (!save) {
            VgMessageBox(62707u);
            return;
        }
        const VS_IMAGE_SAVE record{dialog.width, dialog.height, dialog.resolution, 0};
        gl.KillDrawThread();
        written = save(doc, &record, target.WriterPath(), dialog.format, 0);
    } else {
        // The writer counts tenths of dots per inch; the dialog pixels per
        // millimetre.
        written = RenderToImageFile(target.WriterPath(), dialog.format, dialog.width, dialog.height,
                                    dialog.resolution * 254);
    }
    if (written == -1) // it said why
        return;
    // Here 1 is success, unlike the 0 of WriteThrough. Any other value drops the temporary file,
    // so a half-written picture never takes the target's place.
    if (written != 1) {
        target.Discard();
        VgMessageBox(62706u);
        return;
    }
    if (!target.Commit())
        return;
    // Opened only after Commit, when the finished file stands at `path`.
    if (dialog.openAfterwards)
        Host().OpenDocument(VcString(path.c_str()));
}

// Draws the model into an image in memory and hands its pixels to the plug-in. Returns the
// writer's result, 0 when nothing could be started, or -1 when the 3D drawing failed and the user
// was told. `resolution` is in tenths of dots per inch: 4 pixels per millimetre arrive as 4 * 254
// = 1016, that is 101.6 dpi.
short VcView::RenderToImageFile(const char* path, int format, int width, int height,
                                int resolution) {
    dvp::DvModule module = vgGVariable.library.GetInstance(VD_PLUGIN_PICTPORT, 0);
    auto* save = module ? DV_FIND_ENTRY(module, SaveBMPAsImage) : nullptr;
    if (!save || width < 1 || height < 1)
        return 0;
    dvp::DvImage picture(width, height);
    std::unique_ptr<dvp::DvDC> dc(dvp::DvDC::CreateForImage(&picture));
    if (!dc)
        return 0;
    // The window's own view and context are borrowed from here on, so no drawing thread may still
    // use them. Nothing returns before they are put back; a failure is kept in `problem` until
    // then.
    gl.KillDrawThread();
    const VcWindowControl screen = gl.view;
    const short kind = gl.outputKind;
    gl.savedView = gl.view;
    gl.outputKind = 3;
    gl.imageValid = 0;
    // The shown part of the model, fitted to the picture as printing fits
    // it to a page.
    gl.SetHDC(dc.get());
    gl.ReSize(width, height);
    const char* problem = nullptr;
    // Render modes 3 and 5 of a 3D model go through the printing path, centred on the middle of
    // the picture; the rest uses the normal drawing pass.
    if ((gl.renderMode == 3 || gl.renderMode == 5) && model.Is3DFile()) {
        VcPoint3D centre = gl.view.BOXCENTER;
        gl.view.SetForPrinting(centre, width / 2, height / 2, 1.0, width, height);
        gl.PrintBegin(dc.get());
        if (!gl.Print(dc.get(), 0))
            problem = gl.printProblem ? gl.printProblem : "the 3D picture cannot be drawn";
        gl.PrintEnd();
    } else {
        gl.ZoomFit(1);
        // ZoomFit may leave the drawing to the thread. Without this wait the context would be
        // taken away, and the pixels read, before the picture is complete.
        gl.WaitUntilDrawThread();
    }
    // The window's context goes back before `dc` is destroyed, so gl never holds a dead pointer.
    // The saved view is restored before ReSize, which then works on the screen's sizes again.
    gl.SetHDC(passDC_.get());
    gl.view = screen;
    gl.outputKind = kind;
    gl.ReSize(screen.WIDTH, screen.HEIGHT);
    Invalidate();
    // The context is closed before the pixels of `picture` are read, and it must go before the
    // image it draws on.
    dc.reset();
    if (problem) {
        std::string text = std::string("The image was not written: ") + problem + ".";
        VgMessageBox(text.data());
        return -1;
    }
    // The record only points into `picture`, which lives until this function returns, after the
    // writer is done.
    const VS_BITMAP bitmap{picture.Width(), picture.Height(), picture.BytesPerLine(),
                           picture.Bits()};
    return save(&bitmap, path, format, width, height, resolution);
}

// ---- enabling ----

void VcView::OnUpdateExportMesh(dvui::DvCmdUI& ui) {
    // A CATIA drawing page is left out here and admitted by OnUpdateExportAcad. The same rule also
    // serves the dvm command.
    ui.Enable(linkedCount == 0 && model.Is3DFile() &&
              !VdTypeIn(model.fileType, {VD_DOC_ISO_NC, VD_DOC_HTML, VD_DOC_INVENTOR_DRAWING}) &&
              !IsCatia2D());
}

void VcView::OnUpdateExportSTEP(dvui::DvCmdUI& ui) {
    ui.Enable(linkedCount == 0 && model.Is3DFile() && !model.IsFacetFile() && !IsCatia2D() &&
              !VdTypeIn(model.fileType, {VD_DOC_IGES, VD_DOC_STEP, VD_DOC_ISO_NC, VD_DOC_HTML,
                                         VD_DOC_INVENTOR, VD_DOC_INVENTOR_DRAWING}));
}

void VcView::OnUpdateExportAcad(dvui::DvCmdUI& ui) {
    // Drawing exports need a model of fewer than two files, of a listed drawing type or a CATIA
    // drawing page.
    ui.Enable(
        linkedCount == 0 && model.files.GetSize() < 2 &&
        (VdTypeIn(model.fileType, {VD_DOC_MDL, VD_DOC_DWG, VD_DOC_DXF, VD_DOC_HPGL,
                                   VD_DOC_SOLIDWORKS_DRAWING, VD_DOC_DGN_2D, VD_DOC_IDEAS_ASCII}) ||
         IsCatia2D()));
}

void VcView::OnUpdateExportDWF(dvui::DvCmdUI& ui) {
    OnUpdateExportAcad(ui);
}

void VcView::OnUpdateExportIGES(dvui::DvCmdUI& ui) {
    // Written as a list of exclusions, so a new file type is offered for IGES unless it is added
    // here.
    ui.Enable(linkedCount == 0 && !model.IsDocFile() && !model.IsImageFile() &&
              !VdTypeIn(model.fileType,
                        {VD_DOC_STEP, VD_DOC_DWG, VD_DOC_MDW, VD_DOC_MEDIA, VD_DOC_HTML}));
}

void VcView::OnUpdateExportText(dvui::DvCmdUI& ui) {
    ui.Enable(model.IsDocFile() && model.fileType != VD_DOC_QWL);
}

void VcView::OnUpdateSaveAsImage(dvui::DvCmdUI& ui) {
    ui.Enable(linkedCount == 0 && !VdTypeIn(model.fileType, {VD_DOC_WATERMARK, VD_DOC_MEDIA,
                                                             VD_DOC_PAGES, VD_DOC_HTML}));
}

void VcView::OnUpdateSaveZipPackage(dvui::DvCmdUI& ui) {
    ui.Enable(linkedCount == 0 && model.viewShorts[4] != 1);
}

// Binds each command id to its handler and its enabling rule. The lambdas hold `this`, so they are
// valid only as long as the view.
void VcView::RegisterExportCommands() {
    OnCommand(ID_EXPORT_RAW, [this] { OnExportRAW(); });
    OnCommand(ID_EXPORT_STL, [this] { OnExportSTL(); });
    OnCommand(ID_EXPORT_VRML, [this] { OnExportVRML(); });
    OnCommand(ID_EXPORT_3DS, [this] { OnExport3DS(); });
    OnCommand(ID_EXPORT_DVM, [this] { OnExportDVM(); });
    for (unsigned id : {ID_EXPORT_RAW, ID_EXPORT_STL, ID_EXPORT_VRML, ID_EXPORT_3DS, ID_EXPORT_DVM})
        OnUpdate(id, [this](dvui::DvCmdUI& ui) { OnUpdateExportMesh(ui); });
    OnCommand(ID_EXPORT_STEP, [this] { OnExportSTEP(); });
    OnUpdate(ID_EXPORT_STEP, [this](dvui::DvCmdUI& ui) { OnUpdateExportSTEP(ui); });
    OnCommand(ID_EXPORT_ACAD, [this] { OnExportAcad(); });
    OnUpdate(ID_EXPORT_ACAD, [this](dvui::DvCmdUI& ui) { OnUpdateExportAcad(ui); });
    OnCommand(ID_EXPORT_DWF, [this] { OnExportDWF(); });
    OnUpdate(ID_EXPORT_DWF, [this](dvui::DvCmdUI& ui) { OnUpdateExportDWF(ui); });
    OnCommand(ID_EXPORT_IGES, [this] { OnExportIGES(); });
    OnUpdate(ID_EXPORT_IGES, [this](dvui::DvCmdUI& ui) { OnUpdateExportIGES(ui); });
    OnCommand(ID_EXPORT_TEXT, [this] { OnExportText(); });
    OnUpdate(ID_EXPORT_TEXT, [this](dvui::DvCmdUI& ui) { OnUpdateExportText(ui); });
    OnCommand(ID_SAVE_AS_IMAGE, [this] { OnSaveAsImage(); });
    OnUpdate(ID_SAVE_AS_IMAGE, [this](dvui::DvCmdUI& ui) { OnUpdateSaveAsImage(ui); });
    OnCommand(ID_SAVE_ASSEMBLY_LIST, [this] { OnSaveAssemblyList(); });
    OnUpdate(ID_SAVE_ASSEMBLY_LIST, [this](dvui::DvCmdUI& ui) { OnUpdateSaveAssemblyList(ui); });
}
