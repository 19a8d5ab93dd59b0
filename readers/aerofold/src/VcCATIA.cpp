/*
 * Loads one CATIA model into a document and switches that document between its 2D and its 3D side.
 * Load opens the model through the access library, walks its elements and lets a translator fill
 * list2D, list3D, drawings and filters; each list comes into being with its first entity. The view
 * switches then point entList at one of them, while OnInitState and the show or no-show updates
 * only rewrite bits of visible. LoadNoShow needs an earlier Load that succeeded, because it reuses
 * the model handle, library and setup kept from there.
 */
#include "aerofold/VcCATIA.h"

#include <algorithm>
#include <cstring>

#include "VcCATIATranslator.h"
#include "corvane/VcGL.h"
#include "corvane/VcListWalk.h"
#include "corvane/VcPluginContract.h"
#include "corvane/VgGVariable.h"

using namespace aerofold::detail;

namespace {

// Fills noShowIds until LoadNoShow writes entity ids, so the size of the vector can already tell
// how many no-show elements were counted.
constexpr uint32_t kNoId = 0xFFFFFFFFu;

void DeleteList(VcList* list) {
    if (!list)
        return;
    // The entities are reached through the list, so the list itself has to go last.
    VgForEach<VcEntity>(list, [](VcEntity* e) { delete e; });
    delete list;
}

// The frame holds low x, low y, high x, high y. The whole box must lie within it, edges included;
// a box that only overlaps the frame counts as outside.
bool Inside(const VcMinMax& box, const double frame[4]) {
    return frame[0] <= box.min.x && box.max.x <= frame[2] && frame[1] <= box.min.y &&
           box.max.y <= frame[3];
}

} // namespace

// One bit per layer, highest bit first: layer 10 is byte 1, bit 0x80 >> 2 = 0x20. A set bit means
// hidden. A layer outside 0 to 255 has no bit and is reported as not hidden.
bool VgCatiaLayerHidden(const uint8_t mask[32], int layer) {
    if (layer < 0 || layer > 255)
        return false;
    return (mask[layer / 8] & (0x80 >> (layer % 8))) != 0;
}

VcCATIA::VcCATIA() : VcFile(VD_DOC_CATIA) {}

VcCATIA::VcCATIA(const char* name) : VcCATIA() {
    if (name)
        SetFileName(name);
}

VcCATIA::~VcCATIA() {
    if (library_)
        library_->cat_DelCatData(modelHandle);
    // entList may be one of these lists, and the base destructor still runs after this body, so
    // the list on show is not deleted here.
    for (VcList* list : {list2D, list3D, spareList_})
        if (list != entList)
            DeleteList(list);
}

// A null entity is refused with 1, which lets Dispatch hand over a converter's result unchecked.
// The view number is kept in the layer field, where OnInitState compares it with the views.
short VcCATIA::AddEntity2D(VcEntity* entity, VS_ATTRIB attrib, short view) {
    if (!entity)
        return 1;
    if (!list2D)
        list2D = new VcList;
    entity->SetAttrib(attrib);
    entity->layer = view;
    list2D->AddTail(entity);
    return 0;
}

short VcCATIA::AddEntity3D(VcEntity* entity, VS_ATTRIB attrib, short layer) {
    if (!entity)
        return 1;
    if (!list3D)
        list3D = new VcList;
    entity->SetAttrib(attrib);
    entity->layer = layer;
    list3D->AddTail(entity);
    return 0;
}

short VcCATIA::OnInitState() {
    if (list2D && !drawings.empty()) {
        const VS_CATIA_DRAWING& d = drawings[static_cast<std::size_t>(curDrawing)];
        VgForEach<VcEntity>(list2D, [&](VcEntity* e) {
            VcMinMax box;
            e->GetMBox(&box);
            const bool inView =
                std::any_of(d.views.begin(), d.views.end(), [&](const VS_CATIA_VIEW& v) {
                    return v.number == e->layer && Inside(box, v.frame);
                });
            // 0x11 keeps bits 0x01 and 0x10 and clears the others, the previous result included,
            // so the pass can be repeated for another drawing. 4 marks an entity that no view of
            // the drawing encloses.
            e->visible = static_cast<uint8_t>((e->visible & 0x11) | (inView ? 0 : 4));
        });
    }
    if (list3D && !filters.empty()) {
        const VS_CATIA_LAYER_FILTER& f = filters[static_cast<std::size_t>(curFilter)];
        VgForEach<VcEntity>(list3D, [&](VcEntity* e) {
            // The three low bits stay as they are; 8 is worked out afresh from the mask of the
            // current filter.
            e->visible = static_cast<uint8_t>((e->visible & 7) |
                                              (VgCatiaLayerHidden(f.mask, e->layer) ? 8 : 0));
        });
    }
    return 0;
}

short VcCATIA::GetNoShowStatus(uint32_t id) const {
    return std::find(noShowIds.begin(), noShowIds.end(), id) != noShowIds.end() ? 2 : 0;
}

short VcCATIA::SetNoShowStatus() {
    VgForEach<VcEntity>(entList, [&](VcEntity* e) {
        // 0x0D clears bit 2 before the lookup sets it again: 0x03 stays 0x03 for a listed id and
        // becomes 0x01 for any other.
        e->visible = static_cast<uint8_t>((e->visible & 0x0D) | GetNoShowStatus(e->id));
    });
    return 0;
}

// Zero puts the marks back by id, any other value takes them off. Both work on entList alone, the
// side now shown.
short VcCATIA::UpdateNoShowEntity(short show) {
    if (show == 0)
        return SetNoShowStatus();
    VgForEach<VcEntity>(entList, [](VcEntity* e) {
        if (e->visible & VD_CATIA_NOSHOW)
            e->visible &= 0x0D;
    });
    return 0;
}

short VcCATIA::Draw(VcGL* gl) {
    VcFile::Draw(gl);
    return 0;
}

void VcCATIA::SwapList(VcList* shown) {
    // A side without entities shows an empty list of the document's own.
    if (!shown) {
        if (!spareList_)
            spareList_ = new VcList;
        shown = spareList_;
    }
    // The list the document was made with is replaced for good.
    if (entList != list2D && entList != list3D && entList != spareList_)
        DeleteList(entList);
    entList = shown;
    SetMBox();
}

short VcCATIA::OnCATIAView2D() {
    viewMode = 2;
    SwapList(list2D);
    return 0;
}

short VcCATIA::OnCATIAView3D() {
    viewMode = 3;
    SwapList(list3D);
    return 0;
}

// Zero asks what the model holds: 1 for both sides, 2 or 3 for a single one, 0 for none. Any other
// value asks which side is shown, and gives 0 while viewMode is neither 2 nor 3.
unsigned VcCATIA::CATIA_Dim(unsigned char which) {
    if (which != 0)
        return viewMode == 2 || viewMode == 3 ? viewMode : 0;
    if (list2D && list3D)
        return 1;
    if (list2D)
        return 2;
    if (list3D)
        return 3;
    return 0;
}

short VcCATIA::LoadNoShow(short show, VcGL* gl) {
    if (noShowIds.empty() || modelHandle == 0 || !library_ || !setup_)
        return 1;
    // The elements are translated once; later calls only switch the marks, as a second pass would
    // add the same entities to list3D again.
    if (noShowLoaded) {
        UpdateNoShowEntity(show);
        return 0;
    }
    VcCATIATranslator t(*library_, *this, *setup_);
    if (gl) {
        VcString title(" CATIA File: No Show Entity Parsing...");
        gl->PrintTitleOnProgressDlg(title, 0);
    }
    const CatElementList walked = CatWalkElements(*library_, modelHandle);
    std::size_t slot = 0;
    int32_t counter = 0;
    const auto capacity = static_cast<int32_t>(noShowIds.size());
    for (const CatElement& e : walked.elements) {
        if (e.show != 0)
            continue;
        ++counter;
        if (gl)
            gl->PrintOnProgressDlg(1, counter, capacity, 1, 1);
        // Load also counts types 7 and 41, which are not built here, and Translate3D may return
        // null, so some slots of noShowIds can keep kNoId.
        const bool built =
            (e.type >= 1 && e.type <= 6) || e.type == 8 || (e.type >= 42 && e.type <= 46);
        if (!built)
            continue;
        VcEntity* entity = t.Translate3D(e, gl);
        if (!entity)
            continue;
        entity->visible |= VD_CATIA_NOSHOW;
        const std::string name = CatReadCString(*library_, e.name);
        if (!name.empty())
            entity->SetEntName(800, name.c_str());
        AddEntity3D(entity, t.Attrib3D(e), e.layer);
        if (slot < noShowIds.size())
            noShowIds[slot++] = entity->id;
    }
    for (const std::string& m : t.Messages())
        messages.push_back("no-show elements: " + m);
    noShowLoaded = 1;
    // The shown side may have had no list of its own until now.
    if (viewMode == 3 && entList != list3D)
        SwapList(list3D);
    UpdateNoShowEntity(show);
    return 0;
}

VdReadResult VcCATIA::Load(const char* path, int number, VcGL* gl, CatLibrary& lib) {
    library_ = &lib;
    int unused = 0, projection = 0, inch = 0;
    cat_FontData fonts;
    const int language = vgGVariable.language == 2 || vgGVariable.language == 3 ? 1 : 0;
    if (lib.cat_OpenCatFile(0, path, number, language, unused, projection, inch, fonts) == 0) {
        messages.push_back("the access library cannot open model " + std::to_string(number + 1));
        // Nothing was opened, so the destructor must not ask the library to delete model data.
        library_ = nullptr;
        return VdReadResult::NotParsed;
    }
    int32_t a = 0, b = 0;
    int c = 0, d = 0;
    lib.cat_GetEntityNum(a, b, c, d);
    const char* version = lib.cat_GetVersionString();
    const char* release = version ? std::strstr(version, "RELEASE") : nullptr;
    versionText = release ? release : "";
    CatAddress handle = 0;
    if (lib.cat_GetCatData(handle) == 0 || handle == 0) {
        messages.push_back("the access library cannot deliver the data of model " +
                           std::to_string(number + 1));
        return VdReadResult::NotParsed;
    }
    modelHandle = handle;
    projectionModel = projection == 1 ? 1 : 0;
    inchModel = inch == 1 ? 1 : 0;

    const CatElementList walked = CatWalkElements(lib, handle);
    if (!walked.problem.empty())
        messages.push_back(walked.problem);
    std::size_t noShow = 0;
    for (const CatElement& e : walked.elements)
        if (e.show == 0 && ((e.type >= 1 && e.type <= 8) || (e.type >= 41 && e.type <= 46)))
            ++noShow;
    noShowIds.assign(noShow, kNoId);

    // Kept in the document because a translator holds only a reference to it, and LoadNoShow makes
    // a second translator from the same setup.
    setup_ = std::make_unique<CatModelSetup>(
        CatReadModelSetup(lib, fonts, inchModel != 0, projectionModel != 0, messages));
    VcCATIATranslator t(lib, *this, *setup_);
    if (gl) {
        VcString title(" CATIA File: Parsing...");
        gl->PrintTitleOnProgressDlg(title, 0);
    }
    int32_t counter = 0;
    const auto total = static_cast<int32_t>(walked.elements.size());
    for (const CatElement& e : walked.elements) {
        ++counter;
        if (gl)
            gl->PrintOnProgressDlg(1, counter, total, 1, 1);
        if (e.show == 0)
            continue;
        t.Dispatch(e, gl);
    }
    // This has to follow the walk: Dispatch fills drawings as it meets elements of type 30, and
    // those may come late in the model.
    for (const VS_CATIA_DRAWING& drawing : drawings)
        for (const VS_CATIA_VIEW& view : drawing.views)
            if (view.projection)
                t.ProjectIntoView(view, walked.elements);
    for (const std::string& m : t.Messages())
        messages.push_back(m);
    if (t.UsedPrjTables() && !CatPluginTables().fromFile)
        messages.push_back("CATIA4.PRJ is not in the application directory: texts and hatches "
                           "take the built-in font and hatching tables");
    for (const std::string& m : CatPluginTables().messages)
        messages.push_back("CATIA4.PRJ: " + m);
    // A model with nothing but no-show elements still counts as Made, since LoadNoShow can build
    // them later.
    return !list2D && !list3D && noShowIds.empty() ? VdReadResult::NothingMade : VdReadResult::Made;
}
