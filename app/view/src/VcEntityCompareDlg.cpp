/*
 * Lets the user pick two entities and reports whether they match. StartPick chooses a slot and
 * activates the pick tool, whose click comes back through SetPickedEntity; once both slots are
 * filled, Compare highlights the entities and fills the text boxes. Ordinary entities are compared
 * through IsSame, whose result word is turned into text, while mesh picks are compared by the one
 * triangle picked on each. The slots hold plain pointers into the views, so ForgetView has to be
 * called before a view's entities go away.
 */
#include "VcEntityCompareDlg.h"

#include <QtWidgets/QDialog>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "corvane/VcEntity.h"
#include "corvane/VcFile.h"
#include "corvane/VcGL.h"
#include "corvane/VcString.h"

#include "dravelin_view/VcView.h"
#include "dvpaint/DvPaint.h"
#include "dvui/DvQt.h"
#include "VcEHMeasure.h"
#include "dravelin_view/VcViewKit.h"

using dravelin::detail::ResourceText;

namespace {

constexpr unsigned kCollapsedCaption = 62732;
constexpr unsigned kExpandedCaption = 62733;
constexpr unsigned kNotComparable = 62736;
constexpr unsigned kSame = 62737;
// Also the base for the property lines: bit n of the result word is string 62738 + n. Bits 1 to 23
// therefore occupy 62739 to 62761, and these numbers must stay consecutive.
constexpr unsigned kOtherType = 62738;
constexpr unsigned kNormal = 62742;
constexpr unsigned kVertices = 62762;
constexpr unsigned kDiffer = 62763;
constexpr uint32_t kMarkColour = 0x00FFFF; // yellow
constexpr int kFacetPickMode = 7;

const char* const kNextLine = "\r\n  ";

// Cross product of the two edges at v[0], scaled to unit length. Its sign follows the vertex
// order: (0,0,0), (1,0,0), (0,1,0) gives (0,0,1), and swapping the last two gives (0,0,-1).
VcPoint3D Normal(const VcPoint3D v[3]) {
    VcPoint3D a = v[0] - v[1], b = v[0] - v[2];
    VcPoint3D n(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
    return n.UnitVec();
}

QString Qt8(const std::string& s) {
    return QString::fromStdString(s);
}

} // namespace

std::string VgCompareResultText(int32_t word, bool sameType) {
    // This test has to precede the bit loop: -1 has every bit set and would otherwise list all the
    // properties as different.
    if (word == -1)
        return ResourceText(kNotComparable);
    if (word == 0)
        return ResourceText(kSame);
    // A kind that cannot tell says "another type" even of its own kind.
    if (word == 1)
        return ResourceText(sameType ? kNotComparable : kOtherType);
    std::string text = ResourceText(kDiffer) + kNextLine;
    // Word 18 has bits 1 and 4 set, so the lines are strings 62739 and 62742. Bit 0 has no line of
    // its own.
    for (int bit = 1; bit <= 23; ++bit)
        if (word & (int32_t(1) << bit))
            text += ResourceText(kOtherType + static_cast<unsigned>(bit)) + kNextLine;
    return text;
}

std::string VgCompareTrianglesText(const VcPoint3D first[3], const VcPoint3D second[3]) {
    bool shared = true;
    // Each vertex of the first triangle may match any vertex of the second, so the starting corner
    // does not matter. The loop stops at the first vertex without a partner.
    for (int i = 0; i < 3 && shared; ++i) {
        VcPoint3D p = first[i];
        shared = p == second[0] || p == second[1] || p == second[2];
    }
    // Normals depend on the vertex order, so two triangles with the same corners but opposite
    // winding are reported as differing in their normals.
    VcPoint3D a = Normal(first), b = Normal(second);
    const bool sameNormal = a == b;
    if (shared && sameNormal)
        return ResourceText(kSame);
    std::string text = ResourceText(kDiffer) + kNextLine;
    if (!shared)
        text += ResourceText(kVertices) + kNextLine;
    if (!sameNormal)
        text += ResourceText(kNormal);
    return text;
}

// ---- the window ----------------------------------------------------------------

VcEntityCompareDlg::~VcEntityCompareDlg() {
    // A view is switched only if its pick tool is still active; a tool chosen there in the
    // meantime is left running.
    for (const Slot& s : slots_)
        if (s.view && s.view->handlers.GetActiveEHType() == VD_EH_ENTITY_PICK)
            s.view->ActivateTool(VD_EH_ZOOMWINDOW);
}

VcEntityCompareDlg* VcEntityCompareDlg::Make(VcView* view) {
    // The window is registered under measureResult, the same slot in which the pick tool looks for
    // the window to report to.
    return VcToolDialog::Make<VcEntityCompareDlg>(view, &VcToolWindows::measureResult);
}

bool VcEntityCompareDlg::OnInitDialog() {
    auto* w = qobject_cast<QDialog*>(dvui::DvFrameWidget(this));
    if (!w)
        return false;
    w->setModal(false);
    w->setWindowTitle(QStringLiteral("Compare Entities"));
    auto* layout = new QVBoxLayout(w);
    auto* picks = new QGridLayout;
    const char* labels[2] = {"First entity", "Second entity"};
    for (int i = 0; i < 2; ++i) {
        auto* pick = new QPushButton(QString::fromUtf8(labels[i]), w);
        // The index is captured by value, so each button keeps its own slot number after the loop
        // has ended.
        QObject::connect(pick, &QPushButton::clicked, [this, i] { StartPick(i); });
        names_[i] = new QLabel(w);
        picks->addWidget(pick, i, 0);
        picks->addWidget(names_[i], i, 1);
    }
    layout->addLayout(picks);
    result_ = new QPlainTextEdit(w);
    result_->setReadOnly(true);
    layout->addWidget(result_);
    // Both property boxes share this parent, so Toggle can hide or show them together.
    details_ = new QWidget(w);
    auto* boxes = new QHBoxLayout(details_);
    for (auto*& box : properties_) {
        box = new QPlainTextEdit(details_);
        box->setReadOnly(true);
        boxes->addWidget(box);
    }
    layout->addWidget(details_, 1);
    auto* row = new QHBoxLayout;
    toggle_ = new QPushButton(w);
    QObject::connect(toggle_, &QPushButton::clicked, [this] { Toggle(); });
    compare_ = new QPushButton(QStringLiteral("Compare"), w);
    QObject::connect(compare_, &QPushButton::clicked, [this] { Compare(); });
    auto* close = new QPushButton(QStringLiteral("Close"), w);
    QObject::connect(close, &QPushButton::clicked, [this] { OnCancel(); });
    row->addWidget(toggle_);
    row->addStretch(1);
    row->addWidget(compare_);
    row->addWidget(close);
    layout->addLayout(row);
    // Stays disabled until SetPickedEntity finds both slots filled.
    compare_->setEnabled(false);
    // It opens collapsed.
    collapsed_ = false;
    // Toggle inverts the flag, so setting it to false just before leaves the window collapsed.
    // This call also gives the toggle button its first caption.
    Toggle();
    return true;
}

bool VcEntityCompareDlg::CanCompare() const {
    return slots_[0].entity && slots_[1].entity;
}

void VcEntityCompareDlg::Toggle() {
    collapsed_ = !collapsed_;
    if (details_)
        details_->setVisible(!collapsed_);
    if (toggle_)
        toggle_->setText(Qt8(ResourceText(collapsed_ ? kCollapsedCaption : kExpandedCaption)));
    // Fits the window to its contents again, since hiding or showing the details changes the space
    // they need.
    if (QWidget* w = dvui::DvFrameWidget(this))
        w->adjustSize();
}

void VcEntityCompareDlg::StartPick(int slot) {
    // Any nonzero value means the second slot. The choice lasts until the next StartPick, so
    // further clicks with the tool replace the entity in the same slot.
    picking_ = slot ? 1 : 0;
    if (view_)
        view_->handlers.ActivateEH(VD_EH_ENTITY_PICK, 1, 1, 0);
}

void VcEntityCompareDlg::SetPickedEntity(VcEntity* entity, VcFile* owner, VcView* view,
                                         const VcPoint3D* vertices) {
    if (!entity)
        return;
    // The slot does not own what it points to. Picking again overwrites the previous entity, while
    // the result text stays until the next Compare or ForgetView.
    Slot& s = slots_[picking_];
    s.entity = entity;
    s.owner = owner;
    s.view = view;
    if (entity->entType == VD_FACETLIST_TYPE && vertices)
        for (int i = 0; i < 3; ++i)
            s.facet[i] = vertices[i];
    char name[VD_FILENAME_SIZE] = {};
    // A nonzero return from GetEntName blanks the label, so it does not go on showing the previous
    // entity's name.
    if (names_[picking_])
        names_[picking_]->setText(entity->GetEntName(name) == 0 ? QString::fromUtf8(name)
                                                                : QString());
    if (compare_)
        compare_->setEnabled(CanCompare());
}

void VcEntityCompareDlg::ForgetView(VcView* view) {
    bool emptied = false;
    // Both slots are checked because both entities may come from the same view.
    for (int i = 0; i < 2; ++i) {
        if (slots_[i].view != view)
            continue;
        slots_[i] = Slot{};
        emptied = true;
        if (names_[i])
            names_[i]->clear();
    }
    // A view that supplied neither entity leaves the texts as they are. Otherwise the result and
    // both property boxes are cleared, even if one slot is still filled, because the old
    // comparison no longer has both of its entities.
    if (!emptied)
        return;
    if (result_)
        result_->clear();
    for (QPlainTextEdit* box : properties_)
        if (box)
            box->clear();
    if (compare_)
        compare_->setEnabled(CanCompare());
}

// The slot must hold an entity, as it is dereferenced without a test; Compare ensures this through
// CanCompare.
void VcEntityCompareDlg::HighLight(const Slot& s) {
    VcView* v = s.view;
    if (!v)
        return;
    if (s.entity->entType != VD_FACETLIST_TYPE) {
        v->gl.HighLight(s.entity);
        return;
    }
    // For a mesh only the picked triangle is marked, drawn straight onto the window. The device
    // context has to be given back at the end, which is why nothing returns early after this
    // check.
    dvp::DvDC* dc = v->GetWindowDC();
    if (!dc)
        return;
    dvp::DvPen* pen = dvp::DvCreatePen(0, 1, kMarkColour);
    dvp::DvPen* kept = dc->SelectPen(pen);
    int x[3] = {}, y[3] = {};
    for (int i = 0; i < 3; ++i) {
        VcPoint3D p = s.facet[i];
        v->gl.view.GC2DC(p, &x[i], &y[i]);
        // Draws a square reaching two pixels to each side of the corner: a corner at (50,80) gets
        // lines from (48,78) to (52,82).
        dc->MoveTo(x[i] - 2, y[i] - 2);
        dc->LineTo(x[i] + 2, y[i] - 2);
        dc->LineTo(x[i] + 2, y[i] + 2);
        dc->LineTo(x[i] - 2, y[i] + 2);
        dc->LineTo(x[i] - 2, y[i] - 2);
    }
    dc->MoveTo(x[0], y[0]);
    dc->LineTo(x[1], y[1]);
    dc->LineTo(x[2], y[2]);
    dc->LineTo(x[0], y[0]);
    // The former pen goes back in before the new one is deleted, so the context is not left with a
    // deleted pen selected.
    dc->SelectPen(kept);
    dvp::DvDeleteObject(pen);
    v->ReleaseWindowDC(dc);
}

void VcEntityCompareDlg::Compare() {
    if (!CanCompare())
        return;
    // Highlighting depends on the shown view's active tool, not on the views the entities came
    // from. The comparison itself runs either way.
    if (view_ && view_->handlers.GetActiveEHType() != VD_EH_BASIC)
        for (const Slot& s : slots_)
            HighLight(s);
    VcString texts[2];
    texts[0] = "First Entity\r\n";
    texts[1] = "Second Entity\r\n";
    for (int i = 0; i < 2; ++i) {
        Slot& s = slots_[i];
        // For a mesh the properties are those of the stored triangle, so its three vertices are
        // passed along.
        if (s.entity->entType == VD_FACETLIST_TYPE)
            s.entity->GetFacetProperty(nullptr, s.facet, &texts[i]);
        else
            s.entity->GetProperty(nullptr, &texts[i]);
    }
    VcEntity* a = slots_[0].entity;
    VcEntity* b = slots_[1].entity;
    // Two ordinary entities go through IsSame with a tolerance of 1e-7, and two meshes through the
    // triangle test. A mesh against anything else is reported as another type without calling
    // IsSame.
    const bool facetA = a->entType == VD_FACETLIST_TYPE, facetB = b->entType == VD_FACETLIST_TYPE;
    std::string result;
    if (!facetA && !facetB)
        result = VgCompareResultText(a->IsSame(b, nullptr, 1e-7, 1), a->entType == b->entType);
    else if (facetA != facetB)
        result = ResourceText(kOtherType);
    else
        result = VgCompareTrianglesText(slots_[0].facet, slots_[1].facet);
    if (result_)
        result_->setPlainText(Qt8(result));
    // A text without a string is shown as an empty box.
    for (int i = 0; i < 2; ++i)
        if (properties_[i])
            properties_[i]->setPlainText(
                QString::fromUtf8(texts[i].GetString() ? texts[i].GetString() : ""));
}

std::string VcEntityCompareDlg::ResultText() const {
    // Line breaks come back from the Qt box as "\n", although the text was put in with "\r\n". An
    // empty string is returned before the window has been built.
    return result_ ? result_->toPlainText().toStdString() : std::string();
}

std::string VcEntityCompareDlg::PropertyText(int slot) const {
    // Masking with 1 keeps the index within the two boxes; slot 2 reads box 0.
    QPlainTextEdit* box = properties_[slot & 1];
    return box ? box->toPlainText().toStdString() : std::string();
}

std::string VcEntityCompareDlg::NameText(int slot) const {
    QLabel* label = names_[slot & 1];
    return label ? label->text().toStdString() : std::string();
}

void VcEntityCompareDlg::OnCancel() {
    Close();
}

// ---- the pick tool ----------------------------------------------------------------

short VcEHEntityPick::OnLButtonDown(dvp::DvDC* dc, unsigned, dvui::DvPoint p) {
    VcPickEntity* pick = SelectPickEntity(dc, p, p);
    // Nothing under the cursor leaves the slots untouched and returns 1.
    if (!pick || !pick->entity)
        return 1;
    VcEntity* entity = pick->entity;
    VcFile* owner = pick->file;
    VcPoint3D corners[3];
    // A mesh needs a second pick at the same position to get the triangle's corners. If that
    // fails, the entity is still reported, with null for the vertices.
    const bool facet = entity->entType == VD_FACETLIST_TYPE &&
                       SelectPickPoint(dc, p, corners, kFacetPickMode) == 0;
    // The cast yields null if another kind of window occupies the slot. The pick is then dropped,
    // yet the click still returns 0.
    if (auto* window = dynamic_cast<VcEntityCompareDlg*>(VgToolWindowsOf(db).measureResult))
        window->SetPickedEntity(entity, owner, VgToolView(*this), facet ? corners : nullptr);
    return 0;
}

VcMeasureResultHost* VgMakeEntityCompareWindow(VcView* view) {
    return VcEntityCompareDlg::Make(view);
}
