/*
 * Keeps the state shared by all models in one global object: the lists of open models and symbol
 * libraries, which of them is current, the colour table and its pens, the reader callbacks and the
 * TrueType faces. A model's name, properties and deletion go through the link set by
 * GfSetSystemModelLink, and its tables through the table link. With no link or no current model,
 * getters give fixed defaults and setters change nothing. Pens made for line types are owned here
 * and lent to the records. Two guard classes at the end change a setting for one scope and then
 * restore it.
 */
#include "pnstore/PnDbSystem.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <utility>

#include "dvpaint/DvPaint.h"
#include "pnstore/PnDbDimStyleTable.h"
#include "pnstore/PnDbHatchPatternTable.h"
#include "pnstore/PnDbLayerTable.h"
#include "pnstore/PnDbLinetypeTable.h"
#include "pnstore/PnDbMlineStyleTable.h"
#include "pnstore/PnDbSystemModelLink.h"
#include "pnstore/PnDbRegAppTable.h"
#include "pnstore/PnDbStubManager.h"
#include "pnstore/PnDbTextStyleTable.h"
#include "pnstore/PnSystem.h"
#include "pnstore/PnTableLinks.h"

// The database system is made at library load after the host's globals
// and goes before them; its pointer is set before any code runs.
namespace {

PnDbSystem gvDbSystem;

// Objects of one source file are built in the order they stand in, so gvDbSystem is complete when
// this constructor calls InitDbSystem. Moving it above gvDbSystem would break that.
struct SystemStarter {
    SystemStarter() { gvDbSystem.InitDbSystem(); }
} gvSystemStarter;

// Null until GfSetSystemModelLink is called, so the code here tests it before use. Without it no
// model can be added or found by name.
PnDbSystemModelLink* gvModelLink = nullptr;

// The pens of line types, which the database system keeps for the tables.
class LinetypePens final : public PnTablePenLink {
public:
    // Registers itself while the library loads. The pointer stays good until static destruction,
    // since the one instance has static storage.
    LinetypePens() { GfSetTablePenLink(this); }

    void MakePens(PnDbLinetypeTableRecord* linetype) override { gpDbSystem->MakePens(linetype); }
    void CreatePen(PnDbLinetypeTableRecord* linetype) override {
        gpDbSystem->CreatePenFromLtype(linetype);
    }
    short PensMade() override { return gpDbSystem->LtypePensMade(); }
    void SetPensMade(short made) override { gpDbSystem->SetLtypePensMade(made); }
    void SetPenCount(int count) override { gpDbSystem->SetPenCount(count); }
};

LinetypePens gvLinetypePens;

} // namespace

PnDbSystem* gpDbSystem = &gvDbSystem;

PnDbSystemModelLink* GfSystemModelLink() {
    return gvModelLink;
}

// Returns the link that was set before, so that a caller can put it back later. Neither link is
// deleted here.
PnDbSystemModelLink* GfSetSystemModelLink(PnDbSystemModelLink* link) {
    return std::exchange(gvModelLink, link);
}

namespace {

// The two fixed colours of the colour table (its -4 and -3).
constexpr std::uint32_t kSpecialColors[2] = {0x022D5296u, 0x0287B8DEu};

// Red goes into the lowest byte, so r=255, g=63, b=0 gives 0x003FFF. Nothing is masked: each part
// must lie between 0 and 255 or it spills into its neighbour.
std::uint32_t Colorref(int r, int g, int b) {
    return static_cast<std::uint32_t>(r) | (static_cast<std::uint32_t>(g) << 8) |
           (static_cast<std::uint32_t>(b) << 16);
}

PnDbModel* FindByName(const PnListTemplate<PnDbModel*>& list, const std::string& name,
                      POSITION* at = nullptr) {
    for (POSITION p = list.GetHeadPosition(); p;) {
        // GetNext moves p on to the following entry, so the position of the entry under test has
        // to be kept first. The caller's position is written only on a match.
        const POSITION here = p;
        PnDbModel* m = list.GetNext(p);
        if (m && gvModelLink && gvModelLink->FileName(m) == name) {
            if (at)
                *at = here;
            return m;
        }
    }
    return nullptr;
}

// Refuses null, a model already in the list, and any model while no link is set. The list position
// is stored on the model's object, and DeleteListed clears it again.
short Added(PnListTemplate<PnDbModel*>& list, PnDbModel* model) {
    if (!model || list.Find(model) || !gvModelLink)
        return 0;
    gvModelLink->AsObject(model)->SetPos(list.AddTail(model));
    return 1;
}

// The cast is not checked at run time, so Table must be the class that belongs to the enum value.
// With no model or no table link the result is null, which the callers below turn into null or 0.
template <class Table> Table* TableOf(PnDbModel* m, PnTableModelLink::Table table) {
    PnTableModelLink* link = GfTableModelLink();
    return m && link ? static_cast<Table*>(link->TableOf(m, table)) : nullptr;
}

} // namespace

PnDbSystem::PnDbSystem() {
    CreatePalette();
}

PnDbSystem::~PnDbSystem() {
    // Models go before libraries, since deleting a library asks the models still open to drop it.
    // Both loops end because each call takes the head off its list, and Added lets no null in.
    while (!m_models.IsEmpty())
        DeleteModel(m_models.GetHead());
    while (!m_symLibs.IsEmpty())
        DeleteSymLib(m_symLibs.GetHead());
    m_pCurModel = nullptr;
    delete m_pRegApps;
    m_pRegApps = nullptr;
    delete m_pStubs;
    m_pStubs = nullptr;
    DeleteColorPen();
    for (dvp::DvPen* pen : m_pens)
        dvp::DvDeleteObject(pen);
    DeletePalette();
    // Callbacks still registered belong to the system. GetNext moves p on before the object is
    // deleted.
    for (POSITION p = m_callbacks.GetHeadPosition(); p;)
        delete m_callbacks.GetNext(p);
    m_callbacks.RemoveAll();
}

// May run again: the stub manager and the application table are made only if absent, but the
// colour table is replaced by a newly built one each time. Pens already made keep the colours they
// were made with.
void PnDbSystem::InitDbSystem() {
    if (!m_pStubs)
        m_pStubs = new PnDbStubManager(1024);
    if (!m_pRegApps)
        m_pRegApps = new PnDbRegAppTable(nullptr);
    m_colorTable = PnDbColorTable();
}

std::uint32_t PnDbSystem::Color(std::int16_t index) const {
    if (index < 0 || index >= m_colorTable.GetCount())
        return 0xFFFFFFFFu;
    return m_colorTable.NdxToColor(index);
}

// A linear search that gives the lowest matching index, or -1. The whole 32-bit value is compared,
// high byte included, although the pen code masks that byte off.
std::int16_t PnDbSystem::ColorToNdx(std::uint32_t colour) const {
    for (int i = 0; i < m_colorTable.GetCount(); ++i)
        if (m_colorTable.NdxToColor(static_cast<std::int16_t>(i)) == colour)
            return static_cast<std::int16_t>(i);
    return -1;
}

// Fills m_palette in a fixed order through the running index n: 20 standard colours, 5 single
// ones, 24 hues times 5 levels times 2 shades, and 6 greys up to white, 271 entries in all. No
// bound is checked, so m_palette must have room for them.
void PnDbSystem::CreatePalette() {
    // The 20 standard colours stand first (the display has no system
    // palette to take them from).
    static constexpr std::uint32_t kStandard[20] = {
        0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000,
        0xC0C0C0, 0xC0DCC0, 0xF0CAA6, 0xF0FBFF, 0xA4A0A0, 0x808080, 0x0000FF,
        0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};
    std::size_t n = 0;
    for (std::uint32_t c : kStandard)
        m_palette[n++] = c;
    for (std::uint32_t c : {0x0087FFu, 0x7E7E7Eu, 0xC5B5FFu, 0x2D5296u, 0x87B8DEu})
        m_palette[n++] = c;
    // 24 hues 15 degrees apart, each pure and half mixed with white at five
    // levels.
    static constexpr int kLevels[5] = {255, 165, 127, 76, 38};
    for (int hue = 0; hue < 360; hue += 15) {
        // In each 60-degree sector one channel stays at level, one rises or falls, and the third
        // is 0. Hue 90 at level 255 has sector 1 and within 30, so up is 127, down is 128 and the
        // colour is r=128, g=255, b=0.
        const int sector = hue / 60;
        const int within = hue % 60;
        for (int level : kLevels) {
            const int up = level * within / 60;
            const int down = level - up;
            int r = 0, g = 0, b = 0;
            switch (sector) {
            case 0:
                r = level, g = up;
                break;
            case 1:
                r = down, g = level;
                break;
            case 2:
                g = level, b = up;
                break;
            case 3:
                g = down, b = level;
                break;
            case 4:
                b = level, r = up;
                break;
            default:
                b = down, r = level;
                break;
            }
            m_palette[n++] = Colorref(r, g, b);
            // Each channel is averaged with level, not with 255, so the strongest channel keeps
            // its value: at level 165, hue 0 gives 165, 82, 82.
            m_palette[n++] = Colorref((level + r) / 2, (level + g) / 2, (level + b) / 2);
        }
    }
    for (std::uint32_t c : {0x545454u, 0x767676u, 0x989898u, 0xBABABAu, 0xC8C8C8u, 0xFFFFFFu})
        m_palette[n++] = c;
    m_bPalette = true;
}

// Only the flag falls; the entries of m_palette stay as they are.
void PnDbSystem::DeletePalette() {
    m_bPalette = false;
}

void PnDbSystem::CreateColorPen() {
    if (m_bColorPens)
        return;
    // Outside pen mode 1 the slots become null and m_bColorPens stays false, so a later call in
    // mode 1 can still make the pens.
    if (!gp || gp->m_nPenMode != 1) {
        m_colorPens.fill(nullptr);
        return;
    }
    // The mask removes the high byte and leaves the three colour bytes. The two special colours
    // follow at kColorPens and kColorPens + 1, where ColorPen looks for -4 and -3.
    for (int i = 0; i < kColorPens; ++i)
        m_colorPens[static_cast<std::size_t>(i)] = dvp::DvCreatePen(
            0, 0, m_colorTable.NdxToColor(static_cast<std::int16_t>(i)) & 0xFFFFFFu);
    for (int i = 0; i < 2; ++i)
        m_colorPens[static_cast<std::size_t>(kColorPens + i)] =
            dvp::DvCreatePen(0, 0, kSpecialColors[i] & 0xFFFFFFu);
    m_bColorPens = true;
}

void PnDbSystem::DeleteColorPen() {
    // Comes before the early return, so that the line type pens are released even when the colour
    // pens were never made.
    ClearUserPens();
    if (!m_bColorPens)
        return;
    for (dvp::DvPen*& pen : m_colorPens) {
        dvp::DvDeleteObject(pen);
        pen = nullptr;
    }
    m_bColorPens = false;
}

dvp::DvPen* PnDbSystem::ColorPen(std::int16_t index) const {
    if (index >= 0 && index < kColorPens)
        return m_colorPens[static_cast<std::size_t>(index)];
    // Index -4 leads to slot kColorPens and -3 to the slot after it. A valid index also gives null
    // once DeleteColorPen has run.
    if (index == -4 || index == -3)
        return m_colorPens[static_cast<std::size_t>(kColorPens + index + 4)];
    return nullptr;
}

// m_pens lists the pens made by both MakePens and CreatePenFromLtype, so each is deleted once
// through it. The rows of m_userPens hold some of the same pointers and are only emptied. Line
// types that were given these pens must not draw with them afterwards.
void PnDbSystem::ClearUserPens() {
    for (dvp::DvPen* pen : m_pens)
        dvp::DvDeleteObject(pen);
    m_pens.clear();
    for (auto& row : m_userPens)
        row.clear();
    m_userNames.clear();
    m_nUserLtypes = 0;
    m_nUserCapacity = 0;
}

// Only reserves room; the number of columns stays at m_nUserLtypes. CreatePenFromLtype calls it
// whenever that count is a multiple of 10.
void PnDbSystem::GrowUserPens() {
    m_nUserCapacity += 10;
    for (auto& row : m_userPens)
        row.reserve(static_cast<std::size_t>(m_nUserCapacity));
    m_userNames.reserve(static_cast<std::size_t>(m_nUserCapacity));
}

// Can only shrink the cache: with 12 columns, 15 leaves 12 and 9 leaves 9. Pens of the dropped
// columns stay in m_pens until ClearUserPens, so pointers already handed out by SetPen remain
// good.
void PnDbSystem::SetPenCount(int n) {
    n = std::clamp(n, 0, m_nUserLtypes);
    for (auto& row : m_userPens)
        row.resize(static_cast<std::size_t>(n));
    m_userNames.resize(static_cast<std::size_t>(n));
    m_nUserLtypes = n;
}

// Makes a fresh set of pens at each call: it neither reads nor fills the name cache and does not
// test the pen mode. Sets from earlier calls stay in m_pens until ClearUserPens.
void PnDbSystem::MakePens(PnDbLinetypeTableRecord* ltype) {
    if (!ltype)
        return;
    int n = 0;
    // At least one entry is kept, so that there is a pattern to pass for a line type without
    // dashes. If GetDCDash reports none, n becomes 1 and a one-entry pattern is used.
    std::vector<std::uint32_t> style(
        static_cast<std::size_t>(std::max(1, ltype->Dashes()->GetCount())), 1u);
    ltype->GetDCDash(n, style.data());
    if (n == 0)
        n = 1;
    for (short slot = 0; slot < kUserPenRows; ++slot) {
        // Slots 0 to 10 take the colour indexes 0 to 10, then slot 11 jumps to 257, slot 12 to 258
        // and so on. CreatePenFromLtype must keep the same mapping, as both fill the same slots of
        // a record.
        const std::int16_t index = static_cast<std::int16_t>(slot <= 10 ? slot : slot + 246);
        const std::uint32_t c = m_colorTable.NdxToColor(index) & 0xFFFFFFu;
        dvp::DvPen* pen =
            dvp::DvExtCreateUserPen(0, c, static_cast<std::uint32_t>(n), style.data());
        m_pens.push_back(pen);
        ltype->SetPen(pen, slot);
    }
}

// Gives the line type one pen per row, reusing the column filed under its name if there is one. It
// returns 1 only for a new column, so 0 covers both a reuse, where the pens were set, and a
// refusal, where they were not. Unlike MakePens it refuses a line type whose dash count comes out
// as 0.
short PnDbSystem::CreatePenFromLtype(PnDbLinetypeTableRecord* ltype) {
    if (!ltype || !gp || gp->m_nPenMode != 1 || ltype->Elements())
        return 0;
    for (int col = 0; col < m_nUserLtypes; ++col) {
        // Only the name is compared. If the dashes change under the same name, the old pens are
        // handed out until SetPenCount or ClearUserPens drops the column.
        if (m_userNames[static_cast<std::size_t>(col)] != ltype->Name())
            continue;
        for (short row = 0; row < kUserPenRows; ++row)
            ltype->SetPen(m_userPens[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)],
                          row);
        return 0;
    }
    int n = 0;
    std::vector<std::uint32_t> style(
        static_cast<std::size_t>(std::max(1, ltype->Dashes()->GetCount())), 0u);
    ltype->GetDCDash(n, style.data());
    if (n == 0)
        return 0;
    if (m_nUserLtypes % 10 == 0)
        GrowUserPens();
    for (short row = 0; row < kUserPenRows; ++row) {
        const std::int16_t index = static_cast<std::int16_t>(row <= 10 ? row : row + 246);
        dvp::DvPen* pen = dvp::DvExtCreateUserPen(0, m_colorTable.NdxToColor(index) & 0xFFFFFFu,
                                                  static_cast<std::uint32_t>(n), style.data());
        m_pens.push_back(pen);
        m_userPens[static_cast<std::size_t>(row)].push_back(pen);
        ltype->SetPen(pen, row);
    }
    // The names, the count and every row must grow together, because one column number indexes
    // them all.
    m_userNames.push_back(ltype->Name());
    ++m_nUserLtypes;
    return 1;
}

dvp::DvPen* PnDbSystem::UserLtypePen(short row, const std::string& name) const {
    if (row < 0 || row >= kUserPenRows)
        return nullptr;
    for (int col = 0; col < m_nUserLtypes; ++col)
        if (m_userNames[static_cast<std::size_t>(col)] == name)
            return m_userPens[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
    return nullptr;
}

std::int16_t PnDbSystem::CurColor() const {
    return m_pCurModel && gvModelLink ? gvModelLink->Color(m_pCurModel)
                                      : static_cast<std::int16_t>(-1);
}

void PnDbSystem::SetCurColor(std::int16_t colour) {
    if (m_pCurModel && gvModelLink)
        gvModelLink->SetColor(m_pCurModel, colour);
}

// Without a current model or link the answer is index 10, which CurBkColorRef looks up like any
// other. CurColor falls back to -1 instead.
std::int16_t PnDbSystem::CurBkColor() const {
    return m_pCurModel && gvModelLink ? gvModelLink->BkColor(m_pCurModel)
                                      : static_cast<std::int16_t>(10);
}

std::int16_t PnDbSystem::SetCurBkColor(std::int16_t colour) {
    return m_pCurModel && gvModelLink ? gvModelLink->SetBkColor(m_pCurModel, colour)
                                      : static_cast<std::int16_t>(10);
}

std::uint32_t PnDbSystem::CurBkColorRef() const {
    const std::int16_t c = CurBkColor();
    // An index outside the table gives 0x02000000 here, not the 0xFFFFFFFF that Color returns in
    // the same case.
    if (c < 0 || c >= m_colorTable.GetCount())
        return 0x02000000u;
    return m_colorTable.NdxToColor(c);
}

double PnDbSystem::CurWidth() const {
    return m_pCurModel && gvModelLink ? gvModelLink->Width(m_pCurModel) : 0.0;
}

void PnDbSystem::SetCurWidth(double width) {
    if (m_pCurModel && gvModelLink)
        gvModelLink->SetWidth(m_pCurModel, width);
}

double PnDbSystem::CurScale() const {
    return m_pCurModel && gvModelLink ? gvModelLink->Scale(m_pCurModel) : 1.0;
}

void PnDbSystem::SetCurScale(double scale) {
    if (m_pCurModel && gvModelLink)
        gvModelLink->SetScale(m_pCurModel, scale);
}

namespace {

template <class Record, class Table> Record* CurOf(Table* table) {
    return table ? static_cast<Record*>(table->CurRecord()) : nullptr;
}

// One body serves both kinds of setter: Key is a pointer to the base record or a name, and it
// selects the SetCurRecord overload. Without a table the result is 0.
template <class Table, class Key> short SetCurOf(Table* table, const Key& key) {
    return table ? table->SetCurRecord(key) : static_cast<short>(0);
}

} // namespace

PnDbLinetypeTableRecord* PnDbSystem::CurLineType() const {
    // The current line type may be a marker, which only the table tells.
    PnDbLinetypeTable* t =
        TableOf<PnDbLinetypeTable>(m_pCurModel, PnTableModelLink::Table::Linetypes);
    return t ? t->CurLinetype() : nullptr;
}
PnDbLayerTableRecord* PnDbSystem::CurLayer() const {
    return CurOf<PnDbLayerTableRecord>(
        TableOf<PnDbLayerTable>(m_pCurModel, PnTableModelLink::Table::Layers));
}
PnDbTextStyleTableRecord* PnDbSystem::CurTextStyle() const {
    return CurOf<PnDbTextStyleTableRecord>(
        TableOf<PnDbTextStyleTable>(m_pCurModel, PnTableModelLink::Table::TextStyles));
}
PnDbDimStyleTableRecord* PnDbSystem::CurDimStyle() const {
    return CurOf<PnDbDimStyleTableRecord>(
        TableOf<PnDbDimStyleTable>(m_pCurModel, PnTableModelLink::Table::DimStyles));
}
PnDbHatchPatternTableRecord* PnDbSystem::CurHatPatStyle() const {
    return CurOf<PnDbHatchPatternTableRecord>(
        TableOf<PnDbHatchPatternTable>(m_pCurModel, PnTableModelLink::Table::HatchPatterns));
}
PnDbMlineStyleTableRecord* PnDbSystem::CurMlineStyle() const {
    return CurOf<PnDbMlineStyleTableRecord>(
        TableOf<PnDbMlineStyleTable>(m_pCurModel, PnTableModelLink::Table::MlineStyles));
}

short PnDbSystem::SetCurLineType(const PnDbLinetypeTableRecord* r) {
    return SetCurOf(TableOf<PnDbLinetypeTable>(m_pCurModel, PnTableModelLink::Table::Linetypes),
                    static_cast<const PnDbSymbolTableRecord*>(r));
}
short PnDbSystem::SetCurLineType(const std::string& name) {
    return SetCurOf(TableOf<PnDbLinetypeTable>(m_pCurModel, PnTableModelLink::Table::Linetypes),
                    name);
}
short PnDbSystem::SetCurLayer(const PnDbLayerTableRecord* r) {
    return SetCurOf(TableOf<PnDbLayerTable>(m_pCurModel, PnTableModelLink::Table::Layers),
                    static_cast<const PnDbSymbolTableRecord*>(r));
}
short PnDbSystem::SetCurLayer(const std::string& name) {
    return SetCurOf(TableOf<PnDbLayerTable>(m_pCurModel, PnTableModelLink::Table::Layers), name);
}
short PnDbSystem::SetCurTextStyle(const PnDbTextStyleTableRecord* r) {
    return SetCurOf(TableOf<PnDbTextStyleTable>(m_pCurModel, PnTableModelLink::Table::TextStyles),
                    static_cast<const PnDbSymbolTableRecord*>(r));
}
short PnDbSystem::SetCurTextStyle(const std::string& name) {
    return SetCurOf(TableOf<PnDbTextStyleTable>(m_pCurModel, PnTableModelLink::Table::TextStyles),
                    name);
}
short PnDbSystem::SetCurDimStyle(const PnDbDimStyleTableRecord* r) {
    return SetCurOf(TableOf<PnDbDimStyleTable>(m_pCurModel, PnTableModelLink::Table::DimStyles),
                    static_cast<const PnDbSymbolTableRecord*>(r));
}
short PnDbSystem::SetCurDimStyle(const std::string& name) {
    return SetCurOf(TableOf<PnDbDimStyleTable>(m_pCurModel, PnTableModelLink::Table::DimStyles),
                    name);
}
short PnDbSystem::SetCurHatPatStyle(const PnDbHatchPatternTableRecord* r) {
    return SetCurOf(
        TableOf<PnDbHatchPatternTable>(m_pCurModel, PnTableModelLink::Table::HatchPatterns),
        static_cast<const PnDbSymbolTableRecord*>(r));
}
short PnDbSystem::SetCurHatPatStyle(const std::string& name) {
    return SetCurOf(
        TableOf<PnDbHatchPatternTable>(m_pCurModel, PnTableModelLink::Table::HatchPatterns), name);
}
short PnDbSystem::SetCurMlineStyle(const PnDbMlineStyleTableRecord* r) {
    return SetCurOf(TableOf<PnDbMlineStyleTable>(m_pCurModel, PnTableModelLink::Table::MlineStyles),
                    static_cast<const PnDbSymbolTableRecord*>(r));
}
short PnDbSystem::SetCurMlineStyle(const std::string& name) {
    return SetCurOf(TableOf<PnDbMlineStyleTable>(m_pCurModel, PnTableModelLink::Table::MlineStyles),
                    name);
}

// Takes any pointer, listed or not, and null as well, and returns the former one so that a caller
// can restore it. The overload by name accepts only a model in m_models.
PnDbModel* PnDbSystem::SetCurModel(PnDbModel* model) {
    PnDbModel* old = m_pCurModel;
    m_pCurModel = model;
    return old;
}

short PnDbSystem::SetCurModel(const std::string& fileName) {
    PnDbModel* m = GetModel(fileName);
    if (!m)
        return 0;
    m_pCurModel = m;
    return 1;
}

PnDbModel* PnDbSystem::GetModel(const std::string& fileName) const {
    return FindByName(m_models, fileName);
}

// There is a single slot, so a second call overwrites the model stored by the first. DeleteListed
// empties it when that model is deleted.
void PnDbSystem::StoreCurModel(PnDbModel* model) {
    m_pStoredModel = m_pCurModel;
    m_pCurModel = model;
}

short PnDbSystem::AddModel(PnDbModel* model) {
    return Added(m_models, model);
}

// The shared last step of DeleteModel and DeleteSymLib; the position must come from this same
// list. The model leaves the list before it is destroyed, so a look-up made during its deletion no
// longer finds it.
void PnDbSystem::DeleteListed(PnListTemplate<PnDbModel*>& list, PnDbModel* model, POSITION at) {
    list.RemoveAt(at);
    if (gvModelLink)
        gvModelLink->AsObject(model)->SetPos(nullptr);
    // The model's objects leave its tables while it is current.
    PnDbModel* saved = m_pCurModel;
    m_pCurModel = model;
    if (gvModelLink)
        gvModelLink->Delete(model);
    // Deleting another model keeps the earlier choice in force. Deleting the current one leaves
    // null, and DeleteModel then picks a successor.
    m_pCurModel = saved == model ? nullptr : saved;
    if (m_pStoredModel == model)
        m_pStoredModel = nullptr;
}

short PnDbSystem::DeleteModel(const std::string& fileName) {
    POSITION at = nullptr;
    PnDbModel* m = FindByName(m_models, fileName, &at);
    return m ? DeleteModel(m) : static_cast<short>(0);
}

short PnDbSystem::DeleteModel(PnDbModel* model) {
    if (!model)
        return 0;
    // Noted now, because DeleteListed clears m_pCurModel when this model is the current one. With
    // A, B and C listed and B current, deleting B makes A current, while deleting C leaves B.
    const bool wasCurrent = m_pCurModel == model;
    if (POSITION at = m_models.Find(model))
        DeleteListed(m_models, model, at);
    else
        return 0;
    if (wasCurrent)
        m_pCurModel = m_models.IsEmpty() ? nullptr : m_models.GetHead();
    return 1;
}

short PnDbSystem::AddSymLib(PnDbModel* lib) {
    return Added(m_symLibs, lib);
}

short PnDbSystem::DeleteSymLib(PnDbModel* lib) {
    if (!lib)
        return 0;
    POSITION at = m_symLibs.Find(lib);
    if (!at)
        return 0;
    // No open model keeps a dangling library.
    for (POSITION p = m_models.GetHeadPosition(); p;)
        if (PnDbModel* m = m_models.GetNext(p); m && gvModelLink)
            gvModelLink->RemoveSymLibrary(m, lib);
    DeleteListed(m_symLibs, lib, at);
    // The head of the remaining list becomes current after each deletion, even if a different
    // library was current before.
    m_pCurSymLib = m_symLibs.IsEmpty() ? nullptr : m_symLibs.GetHead();
    return 1;
}

short PnDbSystem::DeleteSymLib(const std::string& fileName) {
    PnDbModel* lib = SymLibPtr(fileName);
    return lib ? DeleteSymLib(lib) : static_cast<short>(0);
}

short PnDbSystem::DeleteUnusedSymLibs() {
    // Gathered first and deleted afterwards, since DeleteSymLib takes entries out of the list
    // being walked. One open model that refers to a library is enough to keep it; with no open
    // model they all go.
    std::vector<PnDbModel*> unused;
    for (POSITION p = m_symLibs.GetHeadPosition(); p;) {
        PnDbModel* lib = m_symLibs.GetNext(p);
        bool used = false;
        for (POSITION q = m_models.GetHeadPosition(); q && !used;)
            if (PnDbModel* m = m_models.GetNext(q); m && gvModelLink)
                used = gvModelLink->Refers(m, lib);
        if (!used)
            unused.push_back(lib);
    }
    for (PnDbModel* lib : unused)
        DeleteSymLib(lib);
    return 0;
}

short PnDbSystem::SetCurSymLib(const std::string& fileName) {
    PnDbModel* lib = SymLibPtr(fileName);
    if (!lib)
        return 0;
    m_pCurSymLib = lib;
    return 1;
}

PnDbModel* PnDbSystem::SetCurSymLib(PnDbModel* lib) {
    PnDbModel* old = m_pCurSymLib;
    m_pCurSymLib = lib;
    return old;
}

PnDbModel* PnDbSystem::SymLibPtr(const std::string& fileName) const {
    return FindByName(m_symLibs, fileName);
}

// Compares through GfSameRecordName, while SymLibPtr needs an exact match, so the two need not
// agree on the same name.
short PnDbSystem::IsExistSymLib(const std::string& fileName) const {
    for (POSITION p = m_symLibs.GetHeadPosition(); p;)
        if (PnDbModel* lib = m_symLibs.GetNext(p);
            lib && gvModelLink && GfSameRecordName(gvModelLink->FileName(lib), fileName))
            return 1;
    return 0;
}

// On success the system owns the callback and its destructor deletes it, so the object must come
// from new. A null or already registered one is refused.
short PnDbSystem::AddFtypeCallBack(PsFtypeCallBack* callback) {
    if (!callback || m_callbacks.Find(callback))
        return 0;
    m_callbacks.AddTail(callback);
    return 1;
}

// Takes the callback off the list without deleting it. From then on the caller has to, as the
// destructor no longer sees it.
short PnDbSystem::SubractFtypeCallBack(PsFtypeCallBack* callback) {
    POSITION at = callback ? m_callbacks.Find(callback) : nullptr;
    if (!at)
        return 0;
    m_callbacks.RemoveAt(at);
    return 1;
}

void PnDbSystem::EnumerateFaces() const {
    if (m_bFacesListed)
        return;
    // Set before fontconfig is asked, so a failed load is not tried again and the lists stay
    // empty.
    m_bFacesListed = true;
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config)
        return;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FONTFORMAT, reinterpret_cast<const FcChar8*>("TrueType"));
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_FILE, nullptr);
    FcFontSet* set = FcFontList(config, pattern, objects);
    if (set) {
        for (int i = 0; i < set->nfont; ++i) {
            FcChar8* family = nullptr;
            FcChar8* file = nullptr;
            if (FcPatternGetString(set->fonts[i], FC_FAMILY, 0, &family) != FcResultMatch)
                continue;
            const std::string face(reinterpret_cast<const char*>(family));
            // Several font files can share a family name. The first one listed wins, which keeps
            // m_ttFaces free of duplicates and in step with m_ttfMap.
            if (m_ttfMap.count(face))
                continue;
            PsTTFace entry{face, std::string()};
            // A face without a file name is still entered, with an empty file. The strings belong
            // to the font set, so they are copied before FcFontSetDestroy.
            if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) == FcResultMatch)
                entry.file = reinterpret_cast<const char*>(file);
            m_ttFaces.push_back(face);
            m_ttfMap.emplace(face, entry);
        }
        FcFontSetDestroy(set);
    }
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    FcConfigDestroy(config);
}

const std::vector<std::string>& PnDbSystem::TTFaces() const {
    EnumerateFaces();
    return m_ttFaces;
}

const std::map<std::string, PsTTFace>& PnDbSystem::TTFMap() const {
    EnumerateFaces();
    return m_ttfMap;
}

// Numbers start at 1 so that 0 can mean not found: a match at i = 2 gives 3.
int PnDbSystem::FindTTFname(const std::string& face) const {
    const std::vector<std::string>& faces = TTFaces();
    for (std::size_t i = 0; i < faces.size(); ++i)
        if (GfSameRecordName(faces[i], face))
            return static_cast<int>(i) + 1;
    return 0;
}

// Holds the handle entry at 0 while the object lives. Guards may nest if they end in reverse
// order: the inner one saves and restores 0, the outer one the first value.
PnDbRegistrationOff::PnDbRegistrationOff()
    : m_nSaved(gpDbSystem ? gpDbSystem->HandleEntry() : static_cast<std::int16_t>(0)) {
    if (gpDbSystem)
        gpDbSystem->SetHandleEntry(0);
}

PnDbRegistrationOff::~PnDbRegistrationOff() {
    if (gpDbSystem)
        gpDbSystem->SetHandleEntry(m_nSaved);
}

// The former model is kept as a bare pointer and put back unchecked, so it must still exist when
// the guard ends.
PnDbCurrentModel::PnDbCurrentModel(PnDbModel* model)
    : m_pSaved(gpDbSystem ? gpDbSystem->CurModel() : nullptr) {
    if (gpDbSystem)
        gpDbSystem->SetCurModel(model);
}

PnDbCurrentModel::~PnDbCurrentModel() {
    if (gpDbSystem)
        gpDbSystem->SetCurModel(m_pSaved);
}
