#include "corvane/VcEntity.h"

#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "dvplatform/DvMessageBox.h"

#include "corvane/VcEntityPool.h"
#include "corvane/VcSideTable.h"
#include "corvane/VcWindowControl.h"
#include "corvane/VgGVariable.h"
#include "corvane/VgLinePlane.h"
#include "corvane/VgMessage.h"
#include "VcGLBridge.h"
#include "VgCLocale.h"

// Every entity of a large drawing pays for each byte: no gap in the bases.
static_assert(sizeof(VcEntity) == 40 && sizeof(Vc2DEntity) == 72);

namespace {

uint32_t NextEntityId() {
    return vgGVariable.nextEntityId++;
}

struct TypeName {
    short first;
    short last;
    const char* pattern;
};

// Default name patterns by entity type code; every other code is UNKNOWN.
constexpr TypeName kTypeNames[] = {
    {-1, -1, "NONE[%u]"},
    {0, 0, "PNT2D[%u]"},
    {1, 1, "LINE2D[%u]"},
    {2, 2, "ARC2D[%u]"},
    {3, 3, "CIR2D[%u]"},
    {4, 4, "SPL2D[%u]"},
    {5, 5, "ELP2D[%u]"},
    {6, 6, "TXT2D[%u]"},
    {7, 7, "DIM2D[%u]"},
    {8, 8, "HAT2D[%u]"},
    {9, 9, "GRP2D[%u]"},
    {10, 10, "SYM2D[%u]"},
    {11, 11, "FCS2D[%u]"},
    {12, 12, "TBL2D[%u]"},
    {13, 13, "PART2D[%u]"},
    {14, 14, "OLE2D[%u]"},
    {15, 15, "VKG2D[%u]"},
    {16, 16, "CON2D[%u]"},
    {17, 17, "REC2D[%u]"},
    {18, 18, "PLN2D[%u]"},
    {19, 19, "TMP2D[%u]"},
    {20, 20, "MTA2D[%u]"},
    {21, 21, "DIB2D[%u]"},
    {22, 22, "TIF2D[%u]"},
    {29, 29, "SHEET[%u]"},
    {30, 30, "GROUP[%u]"},
    {40, 41, "LINES[%u]"},
    {42, 42, "PART[%u]"},
    {150, 154, "LINE2D[%u]"},
    {155, 155, "FILLET[%u]"},
    {310, 310, "PNT3D[%u]"},
    {311, 311, "LINE3D[%u]"},
    {312, 312, "ARC3D[%u]"},
    {313, 313, "ELLIPSE3D[%u]"},
    {314, 314, "CIRCLE3D[%u]"},
    {315, 315, "POLYLINE3D[%u]"},
    {316, 316, "POLYGON3D[%u]"},
    {317, 317, "SPLINE3D[%u]"},
    {318, 318, "TEXT3D[%u]"},
    {319, 319, "LEADER3D[%u]"},
    {330, 330, "CONIC3D[%u]"},
    {331, 331, "NURBCV3D[%u]"},
    {332, 332, "NURBSF3D[%u]"},
    {333, 333, "PRIMITIVE[%u]"},
    {334, 334, "POWERCV[%u]"},
    {335, 335, "POWERSF[%u]"},
    {336, 336, "FACET3D[%u]"},
    {337, 337, "WITLINE3D[%u]"},
    {340, 340, "CATIA_SOLID[%u]"},
    {341, 341, "CATIA_SKIN[%u]"},
    {342, 342, "CATIA_CCV[%u]"},
    {343, 343, "CATIA_DITTO[%u]"},
    {344, 344, "CATIA_LITE_FACE[%u]"},
    {345, 345, "CATIA_MOCKUP_SOLID[%u]"},
    {350, 350, "DIM_TEXT_3D[%u]"},
    {351, 351, "DIM_PNT_3D[%u]"},
    {352, 352, "DIM_LINEAR_3D[%u]"},
    {353, 353, "DIM_ANGLE_3D[%u]"},
    {354, 354, "DIM_DIA_3D[%u]"},
    {355, 355, "DIM_RAD_3D[%u]"},
    {356, 356, "DIM_ORD_3D[%u]"},
    {401, 401, "SPLINE_NATURAL[%u]"},
    {402, 402, "SPLINE_TANGENT[%u]"},
    {403, 403, "SPLINE_PERIODIC[%u]"},
    {404, 404, "SPLINE_CYCLIC[%u]"},
    {405, 405, "SPLINE_CONIC[%u]"},
};

const char* NamePattern(short type) {
    for (const TypeName& t : kTypeNames)
        if (type >= t.first && type <= t.last)
            return t.pattern;
    return "UNKNOWN[%u]";
}

// Stored names cut to fit the callers' buffers.
std::string CutName(const char* text) {
    return std::string(text, strnlen(text, VD_ENTNAME_SIZE - 1));
}

// Never destroyed: entities may outlive the statics of this library.
VcSideTable<std::string>& Names() {
    static auto* table = new VcSideTable<std::string>;
    return *table;
}

VcSideTable<VS_DBINFO>& ViewRecords() {
    static auto* table = new VcSideTable<VS_DBINFO>;
    return *table;
}

VcSideTable<VcTMat>& Matrices() {
    static auto* table = new VcSideTable<VcTMat>;
    return *table;
}

const VcTMat& Identity() {
    static const VcTMat identity;
    return identity;
}

} // namespace

VcEntity::VcEntity() : id(NextEntityId()) {}

VcEntity::VcEntity(short type) : entType(type), id(NextEntityId()) {}

VcEntity::VcEntity(short type, VS_ATTRIB a) : entType(type), id(NextEntityId()) {
    SetAttrib(a);
}

VcEntity::VcEntity(short type, short lineType, double width, uint32_t color)
    : entType(type), id(NextEntityId()) {
    SetAttrib(lineType, width, color);
}

VcEntity::VcEntity(const VcEntity& o)
    : entType(o.entType), visible(o.visible), userFlag(o.userFlag), transparent(o.transparent),
      nameKind(o.nameKind), layer(o.layer), attrib(o.attrib), opacity(o.opacity), id(o.id) {
    if (const char* text = o.StoredName())
        KeepName(text);
    SetViewRecord(o.GetViewRecord());
    SetTMat(o.GetTMat());
}

VcEntity& VcEntity::operator=(const VcEntity& o) {
    if (this == &o)
        return *this;
    KeepName(o.StoredName());
    SetViewRecord(o.GetViewRecord());
    SetTMat(o.GetTMat());
    entType = o.entType;
    visible = o.visible;
    userFlag = o.userFlag;
    transparent = o.transparent;
    opacity = o.opacity;
    id = o.id;
    attrib = o.attrib;
    nameKind = o.nameKind;
    layer = o.layer;
    return *this;
}

VcEntity::~VcEntity() {
    if (held_ & kViewHeld)
        ViewRecords().Take(this);
    if (held_ & kMatrixHeld)
        Matrices().Take(this);
    KeepName(nullptr);
}

void* VcEntity::operator new(std::size_t size) {
    return ::operator new(size);
}

void* VcEntity::operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return ::operator new(size, std::nothrow);
}

void* VcEntity::operator new(std::size_t size, VcEntityPool& pool) {
    return pool.Allocate(size);
}

void VcEntity::operator delete(void* block) noexcept {
    if (block && !VcEntityPool::Release(block))
        ::operator delete(block);
}

void VcEntity::operator delete(void* block, const std::nothrow_t&) noexcept {
    operator delete(block);
}

void VcEntity::operator delete(void* block, VcEntityPool&) noexcept {
    operator delete(block);
}

VS_DBINFO* VcEntity::GetViewRecord() const {
    // The table's entries stay where they are until they are taken out.
    return held_ & kViewHeld ? const_cast<VS_DBINFO*>(ViewRecords().Find(this)) : nullptr;
}

void VcEntity::SetViewRecord(const VS_DBINFO* record) {
    if (record) {
        const VS_DBINFO copy = *record; // record may be the entry itself
        ViewRecords().Get(this) = copy;
        held_ |= kViewHeld;
    } else if (held_ & kViewHeld) {
        ViewRecords().Take(this);
        held_ &= uint8_t(~kViewHeld);
    }
}

const VcTMat& VcEntity::GetTMat() const {
    const VcTMat* m = held_ & kMatrixHeld ? Matrices().Find(this) : nullptr;
    return m ? *m : Identity();
}

void VcEntity::SetTMat(const VcTMat& m) {
    if (m.IsIdentify() != 0) {
        const VcTMat copy = m; // m may be the entry itself
        Matrices().Get(this) = copy;
        held_ |= kMatrixHeld;
    } else if (held_ & kMatrixHeld) {
        Matrices().Take(this);
        held_ &= uint8_t(~kMatrixHeld);
    }
}

VcTMat& VcEntity::EditTMat() {
    held_ |= kMatrixHeld;
    return Matrices().Get(this);
}

const char* VcEntity::StoredName() const {
    const std::string* text = held_ & kNameHeld ? Names().Find(this) : nullptr;
    return text ? text->c_str() : nullptr;
}

// The side entry set to a copy of text, or dropped for null.
void VcEntity::KeepName(const char* text) {
    if (text) {
        Names().Get(this) = CutName(text);
        held_ |= kNameHeld;
    } else if (held_ & kNameHeld) {
        Names().Take(this);
        held_ &= uint8_t(~kNameHeld);
    }
}

short VcEntity::SetAttrib(VS_ATTRIB& a) {
    attrib.lineType = a.lineType;
    attrib.width = a.width;
    SetColor(a.color);
    return 0;
}

short VcEntity::SetAttrib(short lineType, double width, uint32_t color) {
    VS_ATTRIB a{lineType, width, color};
    return VcEntity::SetAttrib(a);
}

short VcEntity::SetColor(uint32_t color) {
    attrib.color = color;
    return 0;
}

short VcEntity::SetMBox() {
    return 1;
}
short VcEntity::GetMBox(VcMinMax*) {
    return 1;
}
short VcEntity::Draw(VcGL*) {
    return 1;
}
short VcEntity::SaveAsSTEP(FILE*, VcList*, int&) {
    return 1;
}
short VcEntity::SaveAsRAW(FILE*) {
    return 1;
}
int32_t VcEntity::SaveAs3DS(FILE*, int32_t offset, int&) {
    return offset;
}
int32_t VcEntity::SaveAs3DSMat(FILE*, int32_t offset, int&) {
    return offset;
}
short VcEntity::SaveAsSTL(FILE*) {
    return 1;
}
short VcEntity::SaveAsSTLB(int, int&) {
    return 1;
}
short VcEntity::SaveAsVRML1(FILE*) {
    return 1;
}
short VcEntity::SaveAsVRML2(FILE*) {
    return 1;
}
short VcEntity::ExportToDVM(std::fstream&) {
    return 1;
}

short VcEntity::DrawTransparency(VcGL* gl) {
    Draw(gl);
    return 0;
}

int32_t VcEntity::IsSame(VcEntity*, VcGL*, double, unsigned char) {
    return 1;
}
short VcEntity::DrawForPicking(VcGL*) {
    return 1;
}
VcEntity* VcEntity::GetSubEntity(unsigned) {
    return this;
}
short VcEntity::Transform(VcTMat&) {
    return 1;
}

short VcEntity::GetCurvature(VcGL*, VcPoint2D, double* out) {
    if (out)
        *out = 0.0;
    return 1;
}

short VcEntity::Pick(VcGL*, short, VcPoint2D*, VcPoint3D*) {
    return 1;
}
short VcEntity::HitTest(short, double, VcPoint2D*, VcPoint2D*, VcPoint2D*, double*) {
    return 1;
}
short VcEntity::IsClipped(VcGL*) {
    return 1;
}
short VcEntity::GetProperty(VcGL*, VcString*) {
    return 1;
}
unsigned VcEntity::GetFacetProperty(VcGL*, VcPoint3D*, VcString*) {
    return 0;
}

short VcEntity::Get3DArc(VS_3DARC*, short* count) {
    if (count)
        *count = 0;
    return 1;
}

short VcEntity::Get3DLine(VcPoint3D*, VcPoint3D*) {
    return 1;
}
short VcEntity::Intersect(VcGL*, double*, VcList*, VcList*) {
    return 0;
}
short VcEntity::Multi_Intersect(VcGL*, VS_POLYLINE, VcList*, VcList*) {
    return 0;
}

uint32_t VcEntity::ExportToIges(FILE*, FILE*, uint32_t&, uint32_t&, const char*, uint32_t) {
    return 1;
}

short VcEntity::MakeMesh(VcGL*, double) {
    return 0;
}
short VcEntity::MakeAproxPoly(double) {
    return 0;
}
unsigned VcEntity::GetSurfaceInfo(int&, int&, double&, double&, VcPoint3D*) {
    return 1;
}
VcList* VcEntity::GetEntList() {
    return nullptr;
}
unsigned VcEntity::CalcLength(double, double&) {
    return 0;
}

unsigned VcEntity::GetCenterPt(VcPoint3D*, VcPoint3D*, VcPoint3D*, VcPoint3D*, double&) {
    return 1;
}

short VcEntity::AddMarkupDB(unsigned page, double tolerance, const VcWindowControl& view) {
    VS_DBINFO record{};
    record.page = page;
    record.tolerance = tolerance;
    record.clipDist = view.CLIPDIST;
    record.scale = view.SCALE;
    record.initScale = view.INITSCALE;
    record.fitScale = view.FITSCALE;
    record.width = view.WIDTH;
    record.height = view.HEIGHT;
    record.eyeFactor = view.EYEFACTOR;
    record.eye = view.EYE;
    record.org = view.ORG;
    record.upVec = view.UPVEC;
    record.boxMin = view.BOXMIN;
    record.boxMax = view.BOXMAX;
    record.boxCenter = view.BOXCENTER;
    SetViewRecord(&record);
    return 0;
}

short VcEntity::SetEntType(short type) {
    entType = type;
    return 0;
}

short VcEntity::SetLayer(short layerNumber) {
    layer = layerNumber;
    return 0;
}

short VcEntity::SetLineType(short lineType) {
    attrib.lineType = lineType;
    return 0;
}

short VcEntity::GetAttrib(VS_ATTRIB* out) const {
    if (out)
        *out = attrib;
    return 0;
}

short VcEntity::GetColor(uint32_t* out) const {
    if (out)
        *out = attrib.color;
    return 0;
}

short VcEntity::SetEntName(short kind, const char* text) {
    if (kind == VD_EX_DEFAULTNAME) {
        KeepName(nullptr);
        nameKind = VD_EX_DEFAULTNAME;
        return 0;
    }
    if (kind != VD_EX_USERNAME) {
        VgAfxMessageBox("개발자에게 경고\nVD_EX_... 정의를 사용하십시오. VsEntity 참조",
                        dvp::MB_ICONWARNING);
        return 0;
    }
    KeepName(nullptr);
    nameKind = VD_EX_DEFAULTNAME;
    if (!text)
        return 1;
    KeepName(text);
    nameKind = VD_EX_USERNAME;
    return 0;
}

short VcEntity::GetEntName(char* buffer) const {
    if (!buffer)
        return 1;
    const char* name = StoredName();
    if (nameKind == VD_EX_USERNAME && name) {
        std::snprintf(buffer, VD_ENTNAME_SIZE, "%s", name);
        return 0;
    }
    if (nameKind == VD_EX_DEFAULTNAME)
        return SetDefaultEntName(this, buffer);
    return 1;
}

short VcEntity::SetDefaultEntName(const VcEntity* entity, char* buffer) {
    if (!entity || !buffer)
        return 1;
    std::snprintf(buffer, VD_ENTNAME_SIZE, NamePattern(entity->entType), entity->id);
    return 0;
}

void VcEntity::AddBuffer(VcString& text, const char* format, ...) {
    VgCLocaleScope numbers; // the entity writers' records read the same everywhere
    char small[1024];
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    int n = std::vsnprintf(small, sizeof small, format, args);
    va_end(args);
    if (n < 0) {
        va_end(again);
        return;
    }
    if (static_cast<size_t>(n) < sizeof small) {
        text += small;
    } else {
        std::vector<char> big(static_cast<size_t>(n) + 1);
        std::vsnprintf(big.data(), big.size(), format, again);
        text += big.data();
    }
    va_end(again);
}

Vc2DEntity::Vc2DEntity() = default;
Vc2DEntity::Vc2DEntity(short type) : VcEntity(type) {}
Vc2DEntity::Vc2DEntity(short type, VS_ATTRIB a) : VcEntity(type, a) {}
Vc2DEntity::Vc2DEntity(short type, short lineType, double width, uint32_t color)
    : VcEntity(type, lineType, width, color) {}
Vc2DEntity::~Vc2DEntity() = default;

short Vc2DEntity::GetMBox(VcMinMax* box) {
    if (box) {
        box->min.Set(minPt.x, minPt.y, 0.0);
        box->max.Set(maxPt.x, maxPt.y, 0.0);
    }
    return 0;
}

short Vc2DEntity::IsClipped(VcGL* gl) {
    return corvane::detail::BoxInWindow2D(gl, minPt, maxPt);
}
short Vc2DEntity::CoarseMinMaxTest(VcGL* gl) {
    return corvane::detail::BoxInWindow2D(gl, minPt, maxPt);
}
short Vc2DEntity::MakeAproxPoly(double) {
    return 0;
}
short Vc2DEntity::EditForDeleteBox(VS_PNT, VS_PNT) {
    return 1;
}
short Vc2DEntity::Move(double (*)[3]) {
    return 1;
}
Vc2DEntity* Vc2DEntity::Copy(double (*)[3]) {
    return nullptr;
}

Vc3DEntity::Vc3DEntity() = default;
Vc3DEntity::Vc3DEntity(short type) : VcEntity(type) {}
Vc3DEntity::Vc3DEntity(short type, VS_ATTRIB a) : VcEntity(type, a) {}
Vc3DEntity::Vc3DEntity(short type, short lineType, double width, uint32_t color)
    : VcEntity(type, lineType, width, color) {}
Vc3DEntity::~Vc3DEntity() = default;

short Vc3DEntity::GetMBox(VcMinMax* box) {
    if (box)
        *box = mbox;
    return 0;
}

short Vc3DEntity::IsClipped(VcGL* gl) {
    return corvane::detail::BoxInWindow3D(gl, mbox);
}
short Vc3DEntity::MakeAproxPoly(double) {
    return 0;
}

short VgGetEntType(VcEntity* entity) {
    return entity ? VgIgesLineFont(entity->attrib.lineType) : 0;
}

short VgGetEntColor(VcEntity* entity) {
    return entity ? VgIgesColor(entity->attrib.color) : 0;
}
