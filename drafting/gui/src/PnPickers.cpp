/*
 * Owner-drawn combo boxes that let the user choose a colour, a line type, a line width or a hatch
 * pattern from a tool bar. A shared base creates the window, paints each row as a preview strip
 * beside its name, and sends the owning frame a registered message when the list closes or the
 * window goes. The derived pickers fill in the preview and keep the value behind a row: colours
 * and width records sit in the row's item data, line types in a vector that must stay in step with
 * the rows. Selecting by name or by value walks the rows and leaves the current one alone when
 * nothing matches.
 */
#include "pnframes/PnPickers.h"

#include <algorithm>
#include <cmath>

#include "dvui/DvBars.h"
#include "dvui/DvFrame.h"
#include "pnframes/PnFrames.h"
#include "PnText.h"

using dvui::DvRect;
using pnframes_detail::EqualNames;
using pnframes_detail::StartsWith;

namespace {

constexpr int kRowHeight = 16;
constexpr dvp::DvColorRef kBlack = 0x000000;

// The colour part of a palette value (its high byte says where it came from).
dvp::DvColorRef Rgb(dvp::DvColorRef c) {
    return c & 0xFFFFFF;
}

// One colour for both edge pairs turns the 3D rectangle into a flat outline.
void Frame(dvp::DvDC* dc, const DvRect& r) {
    dvui::DvDraw3dRect(dc, r, kBlack, kBlack);
}

} // namespace

// Lets unique_ptr own pens and fonts. The object must no longer be selected in a device context
// when this runs, which is why DrawItem puts the old pen back before its own goes out of scope.
void PnGdiDeleter::operator()(dvp::DvGdiObject* object) const {
    dvp::DvDeleteObject(object);
}

// The number is obtained on the first call and kept. A receiver gets the same number by
// registering the same string, so it can't be used as a case label.
unsigned PnWndButtonNotifyMessage() {
    static const unsigned msg = dvui::DvRegisterWindowMessage("PnWndButtonNotify");
    return msg;
}

// Disabled is tested before selected, so a row that is both comes out grey and not highlighted.
void PnRowColors(unsigned itemState, dvp::DvColorRef* text, dvp::DvColorRef* back) {
    using namespace dvui;
    if (itemState & ODS_DISABLED) {
        *text = DvGetSysColor(COLOR_GRAYTEXT);
        *back = DvGetSysColor(COLOR_BTNFACE);
    } else if (itemState & ODS_SELECTED) {
        *text = DvGetSysColor(COLOR_HIGHLIGHTTEXT);
        *back = DvGetSysColor(COLOR_HIGHLIGHT);
    } else {
        *text = DvGetSysColor(COLOR_WINDOWTEXT);
        *back = DvGetSysColor(COLOR_WINDOW);
    }
}

// ---- the shared pattern ----

PnPickerComboBox::PnPickerComboBox(int buttonType, unsigned closeUpCode)
    : buttonType_(buttonType), closeUpCode_(closeUpCode) {}

PnPickerComboBox::~PnPickerComboBox() {
    // The window goes while the object is still whole.
    if (IsCreated())
        DestroyWindow();
}

// The style argument is ignored here. Row height and font are set after Create has succeeded,
// because both steps work on the live window.
bool PnPickerComboBox::CreateWnd(dvui::DvWnd* parent, unsigned long, const DvRect& rect, int id) {
    if (!Create(parent, rect, static_cast<unsigned>(id)))
        return false;
    SetItemHeight(kRowHeight);
    OnFontCreateAndSet();
    return true;
}

// At 96 dots per inch 8 points are 8 * 96 / 72 = 10.67 pixels, rounded to 11; the minus sign asks
// for character height, as in GDI. Resetting the pointer frees the previous font, and DrawItem
// picks up the new one at the next paint.
void PnPickerComboBox::OnFontCreateAndSet() {
    // Height 8 in points: 8 pixels is not legible in an outline face.
    font_.reset(PnCreateFont("MS Sans Serif", -11, 400));
    Invalidate();
}

// The mode value is not used. When the parent is a tool bar the picker keeps its width and takes
// the height of the bar's buttons; under another kind of parent nothing changes.
void PnPickerComboBox::SetMode(int) {
    if (auto* bar = dynamic_cast<dvui::DvToolBar*>(GetParent())) {
        const DvRect r = GetWindowRect();
        MoveWindow(r.left, r.top, r.Width(), bar->GetButtonSize().cy);
    }
}

void PnPickerComboBox::Redraw() {
    Invalidate();
}

void PnPickerComboBox::NotifyToolBar(unsigned code) {
    dvui::DvWnd* bar = GetParent();
    if (!bar)
        return;
    // The receiver is the bar's frame if there is one, else the bar's parent, else the bar itself,
    // so a bar outside a frame still gets its notices delivered.
    dvui::DvWnd* owner = bar->GetParentFrame();
    if (!owner)
        owner = bar->GetParent() ? bar->GetParent() : bar;
    // The control id goes in the low word and the code in the high word: id 5 with code 0x303
    // arrives as 0x03030005. The message is sent, not posted, so the picker passed in lParam still
    // exists while the receiver handles it.
    owner->SendMessage(PnWndButtonNotifyMessage(),
                       static_cast<dvui::WPARAM>(dvui::MakeLParam(static_cast<int>(GetDlgCtrlID()),
                                                                  static_cast<int>(code))),
                       reinterpret_cast<dvui::LPARAM>(this));
}

// The base class handles the notice first. The close-up is then passed on under the code given to
// the constructor, 0x303 for the colour picker, so the owner can tell the kinds of picker apart.
void PnPickerComboBox::OnNotify(unsigned code) {
    DvDrawnComboBox::OnNotify(code);
    if (code == dvui::CBN_CLOSEUP)
        NotifyToolBar(closeUpCode_);
}

// The owner is told before the base class does its own teardown, which gives it a chance to drop
// its pointer to this picker.
void PnPickerComboBox::OnDestroy() {
    NotifyToolBar(PN_PICKER_DESTROYED);
    DvDrawnComboBox::OnDestroy();
}

// Default for a picker without a preview: the strip stays as it is and just the name is drawn.
void PnPickerComboBox::DrawPreview(dvp::DvDC*, const DvRect&, int) {}

// No selection gives an empty string, the same as a selected row whose text is empty.
std::string PnPickerComboBox::SelectedText() const {
    const int sel = GetCurSel();
    return sel < 0 ? std::string() : GetLBText(sel);
}

// The loop does not stop at a match, so with duplicate names the last row wins. A null name
// selects nothing.
void PnPickerComboBox::SelectLastNamed(const char* name) {
    for (int i = 0; name && i < GetCount(); ++i)
        if (EqualNames(GetLBText(i), name))
            SetCurSel(i);
}

void PnPickerComboBox::DrawItem(dvui::DvDrawItemStruct& item) {
    dvp::DvDC* dc = item.dc;
    const DvRect R = item.rcItem;
    const int w = R.Width();
    dvp::DvColorRef text = 0;
    dvp::DvColorRef back = 0;
    // A disabled control greys its rows even when the item state does not carry the disabled flag.
    PnRowColors(IsWindowEnabled() ? item.itemState : item.itemState | dvui::ODS_DISABLED, &text,
                &back);
    const dvp::DvColorRef oldText = dc->SetTextColor(text);
    const dvp::DvColorRef oldBack = dc->SetBkColor(back);

    DvRect preview = R;
    preview.left += 2;
    // The strip takes the left 1/previewDivisor_ of the row. In the colour picker the divisor is
    // 4, so a row 120 wide gives a strip from left + 2 to left + 30, and the text starts gap_
    // pixels after left + 30.
    preview.right = R.left + w / previewDivisor_;
    if (shrinkVertically_) {
        preview.top += 2;
        preview.bottom -= 2;
    }
    DvRect textRect = R;
    textRect.left += w / previewDivisor_ + gap_;

    // A negative id means there is no row to draw, as in an empty combo box.
    if (item.itemId >= 0) {
        // The pen has the row's text colour, so lines drawn by DrawPreview follow the selected and
        // disabled states. It must outlive its selection into the device context, hence the
        // restore right after the preview.
        std::unique_ptr<dvp::DvPen, PnGdiDeleter> pen(dvp::DvCreatePen(dvp::DV_PS_SOLID, 1, text));
        dvp::DvPen* oldPen = dc->SelectPen(pen.get());
        DrawPreview(dc, preview, item.itemId);
        dc->SelectPen(oldPen);
        // Filled after the preview, so whatever the preview drew beyond the start of the text is
        // covered.
        dvui::DvFillSolidRect(dc, textRect, back);
        dvp::DvFont* oldFont = font_ ? dc->SelectFont(font_.get()) : nullptr;
        const int oldMode = dc->SetBkMode(dvp::DV_TRANSPARENT);
        const std::string s = GetLBText(item.itemId);
        dc->TextOut(textRect.left, R.top + 2, s.c_str(), static_cast<int>(s.size()));
        dc->SetBkMode(oldMode);
        if (font_)
            dc->SelectFont(oldFont);
    }
    dc->SetTextColor(oldText);
    dc->SetBkColor(oldBack);
}

// ---- colour ----

PnColorPickerComboBox::PnColorPickerComboBox() : PnPickerComboBox(8, 0x303) {
    previewDivisor_ = 4;
}

PnPickerComboBox* PnColorPickerComboBox::CreateButton() {
    return new PnColorPickerComboBox;
}

const PnButtonClass* PnColorPickerComboBox::GetButtonClass() {
    // Ties the class name to the factory, so a picker can be made without naming its type. The 8
    // repeats the button type the constructor hands to the base. The caller owns what the factory
    // returns.
    static const PnButtonClass c = {"PnColorPickerComboBox", 8, &CreateButton};
    return &c;
}

int PnColorPickerComboBox::AddColor(const char* name, dvp::DvColorRef colour) {
    return InsertColor(-1, name, colour);
}

// The colour is attached to the position InsertString reports, not to the one asked for; with
// index -1 the two differ. A negative result means no row was added and nothing is stored.
int PnColorPickerComboBox::InsertColor(int index, const char* name, dvp::DvColorRef colour) {
    const int at = InsertString(index, name);
    if (at >= 0)
        SetItemData(at, colour);
    return at;
}

bool PnColorPickerComboBox::RemoveColor(const char* name) {
    const int at = FindStringExact(-1, name);
    return at >= 0 && DeleteString(at) >= 0;
}

// Removes the first row with this value and returns at once, since deleting shifts the rows after
// it.
bool PnColorPickerComboBox::RemoveColor(dvp::DvColorRef colour) {
    for (int i = 0; i < GetCount(); ++i)
        if (GetItemData(i) == colour)
            return DeleteString(i) >= 0;
    return false;
}

dvp::DvColorRef PnColorPickerComboBox::GetSelectedColorValue() const {
    const int sel = GetCurSel();
    return sel < 0 ? PN_COLOR_NONE : static_cast<dvp::DvColorRef>(GetItemData(sel));
}

std::string PnColorPickerComboBox::GetSelectedColorName() const {
    return SelectedText();
}

// The whole value is compared, high byte included: 0x010000FF does not match a row holding
// 0x000000FF, though both are painted the same. With duplicates the last row wins.
void PnColorPickerComboBox::SetSelectedColorValue(dvp::DvColorRef colour) {
    for (int i = 0; i < GetCount(); ++i)
        if (GetItemData(i) == colour)
            SetCurSel(i);
}

void PnColorPickerComboBox::SetSelectedColorName(const char* name) {
    SelectLastNamed(name);
}

void PnColorPickerComboBox::DrawPreview(dvp::DvDC* dc, const DvRect& preview, int row) {
    const int oldMode = dc->SetBkMode(dvp::DV_TRANSPARENT);
    dvui::DvFillSolidRect(dc, preview, Rgb(static_cast<dvp::DvColorRef>(GetItemData(row))));
    Frame(dc, preview);
    dc->SetBkMode(oldMode);
}

// ---- line type ----

PnLineTypeData::PnLineTypeData(const char* name, std::vector<double> elements,
                               const char* description, unsigned char alignment,
                               double patternLength)
    : elements_(std::move(elements)), name_(name ? name : ""),
      description_(description ? description : ""), alignment_(alignment),
      patternLength_(patternLength) {}

void DrawLtype(dvp::DvDC* dc, const DvRect& r, const PnLineTypeData* record) {
    if (!record)
        return;
    const int y = r.top + 5;
    const int x0 = r.left + 5;
    const int x1 = r.right - 5;
    const double L = (r.right - r.left) - 10;
    const std::vector<double>& all = record->Elements();
    // An empty pattern has to leave here: further down n would be 0 and i % n would divide by
    // zero.
    if (EqualNames(record->Name(), "SOLID") || EqualNames(record->Name(), "BYOWNER") ||
        all.empty()) {
        dc->MoveTo(x0, y);
        dc->LineTo(x1, y);
        return;
    }
    // Gaps always scale; a dash that would grow past 100 pixels keeps its
    // length.
    const size_t n = std::min<size_t>(all.size(), 20);
    // At most the first 20 elements count. A dash of 5 becomes 100, one of 6 would be 120 and
    // stays 6, while a gap of -6 does become -120.
    std::vector<double> e(n);
    for (size_t i = 0; i < n; ++i)
        e[i] = all[i] * 20 > 100 ? all[i] : all[i] * 20;
    if (L < 0)
        return;
    // SetPixel takes a colour instead of using the pen, so dots read the pen's colour to match the
    // dashes.
    const dvp::DvColorRef dot = dc->GetPen() ? dc->GetPen()->color : kBlack;
    double p = 0;
    // The step limit is needed because p may never pass L, for example in a pattern made of zeros
    // or of one dash as long as the span.
    for (size_t i = 0; i <= 100 * n; ++i) {
        if (p == 0)
            dc->MoveTo(x0, y);
        const double v = e[i % n];
        if (v > 0) {
            if (v >= L) {
                p = L;
                dc->LineTo(x1, y);
            } else {
                p += v;
                dc->LineTo(p >= L ? x1 : x0 + static_cast<int>(p), y);
            }
        } else if (v < 0) {
            p += -v;
            dc->MoveTo(x0 + static_cast<int>(p), y);
        } else {
            dc->SetPixel(x0 + static_cast<int>(p), y, dot);
        }
        if (p > L)
            break;
    }
}

PnLineTypePickerComboBox::PnLineTypePickerComboBox() : PnPickerComboBox(10, 0x503) {}

PnLineTypePickerComboBox::~PnLineTypePickerComboBox() = default;

PnPickerComboBox* PnLineTypePickerComboBox::CreateButton() {
    return new PnLineTypePickerComboBox;
}

const PnButtonClass* PnLineTypePickerComboBox::GetButtonClass() {
    static const PnButtonClass c = {"PnLineTypePickerComboBox", 10, &CreateButton};
    return &c;
}

// Takes ownership of the record in every case; it is freed when the row can't be added. The record
// goes in at the position AddString reports, so later records shift along with their rows. If the
// vector is shorter than that, it is padded: with 1 record and a new row 3, entries 1 and 2 become
// null and those rows show no pattern.
int PnLineTypePickerComboBox::AddLineType(const char* name, PnLineTypeData* record) {
    std::unique_ptr<PnLineTypeData> owned(record);
    const int at = AddString(name);
    if (at < 0)
        return -1;
    if (records_.size() < static_cast<size_t>(at))
        records_.resize(static_cast<size_t>(at));
    records_.insert(records_.begin() + at, std::move(owned));
    return at;
}

// Ownership passes here too, so a record that finds no row is freed. The record it replaces is
// destroyed, and pointers to it from GetLineType go stale. The row's text does not change.
int PnLineTypePickerComboBox::ReplaceLineType(const char* name, PnLineTypeData* record) {
    std::unique_ptr<PnLineTypeData> owned(record);
    const int at = FindString(-1, name);
    if (at < 0)
        return -1;
    if (records_.size() <= static_cast<size_t>(at))
        records_.resize(static_cast<size_t>(at) + 1);
    records_[static_cast<size_t>(at)] = std::move(owned);
    Invalidate();
    return at;
}

// Row and record go together to keep the indices aligned. The row is deleted first, so a failure
// leaves the records as they were.
bool PnLineTypePickerComboBox::RemoveLineType(const char* name) {
    const int at = FindStringExact(-1, name);
    if (at < 0 || DeleteString(at) < 0)
        return false;
    if (static_cast<size_t>(at) < records_.size())
        records_.erase(records_.begin() + at);
    return true;
}

void PnLineTypePickerComboBox::RemoveAllLineType() {
    records_.clear();
    ResetContent();
}

// The picker keeps ownership of the record. Rows out of range, including the -1 for no selection,
// give null.
PnLineTypeData* PnLineTypePickerComboBox::GetLineType(int row) const {
    return row >= 0 && static_cast<size_t>(row) < records_.size()
               ? records_[static_cast<size_t>(row)].get()
               : nullptr;
}

PnLineTypeData* PnLineTypePickerComboBox::GetSelectedLineTypeValue() const {
    return GetLineType(GetCurSel());
}

std::string PnLineTypePickerComboBox::GetSelectedLineTypeName() const {
    return SelectedText();
}

void PnLineTypePickerComboBox::SetSelectedLineTypeName(const char* name) {
    SelectLastNamed(name);
}

// Matches by address, so an equal copy of a record selects nothing.
void PnLineTypePickerComboBox::SetSelectedLineTypeValue(const PnLineTypeData* record) {
    for (int i = 0; record && i < GetCount(); ++i)
        if (GetLineType(i) == record)
            SetCurSel(i);
}

void PnLineTypePickerComboBox::DrawPreview(dvp::DvDC* dc, const DvRect& preview, int row) {
    DrawLtype(dc, preview, GetLineType(row));
}

// ---- line width ----

const std::vector<PnLineWidthData>& PnLineWidthTable() {
    // Built once and not changed afterwards, because the pickers store the addresses of its
    // elements. "Default" and "0.00 mm" both have width 0 and differ by name and address.
    static const std::vector<PnLineWidthData> table = [] {
        static const double widths[] = {0.00, 0.05, 0.09, 0.13, 0.15, 0.18, 0.20, 0.25,
                                        0.30, 0.35, 0.40, 0.50, 0.53, 0.60, 0.70, 0.80,
                                        0.90, 1.00, 1.06, 1.20, 1.40, 1.58, 2.00, 2.11};
        static const char* const names[] = {
            "0.00 mm", "0.05 mm", "0.09 mm", "0.13 mm", "0.15 mm", "0.18 mm", "0.20 mm", "0.25 mm",
            "0.30 mm", "0.35 mm", "0.40 mm", "0.50 mm", "0.53 mm", "0.60 mm", "0.70 mm", "0.80 mm",
            "0.90 mm", "1.00 mm", "1.06 mm", "1.20 mm", "1.40 mm", "1.58 mm", "2.00 mm", "2.11 mm"};
        std::vector<PnLineWidthData> t;
        t.emplace_back(0.0, "Default");
        // The count comes from widths, so names must have the same length and order.
        for (size_t i = 0; i < sizeof widths / sizeof widths[0]; ++i)
            t.emplace_back(widths[i], names[i]);
        return t;
    }();
    return table;
}

void DrawLineWidth(dvp::DvDC* dc, const DvRect& r, const PnLineWidthData* record) {
    if (!record)
        return;
    if (record->Width() == 0.0) {
        dc->MoveTo(r.left + 5, r.top + 5);
        dc->LineTo(r.right - 5, r.top + 5);
        return;
    }
    // About 7 pixels of bar per unit of width, centred on the strip. In a strip 12 high, width
    // 1.00 gives 3.5 - 6 = -2.5, cut to -2, so the bar is 8 high; width 2.00 gives k = 1 and a bar
    // 14 high, one pixel beyond the strip at each edge.
    const int k = static_cast<int>(std::trunc(3.5 * record->Width() - (r.Height() / 2)));
    const DvRect bar = {r.left + 5, r.top - k, r.right - 5, r.bottom + k};
    if (bar.Width() > 0 && bar.Height() > 0)
        dvui::DvFillSolidRect(dc, bar, kBlack);
}

PnLineWidthPickerComboBox::PnLineWidthPickerComboBox() : PnPickerComboBox(11, 0x603) {}

PnPickerComboBox* PnLineWidthPickerComboBox::CreateButton() {
    return new PnLineWidthPickerComboBox;
}

const PnButtonClass* PnLineWidthPickerComboBox::GetButtonClass() {
    static const PnButtonClass c = {"PnLineWidthPickerComboBox", 11, &CreateButton};
    return &c;
}

bool PnLineWidthPickerComboBox::CreateWnd(dvui::DvWnd* parent, unsigned long style,
                                          const DvRect& rect, int id) {
    if (!PnPickerComboBox::CreateWnd(parent, style, rect, id))
        return false;
    Initialize();
    SetCurSel(0);
    return true;
}

void PnLineWidthPickerComboBox::Initialize() {
    // The loop variable has to be a reference: its address is stored in the row, and that of a
    // copy would dangle.
    for (const PnLineWidthData& record : PnLineWidthTable())
        if (AddLineWidth(record.Name().c_str(), &record) < 0)
            break;
}

// The row holds a bare pointer in its item data, so the record must outlive the row.
int PnLineWidthPickerComboBox::AddLineWidth(const char* name, const PnLineWidthData* record) {
    const int at = AddString(name);
    if (at >= 0)
        SetItemData(at, reinterpret_cast<std::uintptr_t>(record));
    return at;
}

bool PnLineWidthPickerComboBox::RemoveLineWidth(const char* name) {
    const int at = FindStringExact(-1, name);
    return at >= 0 && DeleteString(at) >= 0;
}

bool PnLineWidthPickerComboBox::RemoveLineWidth(const PnLineWidthData* record) {
    for (int i = 0; record && i < GetCount(); ++i)
        if (GetLineWidth(i) == record)
            return DeleteString(i) >= 0;
    return false;
}

// The range is checked before the item data is read, because that value is turned into a pointer.
// No selection gives null.
const PnLineWidthData* PnLineWidthPickerComboBox::GetLineWidth(int row) const {
    if (row < 0 || row >= GetCount())
        return nullptr;
    return reinterpret_cast<const PnLineWidthData*>(GetItemData(row));
}

std::string PnLineWidthPickerComboBox::GetSelectedLineWidthName() const {
    return SelectedText();
}

void PnLineWidthPickerComboBox::SetSelectedLineWidthName(const char* name) {
    SelectLastNamed(name);
}

const PnLineWidthData* PnLineWidthPickerComboBox::GetSelectedLineWidthValue() const {
    return GetLineWidth(GetCurSel());
}

void PnLineWidthPickerComboBox::SetSelectedLineWidthValue(const PnLineWidthData* record) {
    for (int i = 0; record && i < GetCount(); ++i)
        if (GetLineWidth(i) == record)
            SetCurSel(i);
}

void PnLineWidthPickerComboBox::DrawPreview(dvp::DvDC* dc, const DvRect& preview, int row) {
    DrawLineWidth(dc, preview, GetLineWidth(row));
}

// ---- hatch pattern ----

PnHatchPatternPickerComboBox::PnHatchPatternPickerComboBox() : PnPickerComboBox(12, 0x503) {
    gap_ = 5;
    shrinkVertically_ = false;
}

PnPickerComboBox* PnHatchPatternPickerComboBox::CreateButton() {
    return new PnHatchPatternPickerComboBox;
}

const PnButtonClass* PnHatchPatternPickerComboBox::GetButtonClass() {
    static const PnButtonClass c = {"PnHatchPatternPickerComboBox", 12, &CreateButton};
    return &c;
}

// The row number is also the image number, so the images must be in the order of the rows.
void PnHatchPatternPickerComboBox::DrawPreview(dvp::DvDC* dc, const DvRect& preview, int row) {
    images_.Draw(dc, row, preview.left, preview.top);
}
