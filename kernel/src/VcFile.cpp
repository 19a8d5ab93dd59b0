/*
 * Holds one document's entities and answers for its box, drawing, picking, sections, meshing,
 * property text and export. The entity list made at construction is the source; the section
 * methods cut it into further lists, and a mode number picks which list is drawn, searched and
 * indexed. Drawing walks stop when the abort event is raised, and meshing keeps a flag so that a
 * finished pass is not repeated. The document owns its lists, their entities and its pick index,
 * while layer filters and drafts sit in process-wide maps keyed by the document's address.
 * Temporary files are deleted only if they were registered here and still lie inside the temporary
 * folder.
 */
#include "corvane/VcFile.h"
#include "corvane/VsLayerTables.h"

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <mutex>
#include <filesystem>
#include <mutex>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "dvplatform/DvPaths.h"

#include "corvane/VcGL.h"
#include "corvane/VcListWalk.h"
#include "corvane/VcPluginContract.h"
#include "corvane/VgFileType.h"
#include "corvane/VgGVariable.h"
#include "corvane/VgMessage.h"
#include "corvane/VgUtil.h"
#include "VcEntityIndex.h"
#include "VcGLBridge.h"
#include "VcPickKinds.h"
#include "VgDeviceInt.h"
#include "VgDvmOut.h"

namespace {

namespace fs = std::filesystem;

// GetNext takes pos by reference and moves it on, the only step the walks using this helper make;
// pos becomes null after the last entity.
VcEntity* At(unsigned int*& pos, const VcList& list) {
    return static_cast<VcEntity*>(list.GetNext(pos));
}

void DeleteList(VcList* list) {
    delete list;
}

// Walks the list, polling the draw thread's abort event before each entity;
// false when the walk was stopped.
// An entity whose box is not finite holds a coordinate that is not a finite
// number: it stays out of the document's box and is not drawn, so the view
// keeps a camera it can use.
bool HasFiniteBox(VcEntity* e) {
    VcMinMax box;
    e->GetMBox(&box);
    return box.IsFinite();
}

// An absent list counts as a finished walk and gives true. The abort is polled before each entity,
// so f is never cut off half way by this loop.
template <typename F> bool WalkUntilAbort(VcGL* gl, const VcList* list, F f) {
    unsigned int* pos = list ? list->GetHeadPosition() : nullptr;
    while (pos) {
        if (corvane::detail::AbortRequested(gl))
            return false;
        f(At(pos, *list));
    }
    return true;
}

// Deletes a list of entities with its entities.
void DeleteEntityList(VcList*& list) {
    if (!list)
        return;
    // The entities are deleted while the list can still reach them; RemoveAll then drops the dead
    // pointers without touching what they pointed to.
    VgForEach<VcEntity>(list, [](VcEntity* e) { delete e; });
    list->RemoveAll();
    DeleteList(list);
    // The caller's own pointer is cleared through the reference, so a second call on the same
    // member does nothing.
    list = nullptr;
}

// A new section list replaces the document's list; an empty one leaves
// none, so a cut that finds nothing shows no lines of the cut before.
void Install(VcList*& target, VcList* fresh) {
    // Ownership of the fresh list passes to this function: it is either stored in target or
    // deleted, so the caller must not use its own pointer afterwards. The old list goes in both
    // cases.
    DeleteEntityList(target);
    if (fresh->IsEmpty()) {
        DeleteList(fresh);
        return;
    }
    target = fresh;
}

// Document types whose properties list the mesh sums.
bool HasMeshSums(short type) {
    switch (type) {
    case VD_DOC_IGES:
    case VD_DOC_STEP:
    case VD_DOC_STL:
    case VD_DOC_CATIA:
    case VD_DOC_UG:
    case VD_DOC_PARASOLID:
    case VD_DOC_VRML:
    case VD_DOC_OBJ:
    case VD_DOC_SAT:
    case VD_DOC_3DS:
    case VD_DOC_SOLIDWORKS:
    case VD_DOC_RAW:
    case VD_DOC_VDA:
    case VD_DOC_SMF:
    case VD_DOC_PROE:
    case VD_DOC_DGN_3D:
    case VD_DOC_DVM:
        return true;
    default:
        return false;
    }
}

// The temporary files this process made, by their full path.
struct OwnTemporaries {
    // Guards paths. It is not recursive, so a function holding it must not call another that takes
    // it.
    std::mutex lock;
    std::set<std::string> paths;
};

OwnTemporaries& Own() {
    static OwnTemporaries own;
    return own;
}

// The full path of a regular file inside the temporary folder, or empty.
std::string InsideTemporaryFolder(const char* path) {
    // Without a temporary folder set, no path qualifies, and so nothing can be registered or
    // removed.
    if (!path || !*path || !vgGVariable.tempDirectory[0])
        return {};
    std::error_code ec;
    // Resolving links and dot-dot steps first means the file is judged by where it really lies,
    // not by how its path is spelt. The file must exist, or canonical fails and the answer is
    // empty.
    fs::path file = fs::canonical(dvp::NativePath(path), ec);
    if (ec || !fs::is_regular_file(file, ec))
        return {};
    fs::path temp = fs::canonical(dvp::NativePath(vgGVariable.tempDirectory), ec);
    if (ec)
        return {};
    // The paths are compared part by part, not letter by letter. With the folder /tmp/dv, the file
    // /tmp/dv/a.dvm uses up the folder's parts and has a.dvm left, so it is inside; /tmp/dvx/a.dvm
    // differs at the second name and is not.
    auto [t, f] = std::mismatch(temp.begin(), temp.end(), file.begin(), file.end());
    return t == temp.end() && f != file.end() ? file.string() : std::string();
}

void RemoveOwnTemporary(const char* path) {
    if (!path || !VgIsOwnTemporaryFile(path))
        return;
    // Resolved before the removal, because canonical fails once the file has gone and the set
    // entry could then not be found.
    const std::string file = InsideTemporaryFolder(path);
    std::error_code ec;
    // The overload with an error code does not throw for a failed removal, which matters because
    // the document's destructor calls this. The entry is forgotten even if the file could not be
    // removed.
    fs::remove(file, ec);
    std::lock_guard guard(Own().lock);
    Own().paths.erase(file);
}

} // namespace

// Register a file after it has been created: a path that does not yet name a regular file in the
// temporary folder is silently ignored.
void VgAddOwnTemporaryFile(const char* path) {
    const std::string file = InsideTemporaryFolder(path);
    if (file.empty())
        return;
    std::lock_guard guard(Own().lock);
    Own().paths.insert(file);
}

// Gives 1 only for a registered file that still exists; once it has been deleted by other means
// the path no longer resolves and the answer is 0.
short VgIsOwnTemporaryFile(const char* path) {
    const std::string file = InsideTemporaryFolder(path);
    if (file.empty())
        return 0;
    std::lock_guard guard(Own().lock);
    return Own().paths.count(file) ? 1 : 0;
}

short VgGetDimByFileType(VcFile* file) {
    if (!file)
        return 0;
    switch (file->fileType) {
    case VD_DOC_DGN:
        return VD_KIND_UNKNOWN;
    case VD_DOC_CATIA:
        // The document itself is asked here, since the type alone does not settle it. CATIA_Dim of
        // this class returns 0, which comes out as 3D.
        return file->CATIA_Dim(0) == 2 ? VD_KIND_2D : VD_KIND_3D;
    default:
        return VgGetDimByFileType(file->fileType);
    }
}

VcFile::VcFile() : entList(new VcList) {}

VcFile::VcFile(short type) : fileType(type), entList(new VcList) {}

VcFile::~VcFile() {
    delete pickIndex_;
    corvane::detail::SetViewBound(this, nullptr);
    // The tables are kept in maps keyed by address. If they were left there, a later document
    // allocated at the same address would find the filters and drafts of this one.
    VgAttachLayerFilters(this, nullptr);
    VgAttachDrafts(this, nullptr);
    DeleteEntityList(entList);
    DeleteOtherEntList();
    if (checkList) {
        VgForEach<VcPoint3D>(checkList, [](VcPoint3D* p) { delete p; });
        delete checkList;
    }
    // Only copies this program made itself may go: a restricted model marks
    // every document, and its path may name the user's own file.
    if (deletePathFile)
        RemoveOwnTemporary(path.GetString());
    if (deleteTempFile == 1)
        RemoveOwnTemporary(tempPath.GetString());
    // Both blocks go back through free, so whoever sets them must allocate them with malloc or its
    // relatives, not with new.
    std::free(markupPath);
    std::free(pluginBlock);
}

VcList* VcFile::GetDrawList() const {
    // Modes 1 and 2 may give null, because a section that finds nothing leaves no list; callers
    // must test the result before using it directly.
    switch (listMode) {
    case 1:
        return secondList;
    case 2:
        return intersectList;
    default:
        return entList;
    }
}

short VcFile::SetMBox() {
    mbox.InitValue();
    uint32_t ordinal = 0;
    VgForEach<VcEntity>(entList, [&](VcEntity* e) {
        // Hidden entities are counted too, so the ordinal stays the entity's position in the list,
        // which the index is told.
        const uint32_t at = ordinal++;
        if (e->visible != 1)
            return;
        VcMinMax box;
        // The entity's own box is computed anew before it is read. GetMBox of the document skips
        // this step and trusts the stored boxes.
        e->SetMBox();
        e->GetMBox(&box);
        SeenBox(at, e, box);
        if (box.IsFinite())
            mbox.AddToMinMax(&box);
    });
    return 0;
}

void VcFile::SeenBox(uint32_t ordinal, VcEntity* e, const VcMinMax& box) {
    // The index follows the list being drawn, which need not be entList. Positions counted in
    // entList would name the wrong entries in an index built on another list, hence the test.
    if (pickIndex_ && pickIndex_->InSyncWith(entList))
        pickIndex_->Seen(ordinal, e, box);
}

void VcFile::BuildPickIndex() {
    PickIndex();
}

corvane::detail::VcEntityIndex* VcFile::PickIndex() {
    VcList* list = GetDrawList();
    // With nothing to draw there is nothing to index: the old index is dropped so that it cannot
    // answer for a list that is gone.
    if (!list) {
        delete pickIndex_;
        pickIndex_ = nullptr;
        return nullptr;
    }
    if (!pickIndex_)
        pickIndex_ = new corvane::detail::VcEntityIndex;
    // Sync runs on each request, so callers get an index matched to the present draw list. The
    // document keeps ownership of the pointer returned.
    pickIndex_->Sync(list);
    return pickIndex_;
}

// Joins the stored boxes of the visible entities and also writes the result to mbox, so even a
// call with a null box refreshes the member. After moving entities by hand, call SetMBox first, or
// the entity boxes joined here are the old ones.
short VcFile::GetMBox(VcMinMax* box) {
    mbox.InitValue();
    VgForEach<VcEntity>(entList, [&](VcEntity* e) {
        if (e->visible != 1)
            return;
        VcMinMax b;
        e->GetMBox(&b);
        if (b.IsFinite())
            mbox.AddToMinMax(&b);
    });
    if (box)
        *box = mbox;
    return 0;
}

short VcFile::SetPage(int) {
    return 1;
}
short VcFile::GetSheetName(int, char*) {
    return 1;
}

short VcFile::Draw(VcGL* gl) {
    bool whole = WalkUntilAbort(gl, GetDrawList(), [&](VcEntity* e) {
        // A true IsClipped lets the entity be drawn rather than skipping it. Entities with the
        // transparent flag are left out of this pass.
        if (e->visible == 1 && e->transparent == 0 && HasFiniteBox(e) && e->IsClipped(gl)) {
            SettingPen(gl, e);
            e->Draw(gl);
        }
    });
    // The section lines are drawn only after a walk that ran to its end; after an abort the
    // picture is given up anyway.
    if (whole)
        WalkUntilAbort(gl, intersectList, [&](VcEntity* e) {
            if (!HasFiniteBox(e))
                return;
            SettingPen(gl, e);
            e->Draw(gl);
        });
    return 0;
}

short VcFile::DrawTransparency(VcGL* gl) {
    WalkUntilAbort(gl, GetDrawList(), [&](VcEntity* e) {
        // The transparent flag is not tested: the visible entities of the draw list are all drawn
        // with the document's one opacity.
        if (e->visible == 1 && HasFiniteBox(e) && e->IsClipped(gl)) {
            SettingPen(gl, e, opacity);
            corvane::detail::SetAlpha(gl, opacity);
            e->Draw(gl);
        }
    });
    return 0;
}

short VcFile::DrawForPicking(VcGL* gl) {
    auto draw = [&](VcEntity* e) {
        // This early return stands before the name is pushed; past that point the push and the pop
        // must stay paired, or later entities would be recorded under a wrong depth of names.
        if (e->visible != 1 || !HasFiniteBox(e) || !e->IsClipped(gl))
            return;
        SettingPen(gl, e);
        corvane::detail::LoadPushName(gl, e->id);
        if (VgPicksItself(e->entType, true))
            e->DrawForPicking(gl);
        else
            e->Draw(gl);
        corvane::detail::PopName(gl);
    };
    // In a selection pass only the entities near its rectangle can be hit.
    std::vector<VcEntity*> near;
    if (corvane::detail::NearPick(gl, this, near)) {
        for (VcEntity* e : near)
            draw(e);
        // A true result from NearPick is final even when near is empty: then nothing is drawn and
        // nothing can be hit. Only a false one leads to the walk over the whole list.
        return 0;
    }
    VgForEach<VcEntity>(GetDrawList(), draw);
    return 0;
}

short VcFile::Move() {
    return 1;
}

void VcFile::SetColorHPGL(uint32_t* color, double* width) {
    if (!color)
        return;
    // On entry color is a pen number, on return a colour. Pen 3 gives penColor[3], while 20 is
    // beyond the last pen, 16, and falls back to pen 0. Do not run it twice on the same variable,
    // as the colour would be read as a pen number.
    uint32_t pen = *color <= 16 ? *color : 0;
    *color = vgGVariable.penColor[pen];
    if (width && vgGVariable.hpglPenWidth)
        *width = vgGVariable.penWidth[pen];
}

namespace {

// The pen a document draws an entity with: its colour (the override colour,
// or an HP-GL pen's), and its width in device pixels (1 for IGES documents
// and for widths that come to nothing).
short SetPen(VcFile& doc, VcGL* gl, VcEntity* e, const float* alpha) {
    if (!e)
        return 1;
    // Colour and width are worked on as copies, so the override and the pen table leave the
    // entity's own attributes as they were.
    uint32_t color = e->attrib.color;
    double w = e->attrib.width;
    // The override wins over the HP-GL pens, and then the pen table's width is not looked up
    // either.
    if (doc.colorOverride == 1)
        color = doc.overrideColor;
    else if (doc.fileType == VD_DOC_HPGL)
        doc.SetColorHPGL(&color, &w);
    int width = 1;
    if (doc.fileType != VD_DOC_IGES) {
        width = VgClampToInt(corvane::detail::ModelToDeviceLength(gl, w), kVgPenWidthLimit);
        if (width == 0)
            width = 1;
    }
    // A null pointer means no opacity was given and selects the call without one; this is how the
    // two SettingPen methods share this body.
    if (alpha)
        corvane::detail::SettingPen(gl, e->attrib.lineType, width, color, *alpha);
    else
        corvane::detail::SettingPen(gl, e->attrib.lineType, width, color);
    return 0;
}

} // namespace

short VcFile::SettingPen(VcGL* gl, VcEntity* e, float alpha) {
    return SetPen(*this, gl, e, &alpha);
}

short VcFile::SettingPen(VcGL* gl, VcEntity* e) {
    return SetPen(*this, gl, e, nullptr);
}

short VcFile::AddEntity(VcEntity* e) {
    if (!e)
        return 1;
    // From here on the document owns the entity and deletes it in its destructor.
    entList->AddTail(e);
    // A hidden entity gives 1 although it has been added, so 1 does not mean that the caller still
    // owns it; only a null entity is refused outright. The box is widened from the entity's stored
    // box, which should be set before the call.
    if (e->visible != 1)
        return 1;
    VcMinMax box;
    e->GetMBox(&box);
    if (box.IsFinite())
        mbox.AddToMinMax(&box);
    return 0;
}

short VcFile::RemoveEntity() {
    // Only the pointers are dropped. The entities live on, so someone else must hold them and
    // delete them.
    entList->RemoveAll();
    return 0;
}

short VcFile::GetTreeItem(VcList* list) {
    // The list receives the same pointers, not copies: it only borrows the entities, and
    // RemoveTreeItem empties it without deleting them.
    if (list)
        VgForEach<VcEntity>(entList, [&](VcEntity* e) { list->AddTail(e); });
    return 0;
}

short VcFile::RemoveTreeItem(VcList* list) {
    if (list)
        list->RemoveAll();
    return 0;
}

short VcFile::Transform(VcTMat& m) {
    uint32_t ordinal = 0;
    VgForEach<VcEntity>(entList, [&](VcEntity* e) {
        // Hidden entities are moved too, so they fit the rest when shown again. The box is
        // recomputed straight after, as the index is handed the new one. The document's mbox is
        // not gathered here; SetMBox or GetMBox does that.
        e->Transform(m);
        e->SetMBox();
        VcMinMax box;
        e->GetMBox(&box);
        SeenBox(ordinal++, e, box);
    });
    return 0;
}

short VcFile::OnCATIAView2D() {
    return 0;
}
short VcFile::OnCATIAView3D() {
    return 0;
}
short VcFile::LoadNoShow(short, VcGL*) {
    return 0;
}
short VcFile::CatCheckCurveList(double, double) {
    return 0;
}
unsigned VcFile::CATIA_Dim(unsigned char) {
    return 0;
}

short VcFile::ExportToIges(FILE* dir, FILE* param, uint32_t& dirSeq, uint32_t& paramSeq, VcGL* gl) {
    const int32_t n = entList->GetSize();
    if (gl) {
        corvane::detail::ProgressTitle(gl, " Exporting to IGES...", 3);
        corvane::detail::Progress(gl, 1, 1, n, 1, 1);
    }
    int32_t i = 0;
    // The two sequence counters are passed by reference from entity to entity, so the numbering
    // runs on through the file. Hidden entities advance the progress but write nothing.
    VgForEach<VcEntity>(entList, [&](VcEntity* e) {
        if (gl)
            corvane::detail::Progress(gl, 1, i, n, 1, 1);
        ++i;
        if (e->visible == 1)
            e->ExportToIges(dir, param, dirSeq, paramSeq, "00000000", 0);
    });
    if (gl)
        corvane::detail::Progress(gl, 1, n, n, 1, 1);
    return 0;
}

short VcFile::SelectForDwg(VcGL*, short, double, VcPoint2D*, double*, short, char*) {
    return 1;
}
// No copy is made by this class, so callers must be ready for null.
VcFile* VcFile::Copy() {
    return nullptr;
}
void VcFile::Resize(int, int) {}
short VcFile::OnTextSearch(char*, short, short, short, short, VcGL*) {
    return 1;
}
short VcFile::OnEditUndo() {
    return 1;
}
short VcFile::OnEditRedo() {
    return 1;
}
short VcFile::OnTextSearchPre(VcGL*) {
    return 1;
}
short VcFile::OnTextSearchNext(VcGL*) {
    return 1;
}
short VcFile::SendZoomMessage(int) {
    return 1;
}
short VcFile::OnQwlMemo() {
    return 1;
}
short VcFile::OnQwlOpinion() {
    return 1;
}
VgShowWindowFuncType VgShowWindowFunc = nullptr;

void* VcFile::GetHWnd() {
    return nullptr;
}
short VcFile::OnImgInverse() {
    return 1;
}
short VcFile::OnCopyClipBoard() {
    return 1;
}
short VcFile::SaveAsText(const char*, ...) {
    return 1;
}

VcString VcFile::GetFileDetailName() {
    return VcString("\r\n File Type : ") + kindText;
}

VcString VcFile::GetFileProperty() {
    VcString text("\r\n File Name : ");
    text += path;
    text += GetFileDetailName();

    struct stat st;
    // A path that is empty or cannot be read leaves out the size and date lines; the rest of the
    // text is still made.
    if (!path.IsEmpty() && ::stat(dvp::NativePath(path.GetString()).c_str(), &st) == 0) {
        VcEntity::AddBuffer(text, "\r\n File Size  : %llu Bytes",
                            static_cast<unsigned long long>(st.st_size));
        std::tm t{};
        gmtime_r(&st.st_mtime, &t);
        VcEntity::AddBuffer(text, "\r\n File Modified date : %02d/%02d/%d  %02d:%02d",
                            t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min);
    }
    if (!versionText.IsEmpty() && versionText.CompareNoCase("UnKnown") != 0) {
        text += "\r\n File Version : ";
        text += versionText;
    }
    text += "\r\n\r\n";

    if (HasMeshSums(fileType)) {
        if (!entList)
            return text;
        // The sums are handed to the entities by reference and add up across them, hidden ones
        // included, whereas the box at the end covers only visible ones.
        int surfaces = 0;
        int facets = 0;
        double area = 0.0;
        double volume = 0.0;
        VcPoint3D moment;
        VgForEach<VcEntity>(entList, [&](VcEntity* e) {
            e->GetSurfaceInfo(surfaces, facets, area, volume, &moment);
        });
        VcEntity::AddBuffer(text, " [Number of Surfaces : %d]\r\n", surfaces);
        VcEntity::AddBuffer(text, " [Number of Facets   : %d]\r\n", facets);
        // A mesh whose faces are turned inwards sums to a negative volume, so the size alone is
        // shown.
        VcEntity::AddBuffer(text, " [Volume(mm^3)  : %f]\r\n", std::fabs(volume));
        VcEntity::AddBuffer(text, " [Area(mm^2)    : %f]\r\n", area);
        // An open mesh or a plain surface encloses no volume: it has no
        // centroid of volume. The moment carries the volume's sign.
        if (std::fabs(volume) > 1e-12) {
            // Dividing by the signed volume cancels the sign: volume -8 with moment (-8, -16, 0)
            // gives the centroid (1, 2, 0). Using the absolute value shown above would mirror it
            // through the origin.
            VcPoint3D c = moment / volume;
            VcEntity::AddBuffer(text, " [Centroid of Volume    : %f, %f, %f]\r\n", c.x, c.y, c.z);
        } else {
            text += " [Centroid of Volume    : none]\r\n";
        }
    } else if (fileType == VD_DOC_RASTER) {
        text += imageInfo;
    }

    VcMinMax box;
    GetMBox(&box);
    VcEntity::AddBuffer(text, "\r\n\r\n Minimum : (%.6f,%.6f,%.6f)", box.min.x, box.min.y,
                        box.min.z);
    VcEntity::AddBuffer(text, "\r\n Maximum : (%.6f,%.6f,%.6f)", box.max.x, box.max.y, box.max.z);
    return text;
}

short VcFile::OnIPRotate(double, unsigned) {
    return 1;
}
short VcFile::OnIPAdjust(VS_RECT*, double, double) {
    return 1;
}
short VcFile::OnIPMedian(VS_RECT*, int32_t, int32_t) {
    return 1;
}
short VcFile::OnIPSaveFile(char*, uint32_t) {
    return 1;
}
short VcFile::OnIP_Display_Alias_Get(unsigned*, unsigned*, int*) {
    return 1;
}
short VcFile::OnIP_Display_Alias_Set(unsigned, unsigned, int) {
    return 1;
}
void VcFile::OnIPUndo() {}
void VcFile::OnIPRedo() {}
int VcFile::IsIPUndo() {
    return 0;
}
int VcFile::IsIPRedo() {
    return 0;
}
int VcFile::VkUp() {
    return 0;
}
int VcFile::VkDown() {
    return 0;
}
int VcFile::VkPageUp() {
    return 0;
}
int VcFile::VkPageDown() {
    return 0;
}
int VcFile::VkLeft() {
    return 0;
}
int VcFile::VkRight() {
    return 0;
}
int32_t VcFile::GetPageWidth(int) {
    return 0;
}
int32_t VcFile::GetPageHeight(int) {
    return 0;
}
unsigned short VcFile::GetBPP() {
    return 1;
}
short VcFile::AddImagePage(char*) {
    return 1;
}
short VcFile::InsertImagePage(char*, int) {
    return 1;
}
short VcFile::OverwriteImagePage(char*, int) {
    return 1;
}
short VcFile::DeleteImagePage(char*, int) {
    return 1;
}
short VcFile::GetPageMBox(int, VcMinMax*) {
    return 1;
}

void VcFile::SetFileName(const char* text) {
    // A longer name is cut to fit and still ends in a zero; null gives an empty name.
    std::snprintf(fileName, sizeof fileName, "%s", text ? text : "");
}

void VcFile::GetFileName(char* buffer) const {
    // The whole array is copied, not just the text, so the buffer must have room for the full size
    // of fileName.
    if (buffer)
        std::memcpy(buffer, fileName, sizeof fileName);
}

VcEntity* VcFile::GetEntityFromID(unsigned wanted) {
    corvane::detail::VcEntityIndex* index = PickIndex();
    if (!index)
        return nullptr;
    if (VcEntity* e = index->Find(wanted))
        return e;
    // An identifier given after the index was built is found by a walk, and
    // the index is built again for the next one.
    VcList* list = GetDrawList();
    unsigned int* pos = list->GetHeadPosition();
    while (pos) {
        VcEntity* e = At(pos, *list);
        // The first visible entity in list order wins. An identifier that nobody has costs a full
        // walk on each call.
        if (e->visible == 1 && e->id == wanted) {
            index->Clear();
            return e;
        }
    }
    return nullptr;
}

// Each pointer is null afterwards, so calling this again, as the destructor may, does no harm. The
// main entity list is left alone.
short VcFile::DeleteOtherEntList() {
    DeleteEntityList(intersectList);
    DeleteEntityList(secondList);
    DeleteEntityList(reverseList);
    return 0;
}

short VcFile::ExportToDVM(std::fstream& out) {
    // A file name is never longer than the path it comes from, so this size is enough. The zero
    // fill gives an empty name when the path is empty.
    std::vector<char> name(path.GetLength() + 1, 0);
    if (!path.IsEmpty())
        VgGetFileName(path.GetString(), name.data());
    corvane::detail::PutMarker(out, "SOF");
    corvane::detail::PutFixedText(out, name.data(), 64);
    // The corner is taken from mbox as it stands; it is not recomputed here, so the document's box
    // must be up to date before exporting.
    corvane::detail::PutDouble(out, mbox.min.x);
    corvane::detail::PutDouble(out, mbox.min.y);
    corvane::detail::PutDouble(out, mbox.min.z);
    VgForEach<VcEntity>(GetDrawList(), [&](VcEntity* e) {
        if (e->visible == 1)
            e->ExportToDVM(out);
    });
    VgForEach<VcEntity>(intersectList, [&](VcEntity* e) { e->ExportToDVM(out); });
    corvane::detail::PutMarker(out, "EOF");
    return 0;
}

VcList* VcFile::Intersect(VcGL* gl, double* plane) {
    if (!entList)
        return nullptr;
    // This list goes to the caller, who must free it; it may be empty. The lines stay with the
    // document and replace those of the last cut.
    auto* results = new VcList;
    auto* lines = new VcList;
    VgForEach<VcEntity>(entList, [&](VcEntity* e) {
        if (e->visible == 1)
            e->Intersect(gl, plane, results, lines);
    });
    Install(intersectList, lines);
    return results;
}

VcList* VcFile::Multi_Intersect(VcGL* gl, VS_POLYLINE given) {
    if (!entList)
        return nullptr;
    // The side tests take the fence closed: an open one would leave a piece
    // of a triangle it bends on to neither side.
    std::vector<VcPoint2D> closed;
    if (given.count > 0 && given.points)
        closed.assign(given.points, given.points + given.count);
    // A square given by 4 corners becomes 5 points; a fence whose last point repeats the first is
    // kept as it is, and so is a single point.
    if (closed.size() >= 2 && !(closed.front() == closed.back()))
        closed.push_back(closed.front());
    // The polyline only points into the vector, so closed must not grow or go away while poly is
    // in use.
    const VS_POLYLINE poly{static_cast<int>(closed.size()), closed.data()};
    auto* results = new VcList;
    auto* reverse = new VcList;
    auto* lines = new VcList;
    corvane::detail::ProgressTitle(gl, "", 2);
    corvane::detail::Progress(gl, 1, 0, 100, 1, 1);
    const int32_t n = entList->GetSize();
    int32_t i = 0;
    VgForEach<VcEntity>(entList, [&](VcEntity* e) {
        // Progress is counted over both passes: with n entities i runs from 0 to n - 1 here and
        // from n to 2n - 1 in the reverse pass, hence the total of 2n.
        corvane::detail::Progress(gl, 2, i++, 2 * n, 1, 1);
        if (e->visible == 1)
            e->Multi_Intersect(gl, poly, results, lines);
    });
    Install(intersectList, lines);

    // The reverse pass walks the fence backwards on a copy: the caller's
    // points stay as they were.
    std::vector<VcPoint2D> backwards(closed.rbegin(), closed.rend());
    VS_POLYLINE reversed{static_cast<int>(backwards.size()), backwards.data()};
    VgForEach<VcEntity>(entList, [&](VcEntity* e) {
        corvane::detail::Progress(gl, 2, i++, 2 * n, 1, 1);
        // The forward pass has already given the document its section lines, so no list for lines
        // is passed this time.
        e->Multi_Intersect(gl, reversed, reverse, nullptr);
    });
    corvane::detail::Progress(gl, 1, 100, 100, 1, 1);
    Install(reverseList, reverse);
    return results;
}

namespace {

// Atomic because the hook can be set on one thread while a draw thread finishes a mesh. There is
// one for the whole program: a later one replaces it, and null switches it off.
std::atomic<VgMeshPassHook> meshPassHook{nullptr};

} // namespace

void VgSetMeshPassHook(VgMeshPassHook hook) {
    meshPassHook.store(hook);
}

unsigned VcFile::MakeMesh(VcGL* gl) {
    short kind = VgGetDimByFileType(this);
    bool meshable = (kind == VD_KIND_3D && fileType != VD_DOC_ISO_NC) || kind == VD_KIND_FACET;
    // A document is meshed once. The return value is 0 on every path, so only the meshed flag
    // tells whether a pass was completed.
    if (!meshable || !entList || entList->IsEmpty() || meshed)
        return 0;
    const int32_t n = entList->GetSize();
    if (gl) {
        corvane::detail::ProgressTitle(gl, "", 1);
        corvane::detail::Progress(gl, 1, 1, n, 1, 1);
    }
    // One pass over the entities; false when the draw was aborted, and with
    // the bound passed the number of entities begun.
    auto pass = [&](int32_t& begun) {
        begun = 0;
        bool aborted = false;
        VgForEach<VcEntity>(entList, [&](VcEntity* e) {
            // An aborted draw leaves the rest unmeshed, to be meshed next time.
            if (corvane::detail::AbortRequested(gl)) {
                aborted = true;
                return false;
            }
            // Stopping at the bound is not an abort: the pass still counts as done, and begun
            // tells how much of the document the triangles were counted over.
            if (corvane::detail::MeshBoundPassed(gl))
                return false;
            if (gl) {
                char title[16];
                std::snprintf(title, sizeof title, "%d", static_cast<int>(begun));
                corvane::detail::ProgressTitle(gl, title, 1);
                corvane::detail::Progress(gl, 1, begun, n, 1, 1);
            }
            ++begun;
            if (corvane::detail::MeshableBox(e))
                e->MakeMesh(gl, 0.1);
            return true;
        });
        // The last entity may have given its mesh up to the abort too.
        return !aborted && !corvane::detail::AbortRequested(gl);
    };
    // What lies beyond the view's bound is left out of the view: no mesh.
    corvane::detail::MeshBoundScope bound(this);
    int32_t begun = 0;
    if (gl)
        gl->meshedTriangles = 0;
    bool done = pass(begun);
    if (done && corvane::detail::MeshBoundPassed(gl)) {
        // Triangles grow as the tolerance falls: the tolerance is raised by
        // what the count foretold for the whole document exceeds the bound,
        // and again while a pass still passes it.
        const double wanted = gl->GetCurWinDrawTol();
        const double before = gl->meshCoarsening;
        const double bound = double(gl->maxModelTriangles);
        // Example: the bound of 1,000,000 is reached after 250 of 1,000 entities. The whole would
        // need about 4,000,000, and with the margin of 1.25 the factor is 5. The max guards the
        // division when no entity was begun.
        double factor = 1.25 * double(gl->meshedTriangles) * double(n) /
                        double(std::max<int32_t>(begun, 1)) / bound;
        for (int round = 0; done && round < 8; ++round) {
            // The tolerance at least doubles in a round, so a low forecast still makes progress.
            // Later rounds multiply by 4, and the loop gives up after eight.
            gl->meshCoarsening *= std::max(factor, 2.0);
            gl->meshedTriangles = 0;
            done = pass(begun);
            if (!corvane::detail::MeshBoundPassed(gl))
                break;
            factor = 4.0;
        }
        // Read before the coarsening is put back, as GetCurWinDrawTol multiplies by it. Restoring
        // it keeps one document's coarse mesh from affecting other users of this view.
        const double used = gl->GetCurWinDrawTol();
        gl->meshCoarsening = before;
        // Numbers with a point whatever the user's locale, as every message has them.
        const auto number = [](double v) {
            char digits[32];
            const auto r =
                std::to_chars(digits, digits + sizeof digits, v, std::chars_format::general, 6);
            return std::string(digits, r.ptr);
        };
        std::string text = std::string(*fileName ? fileName : "the model") +
                           ": meshed at tolerance " + number(used) + ", not " + number(wanted) +
                           ": the finer mesh would pass " + std::to_string(gl->maxModelTriangles) +
                           " triangles\n";
        VgObjTrace(text.data());
    }
    // Meshing outside a document's pass (a group meshed on its own) is not
    // bounded: the count starts again with the next pass.
    if (gl)
        gl->meshedTriangles = 0;
    // After an abort meshed stays 0, so the next draw starts the meshing again, and the hook is
    // not called for a half-made mesh.
    if (!done)
        return 0;
    // Loaded once, so that the pointer tested is the pointer called even if another thread changes
    // the hook in between.
    if (const VgMeshPassHook hook = meshPassHook.load())
        hook(this, gl);
    meshed = 1;
    if (gl)
        corvane::detail::Progress(gl, 1, n, n, 1, 1);
    return 0;
}

unsigned VcFile::MakeAproxPoly(double tolerance) {
    VgForEach<VcEntity>(entList, [&](VcEntity* e) { e->MakeAproxPoly(tolerance); });
    return 0;
}

namespace {

// The tables readers attach, by document (the documents' layout stays as
// the plug-ins know it).
struct AttachedTables {
    std::mutex lock;
    std::map<const VcFile*, std::unique_ptr<VcLayerFilterTable>> filters;
    std::map<const VcFile*, std::unique_ptr<VcDraftTable>> drafts;
};

AttachedTables& Attached() {
    // Never destroyed, because a document deleted while the program shuts down still detaches its
    // tables through here.
    static auto* tables = new AttachedTables; // lives as long as the program
    return *tables;
}

template <class T>
T* Find(std::map<const VcFile*, std::unique_ptr<T>>& map, const VcFile* document) {
    // The lock covers the lookup only. The pointer returned still belongs to the map and ends with
    // the next attach for the same document or with the document itself.
    std::lock_guard<std::mutex> hold(Attached().lock);
    auto it = map.find(document);
    return it == map.end() ? nullptr : it->second.get();
}

template <class T>
void Attach(std::map<const VcFile*, std::unique_ptr<T>>& map, const VcFile* document,
            std::unique_ptr<T> table) {
    // Declared before the guard, so it is destroyed after the lock is released: the old table's
    // destructor then runs without holding up other threads.
    std::unique_ptr<T> old;
    std::lock_guard<std::mutex> hold(Attached().lock);
    auto it = map.find(document);
    if (it != map.end()) {
        old = std::move(it->second);
        map.erase(it);
    }
    // A null table just detaches, which is what the document's destructor asks for; nothing is
    // ever stored under a null document.
    if (table && document)
        map.emplace(document, std::move(table));
}

} // namespace

VcLayerFilterTable* VgLayerFilters(const VcFile* document) {
    return Find(Attached().filters, document);
}

VcDraftTable* VgDrafts(const VcFile* document) {
    return Find(Attached().drafts, document);
}

void VgAttachLayerFilters(VcFile* document, std::unique_ptr<VcLayerFilterTable> table) {
    Attach(Attached().filters, document, std::move(table));
}

void VgAttachDrafts(VcFile* document, std::unique_ptr<VcDraftTable> table) {
    Attach(Attached().drafts, document, std::move(table));
}
