#include "corvane/VcModel.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "dvplatform/DvModule.h"

#include "corvane/VcMarkupDB.h"
#include "corvane/VgFileType.h"
#include "corvane/VgGVariable.h"
#include "corvane/VgMessage.h"
#include "corvane/VgUtil.h"
#include "VcGLBridge.h"
#include "VcModelDraw.h"

namespace {

template <typename F> void ForEachFile(const VcList& files, F f) {
    unsigned int* pos = files.GetHeadPosition();
    while (pos)
        f(static_cast<VcFile*>(files.GetNext(pos)));
}

void Tell(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

void Tell(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vector<char> text(512);
    int n = std::vsnprintf(text.data(), text.size(), format, args);
    va_end(args);
    if (n >= static_cast<int>(text.size())) {
        text.resize(static_cast<size_t>(n) + 1);
        va_start(args, format);
        std::vsnprintf(text.data(), text.size(), format, args);
        va_end(args);
    }
    VgMessageBox(text.data());
}

// Entities whose coordinates are not all finite numbers (an overflow in a
// reader, "inf" or "nan" in a file) would make the box, and with it the
// camera, useless: they are left out of the document's box and of drawing
// (VcFile), and the user is told how many.
void LeaveOutNonFinite(VcFile* doc) {
    int count = 0;
    unsigned int* pos = doc->entList ? doc->entList->GetHeadPosition() : nullptr;
    while (pos) {
        auto* e = static_cast<VcEntity*>(doc->entList->GetNext(pos));
        VcMinMax box;
        e->GetMBox(&box);
        count += box.IsFinite() ? 0 : 1;
    }
    if (!doc->mbox.IsFinite())
        doc->GetMBox(nullptr);
    if (!doc->mbox.IsFinite())
        doc->mbox.InitValue();
    const char* name = doc->path.GetString() ? doc->path.GetString() : "the document";
    if (count == 1)
        Tell("1 entity of %s has coordinates that are not finite numbers; it is left out of the "
             "view.",
             name);
    else if (count > 1)
        Tell("%d entities of %s have coordinates that are not finite numbers; they are left out "
             "of the view.",
             count, name);
}

std::string LibraryName(short pluginId) {
    if (pluginId == 0 || pluginId == 2)
        pluginId = 43;
    VcString name = vgGVariable.library.GetInstanceName(pluginId);
    return name.GetString() ? name.GetString() : "";
}

// A load that cannot go on: the user is told why, with the library's name.
short Refuse(short pluginId, const char* path, const char* why) {
    Tell("%s cannot be read by the plug-in library [%s]: %s", path, LibraryName(pluginId).c_str(),
         why);
    return VD_LOAD_NO_PLUGIN;
}

// Calls the module's entry point `name` with the argument types given;
// false when the module has no such entry (the user is told).
template <typename R, typename... A>
bool Call(dvp::DvModule module, short pluginId, const char* name, short& result,
          std::type_identity_t<A>... args) {
    auto entry = reinterpret_cast<R (*)(A...)>(dvp::ModuleSymbol(module, name));
    if (!entry) {
        Tell("The plug-in library [%s] has no entry point %s.", LibraryName(pluginId).c_str(),
             name);
        return false;
    }
    result = static_cast<short>(entry(args...));
    return true;
}

// Plug-ins whose entry takes the common arguments (path, out, context).
const char* CommonEntry(short pluginId) {
    switch (pluginId) {
    case 11:
        return "LoadIGES";
    case 12:
        return "LoadISO";
    case 13:
        return "LoadSTL";
    case 19:
    case 20:
        return "LoadUG";
    case 30:
        return "LoadHPGL";
    case 31:
        return "LoadDWG";
    case 32:
        return "LoadDWF";
    case 38:
        return "LoadMI";
    case 41:
        return "LoadHWP";
    case 56:
        return "LoadVDAFS";
    case 63:
        return "LoadCGM";
    default:
        return nullptr;
    }
}

// The first line of a text file, up to 255 characters; empty when it cannot
// be read.
std::string FirstLine(const char* path) {
    std::string line;
    if (std::FILE* f = std::fopen(path, "r")) {
        char buf[256];
        if (std::fgets(buf, sizeof buf, f))
            line = buf;
        std::fclose(f);
    }
    return line;
}

// The turn of the view for an HP-GL document's rotation in degrees.
double ViewTurn(double angle) {
    if (angle == 90.0 || angle == -270.0)
        return 270.0;
    if (angle == 270.0 || angle == -90.0)
        return 90.0;
    if (angle == -180.0)
        return 180.0;
    return angle;
}

bool IsShadedKind(VcFile* doc) {
    short kind = VgGetDimByFileType(doc);
    short type = doc->fileType;
    return (kind == 4 || kind == 5) && type != 44 && type != 93 && type != 4;
}

} // namespace

VcModel::VcModel() : markup(new VcMarkupDB) {}

VcModel::~VcModel() {
    VgModelGone(*this);
    if (compareMode == 0)
        RemoveAllFile();
    files.RemoveAll();
    vgl::DeleteSavedViews(views);
    views.RemoveAll();
    delete markup;
}

short VcModel::RemoveAllFile() {
    VgCloseDrawThread(*this);
    vgl::StopDraw(gl);
    vgl::DeleteAllMarkup(*this);
    ForEachFile(files, [](VcFile* doc) { delete doc; });
    files.RemoveAll();
    mbox.InitValue();
    vgl::ReleaseAfterEmpty(*this);
    compareMode = 0;
    pageCount = 1;
    curPage = 1;
    return 0;
}

short VcModel::LoadFile(VcString& pathText, short type, short pluginId, VcFile** out,
                        unsigned char* added, short usePS) {
    VcFile* ownOut = nullptr;
    unsigned char ownAdded = 0;
    if (!out)
        out = &ownOut;
    if (!added)
        added = &ownAdded;

    const char* given = pathText.GetString() ? pathText.GetString() : "";
    if (pathText.GetLength() > VD_MAX_LOAD_PATH) {
        Tell("The path is longer than %u characters and cannot be opened: %s", VD_MAX_LOAD_PATH,
             given);
        return 1;
    }
    char path[VD_MAX_LOAD_PATH + 1];
    std::snprintf(path, sizeof path, "%s", given);

    dvp::DvModule module = vgGVariable.library.GetInstance(pluginId, 0);
    if (!module)
        return VD_LOAD_NO_PLUGIN;
    vgGVariable.nextEntityId = 1;

    const int before = files.GetSize();
    short result = 0;
    bool found = true;
    void* window = hWnd;
    int restrictedFlag = restricted;
    if (const char* entry = CommonEntry(pluginId)) {
        found = Call<short, char*, VcFile**, VcGL*>(module, pluginId, entry, result, path, out, gl);
    } else {
        switch (pluginId) {
        case 10:
            found = Call<short, const char*, VcFile**, VcGL*>(module, pluginId, "LoadACIS", result,
                                                              path, out, gl);
            break;
        case 14:
            found = Call<short, char*, VcModel*, VcFile**, VcGL*>(module, pluginId, "LoadCATIA",
                                                                  result, path, this, out, gl);
            if (files.GetSize() != before)
                *added = 1;
            break;
        case 15:
            found = Call<short, const char*, VcFile**, VcGL*>(module, pluginId, "LoadSTEP", result,
                                                              path, out, gl);
            break;
        case 16:
            found = Call<short, const char*, VcFile**>(module, pluginId, "LoadSdWork", result, path,
                                                       out);
            break;
        case 21:
            found = Call<short, char*, VcModel*, VcGL*>(module, pluginId, "LoadDVMFile", result,
                                                        path, this, gl);
            if (found)
                *added = 1;
            break;
        case 33:
        case 34: {
            VcString again(path);
            short detected = 0;
            VgGetFileType(again, &detected, 0);
            if (detected == 33)
                found =
                    Call<short, char*, VcFile**>(module, pluginId, "LoadMDL", result, path, out);
            else if (detected == 34)
                found = Call<short, char*, VcFile**, VcGL*, int>(module, pluginId, "LoadMDW",
                                                                 result, path, out, gl, 1);
            else
                return 0;
            break;
        }
        case 35:
            found = Call<short, const char*, VcFile**, VcGL*>(module, pluginId, "LoadDGN", result,
                                                              path, out, gl);
            break;
        case 37:
            found = Call<short, char*, VcFile**>(module, pluginId, "LoadGBR", result, path, out);
            break;
        case 40:
            found = Call<short, char*, VcFile**, VcGL*, void*, int>(
                module, pluginId, "LoadWMK", result, path, out, gl, window, restrictedFlag);
            break;
        case 42:
            found = Call<short, char*, VcFile**, VcGL*, void*, dvp::DvModule>(
                module, pluginId, "LoadQwl", result, path, out, gl, window, module);
            break;
        case 50:
            found = Call<short, char*, VcFile**, VcGL*>(module, pluginId, "LoadIMAGE", result, path,
                                                        out, nullptr);
            break;
        case 51:
            found = Call<short, void*, VcFile**, char*, dvp::DvModule, VcGL*>(
                module, pluginId, "LoadAVI", result, window, out, path, module, gl);
            break;
        case 54:
            found = Call<int, const char*, VcFile**, VcGL*>(module, pluginId, "LoadVRML", result,
                                                            path, out, gl);
            break;
        case 55:
            if (!std::strstr(path, ".raw") && !std::strstr(path, ".obj") &&
                !std::strstr(path, ".smf") && !std::strstr(path, ".3ds") &&
                !std::strstr(path, ".3DS"))
                return Refuse(pluginId, path,
                              "its extension is not one of .raw, .obj, .smf, .3ds.");
            found = Call<short, char*, VcFile**, VcGL*>(module, pluginId, "LoadRAW", result, path,
                                                        out, gl);
            break;
        case 57: {
            std::string first = FirstLine(path);
            if (first.find("ASSEMBLY") != std::string::npos ||
                first.find("assembly") != std::string::npos) {
                found = Call<int, char*, VcModel*, VcFile**, VcGL*>(
                    module, pluginId, "LoadPROEAssem", result, path, this, out, gl);
                if (found)
                    *added = 1;
            } else if (first.find("PART") != std::string::npos ||
                       first.find("part") != std::string::npos) {
                found = Call<int, char*, VcModel*, VcFile**, VcGL*>(module, pluginId, "LoadPROE",
                                                                    result, path, this, out, gl);
            } else {
                return Refuse(pluginId, path, "it is neither a part nor an assembly.");
            }
            break;
        }
        case 58: {
            std::vector<char> name(std::strlen(path) + 1, 0);
            std::vector<char> base(name.size(), 0);
            VgGetFileName(path, name.data());
            VgGetFileNameExceptExtension(name.data(), base.data());
            std::string converted = std::string(vgGVariable.tempDirectory) + base.data() + ".hwp";
            if (converted.size() > VD_MAX_LOAD_PATH) {
                Tell("The path is longer than %u characters and cannot be opened: %s",
                     VD_MAX_LOAD_PATH, converted.c_str());
                return 1;
            }
            short ignored = 0;
            if (!Call<short, const char*, const char*, int>(module, pluginId, "HWPML2HWP", ignored,
                                                            path, converted.c_str(), 1))
                return VD_LOAD_NO_PLUGIN;
            VgAddOwnTemporaryFile(converted.c_str());
            dvp::DvModule hwp = vgGVariable.library.GetInstance(41, 0);
            if (!hwp)
                return VD_LOAD_NO_PLUGIN;
            char convertedPath[VD_MAX_LOAD_PATH + 1];
            std::snprintf(convertedPath, sizeof convertedPath, "%s", converted.c_str());
            found = Call<short, char*, VcFile**, VcGL*>(hwp, 41, "LoadHWP", result, convertedPath,
                                                        out, gl);
            if (found && *out) {
                (*out)->path = pathText;
                (*out)->tempPath = converted.c_str();
                (*out)->deleteTempFile = 1;
            }
            break;
        }
        case 59:
            found = Call<short, void*, VcFile**, const char*, dvp::DvModule>(
                module, pluginId, "LoadHTML", result, window, out, path, module);
            break;
        case 61:
            found = Call<int, char*, VcFile**, VcGL*>(module, pluginId, "LoadInventor", result,
                                                      path, out, gl);
            break;
        case 62:
            found = Call<short, const char*, VcFile**, VcGL*, int>(module, pluginId, "LoadIDEAS",
                                                                   result, path, out, gl, type);
            break;
        case 64:
            found = Call<int, const char*, VcFile**, VcGL*, int>(module, pluginId, "LoadIDEAS3D",
                                                                 result, path, out, gl, type);
            break;
        default:
            if (pluginId == 60 && usePS)
                found = Call<short, char*, VcFile**, VcGL*, void*, int>(
                    module, pluginId, "LoadPS", result, path, out, gl, window, 0);
            else
                found = Call<short, char*, VcFile**, VcGL*, void*, int>(
                    module, pluginId, "LoadDOC", result, path, out, gl, window, restrictedFlag);
            break;
        }
    }
    if (!found)
        return VD_LOAD_NO_PLUGIN;

    if (DropFailed(out, result))
        return result;
    VcFile* doc = *out;
    if (vgGVariable.render3D && gl && ((doc && IsShadedKind(doc)) || *added == 1))
        vgl::SetShaded(gl);
    if (doc) {
        doc->deletePathFile = restricted ? 1 : 0;
        // An entry that appended its documents itself may hand one back as
        // well; one the model does not hold yet is appended like any other.
        if (*added == 0 || !files.Find(doc))
            AppendDocument(doc, true);
    }
    FinishLoad();
    return 0;
}

short VcModel::LoadFile(void* data, unsigned int size, char* name, short, short pluginId,
                        VcFile** out, short) {
    VcFile* ownOut = nullptr;
    if (!out)
        out = &ownOut;
    dvp::DvModule module = vgGVariable.library.GetInstance(pluginId, 0);
    if (!module)
        return VD_LOAD_NO_PLUGIN;
    vgGVariable.nextEntityId = 1;

    short result = 0;
    bool found;
    void* window = hWnd;
    switch (pluginId) {
    case 40:
        found = Call<short, void*, unsigned, char*, VcFile**, VcGL*, void*, int>(
            module, pluginId, "LoadWMKMem", result, data, size, name, out, gl, window, 0);
        break;
    case 41:
        found = Call<short, void*, unsigned, char*, VcFile**, VcGL*>(
            module, pluginId, "LoadHWPMem", result, data, size, name, out, gl);
        break;
    case 50:
        found = Call<short, void*, unsigned, char*, VcFile**, VcGL*>(
            module, pluginId, "LoadIMAGEMem", result, data, size, name, out, nullptr);
        break;
    default:
        found = Call<short, void*, unsigned, char*, VcFile**, VcGL*, void*, int>(
            module, pluginId, "LoadDOCMem", result, data, size, name, out, gl, window, restricted);
        break;
    }
    if (!found)
        return VD_LOAD_NO_PLUGIN;

    if (DropFailed(out, result))
        return result;
    VcFile* doc = *out;
    if (doc && !files.Find(doc)) {
        AppendDocument(doc, false);
        doc->deletePathFile = restricted ? 1 : 0;
    }
    FinishLoad();
    return 0;
}

bool VcModel::DropFailed(VcFile** out, short result) {
    if (result == 0)
        return false;
    // A failed load leaves the model as it was: a document handed back with
    // the failure is not the model's, so it must not outlive the call.
    if (*out && !files.Find(*out))
        delete *out;
    *out = nullptr;
    return true;
}

void VcModel::AppendDocument(VcFile* doc, bool rotate) {
    if (doc->transparent == 2)
        doc->transparent = 0;
    LeaveOutNonFinite(doc);
    files.AddTail(doc);
    mbox.AddToMinMax(&doc->mbox);
    const bool only = files.GetSize() == 1;
    if (only) {
        fileType = doc->fileType;
        dimKind = VgGetDimByFileType(doc);
    }
    if (doc->pageCount > 0 && static_cast<uint32_t>(doc->pageCount) > pageCount)
        pageCount = static_cast<uint32_t>(doc->pageCount);
    if (only && doc->curPage > 0)
        curPage = static_cast<uint32_t>(doc->curPage);
    if (gl) {
        short displayType = 1;
        short shadeFlag = 1;
        unsigned int* pos = files.GetHeadPosition();
        while (pos) {
            auto* f = static_cast<VcFile*>(files.GetNext(pos));
            if (f->viewFlag == 0)
                shadeFlag = 0;
            if (f->displayKind == 2) {
                displayType = 2;
                break;
            }
        }
        vgl::SetUpView(gl, mbox, displayType, shadeFlag);
        if (rotate && doc->fileType == 19 && std::fabs(doc->rotation) > 0.5)
            vgl::Rotate(gl, ViewTurn(doc->rotation));
    }
    doc->id = nextFileId++;
}

void VcModel::FinishLoad() {
    // Entries that append their documents themselves grow the model's box
    // directly: a coordinate that is not finite must not reach the camera.
    if (!mbox.IsFinite()) {
        Tell("Entities of the model have coordinates that are not finite numbers; they are left "
             "out of the view.");
        SetMBox();
        vgl::InitView(gl, mbox);
    }
    if (!gl)
        return;
    bool office = IsDocFile() != 0;
    uint32_t back = !office && fileType != 66 && fileType != 80 ? vgGVariable.backColor : 0xC0C0C0;
    vgl::FinishLoad(gl, office, back);
}

short VcModel::SetMBox() {
    mbox.InitValue();
    ForEachFile(files, [&](VcFile* doc) {
        if (doc->shown != 1)
            return;
        if (doc->fileType < 8 || doc->fileType > 13)
            doc->SetMBox();
        VcMinMax box;
        doc->GetMBox(&box);
        if (box.IsFinite())
            mbox.AddToMinMax(&box);
    });
    vgl::AddMarkupBox(*this, 1, mbox);
    return 0;
}

short VcModel::GetMBox(VcMinMax* box) {
    if (vgl::TakeBoxDirty(gl))
        SetMBox();
    VcMinMax all;
    if (box)
        all = *box;
    ForEachFile(files, [&](VcFile* doc) {
        if (doc->shown == 0)
            return;
        VcMinMax b;
        doc->GetMBox(&b);
        if (b.IsFinite())
            all.AddToMinMax(&b);
    });
    vgl::AddMarkupBox(*this, curPage, all);
    if (all.min.x <= all.max.x && all.min.y <= all.max.y) {
        mbox = all;
    } else if (!vgl::ViewBox(gl, &mbox)) {
        mbox.min.Set(0.0, 0.0, 0.0);
        mbox.max.Set(100.0, 100.0, 0.0);
    }
    if (box)
        *box = mbox;
    return 0;
}

short VcModel::Transform(VcTMat& m) {
    ForEachFile(files, [&](VcFile* doc) {
        doc->Transform(m);
        doc->SetMBox();
    });
    return 0;
}

short VcModel::Move() {
    return 0;
}

short VcModel::IsDocFile() const {
    return dimKind == 3 && fileType != 66;
}
short VcModel::Is3DFile() const {
    return dimKind == 4 || dimKind == 5;
}
short VcModel::IsFacetFile() const {
    return dimKind == 5;
}
short VcModel::IsImageFile() const {
    return dimKind == 2;
}
short VcModel::Is2DFile() const {
    return dimKind == 1;
}

short VcModel::IsOLE() const {
    if (fileType != 66 || files.GetSize() != 1)
        return 0;
    auto* doc = static_cast<VcFile*>(files.GetHead());
    const char* kind = doc->kindText.GetString();
    if (!kind)
        return 0;
    for (const char* word : {"Acrobat", "MS Word", "MS Excel", "MS PowerPoint", "RTF"})
        if (std::strstr(kind, word))
            return 1;
    return 0;
}

short VcModel::IsUGFile(char* file) const {
    if (!file)
        return 0;
    std::FILE* f = std::fopen(file, "rb");
    if (!f)
        return 0;
    char head[6] = {};
    size_t n = std::fread(head, 1, sizeof head, f);
    std::fclose(f);
    return n == sizeof head && std::memcmp(head + 2, "UGII", 4) == 0 ? 1 : 0;
}

short VcModel::SetPage(unsigned int page) {
    vgl::StopDraw(gl);
    if (page == curPage || page == 0 || page > pageCount || files.IsEmpty())
        return 1;
    short result = 1;
    ForEachFile(files, [&](VcFile* doc) {
        if (doc->SetPage(static_cast<int>(page)) == 0) {
            curPage = page;
            result = 0;
        }
    });
    if (fileType == 60 && pageCount >= 2) {
        ForEachFile(files, [&](VcFile* doc) {
            VcMinMax box;
            if (doc->pageBoxKind != VD_PAGEBOX_PER_PAGE ||
                doc->GetPageMBox(static_cast<int>(curPage), &box) != 0)
                return;
            mbox = box;
            doc->mbox = box;
            vgl::InitView(gl, box);
        });
    }
    return result;
}

short VcModel::GetSheetName(int sheet, char* name) {
    short result = 1;
    ForEachFile(files, [&](VcFile* doc) {
        if (doc->GetSheetName(sheet, name) == 0)
            result = 0;
    });
    return result;
}

short VcModel::MakeMesh() {
    if (!((dimKind == 4 && fileType != 44) || dimKind == 5))
        return 0;
    ForEachFile(files, [&](VcFile* doc) {
        if (doc->fileType == 89)
            doc->meshed = 1;
        else
            doc->MakeMesh(gl);
    });
    return 0;
}

short VcModel::MakeAproxPoly() {
    double tolerance = vgl::DrawTolerance(gl);
    ForEachFile(files, [&](VcFile* doc) { doc->MakeAproxPoly(tolerance); });
    return 0;
}

short VcModel::RegenView() {
    if (vgl::RenderMode(gl) == 1)
        return MakeAproxPoly();
    ForEachFile(files, [](VcFile* doc) { doc->meshed = 0; });
    return MakeMesh();
}

short VgCompare_Entity(VcFile** a, VcFile** b) {
    if (!a || !b || !*a || !*b)
        return 0;
    const uint32_t blue = 0xFF0000;
    const uint32_t red = 0x0000FF;
    const uint32_t yellow = 0x00FFFF;
    VcList* theirs = (*b)->entList;
    VcList* ours = (*a)->entList;
    if (!theirs || !ours)
        return 0;
    auto forShown = [](VcList* list, auto f) {
        unsigned int* pos = list->GetHeadPosition();
        while (pos) {
            auto* e = static_cast<VcEntity*>(list->GetNext(pos));
            if (e->visible == 1 && !f(e))
                return;
        }
    };
    forShown(theirs, [&](VcEntity* f) {
        f->SetColor(blue);
        return true;
    });
    forShown(ours, [&](VcEntity* e) {
        e->SetColor(red);
        forShown(theirs, [&](VcEntity* f) {
            if (f->entType == 336) {
                if (f->IsSame(e, nullptr, 1e-7, 0) == 0) {
                    e->SetColor(yellow);
                    f->SetColor(yellow);
                }
                return true;
            }
            if (f->attrib.color != yellow && f->IsSame(e, nullptr, 1e-7, 0) == 0) {
                e->SetColor(yellow);
                f->SetColor(yellow);
                return false;
            }
            return true;
        });
        return true;
    });
    return 0;
}
