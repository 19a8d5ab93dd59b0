#pragma once
// The CATIA V4 document: one model of a CATIA V4 file, read through the
// CATIA V4 model access library (an outside library: see catfile/
// CatLibrary.h). It holds two entity lists, the drafting (2D) and the
// model-space (3D) entities, and shows one of them; it keeps the model's
// drawings (sets of drafting views), its layer filters and the identifiers
// of its no-show elements, which it builds only when asked.
//
// The load entry, plug-in 14:
//     short LoadCATIA(char* path, VcModel* model, VcFile** out, VcGL* gl);
// 0 with the document in *out for a file of one model; for a file of
// several models the documents are appended to the model and *out is null.
// 10 when the file cannot be opened: no access library is installed, the
// library finds no model in the file, cannot open a model or cannot deliver
// its data, or a model holds nothing that can be shown. Documents of
// earlier models of the file stay in the model. What a load left out (by
// kind and count) and why one failed goes to the trace function.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "aerofold/aerofold_export.h"
#include "corvane/VcFile.h"
#include "corvane/VgReaderKit.h"

namespace aerofold::detail {
class CatLibrary;
class VcCATIATranslator;
struct CatModelSetup;
} // namespace aerofold::detail

// Display flag bits of the entities of a CATIA document.
inline constexpr uint8_t VD_CATIA_SHOWN = 1;
inline constexpr uint8_t VD_CATIA_NOSHOW = 2;
inline constexpr uint8_t VD_CATIA_OUTSIDE_VIEW = 4;
inline constexpr uint8_t VD_CATIA_LAYER_HIDDEN = 8;

// One drafting view of a drawing, as its view record holds it.
struct VS_CATIA_VIEW {
    uint32_t record = 0; // address of the view record in the model data
    bool projection = false;
    uint8_t number = 0;
    double frame[4] = {}; // x minimum, y minimum, x maximum, y maximum
    uint8_t layerMask[32] = {};
};

struct VS_CATIA_DRAWING {
    std::string name; // "UnTitled" when the element has none
    std::vector<VS_CATIA_VIEW> views;
};

struct VS_CATIA_LAYER_FILTER {
    std::string name;
    uint8_t mask[32] = {};
};

// Layer n is hidden by a mask when bit 0x80 >> (n mod 8) of byte n / 8 is set.
bool VgCatiaLayerHidden(const uint8_t mask[32], int layer);

class AEROFOLD_EXPORT VcCATIA : public VcFile {
public:
    VcCATIA();
    explicit VcCATIA(const char* name);
    // Releases the model (also without one), deletes the list not shown
    // with its entities (VcFile deletes the shown one) and the check points.
    ~VcCATIA() override;

    // Reads model `number` (from 0) of the file through the library:
    // NotParsed when the library cannot open the model or deliver its data,
    // NothingMade when it holds no element that can be shown (not even one
    // not shown).
    VdReadResult Load(const char* path, int number, VcGL* gl, aerofold::detail::CatLibrary& lib);
    // 1 for a null entity; otherwise the attributes, the view number (2D)
    // or layer (3D) as the entity's layer, appended to the list; 0.
    short AddEntity2D(VcEntity* entity, VS_ATTRIB attrib, short view);
    short AddEntity3D(VcEntity* entity, VS_ATTRIB attrib, short layer);

    short OnInitState();
    // VD_CATIA_NOSHOW when the identifier is one of the no-show entities.
    short GetNoShowStatus(uint32_t id) const;
    short SetNoShowStatus();
    short UpdateNoShowEntity(short show);

    short Draw(VcGL* gl) override;
    short OnCATIAView2D() override;
    short OnCATIAView3D() override;
    // Shows (non-zero) or hides the no-show elements, built on first use;
    // 1 without no-show elements or without a model.
    short LoadNoShow(short show, VcGL* gl) override;
    // The number of open trimming loops; their open ends in checkList.
    short CatCheckCurveList(double tparam, double tmodel) override;
    // which non-zero: the view mode (2 or 3); 0: 1 both lists, 2 only the
    // 2D list, 3 only the 3D list, 0 none.
    unsigned CATIA_Dim(unsigned char which) override;

    VcList* list2D = nullptr; // owned, with its entities
    VcList* list3D = nullptr; // owned, with its entities
    uint32_t modelHandle = 0;
    uint8_t noShowLoaded = 0;
    uint8_t viewMode = 3; // 2 the 2D list is shown, 3 the 3D list
    uint8_t projectionModel = 0;
    uint8_t inchModel = 0;

    std::vector<VS_CATIA_DRAWING> drawings;
    int curDrawing = 0;
    std::vector<VS_CATIA_LAYER_FILTER> filters;
    int curFilter = 0;
    // Identifiers of the no-show entities; 0xFFFFFFFF for slots not built.
    std::vector<uint32_t> noShowIds;

    // What the load left out or noticed, by kind.
    std::vector<std::string> messages;

private:
    void SwapList(VcList* shown);
    VcList* spareList_ = nullptr;                     // the shown list of a side without entities
    aerofold::detail::CatLibrary* library_ = nullptr; // not owned
    std::unique_ptr<aerofold::detail::CatModelSetup> setup_;
};
