#include "pnframes/PnOptionTree.h"

#include <memory>
#include <string>

#include "dvui/DvApp.h"
#include "pnframes/PnFrames.h"

using dvui::HTREEITEM;

namespace {
constexpr unsigned kOptionBitmap = 284;
constexpr dvp::DvColorRef kLightGrey = 0xC0C0C0;
constexpr unsigned kSpace = 32;

std::string Section(const char* a, const char* b) {
    return std::string(a ? a : "") + "_" + (b ? b : "");
}
} // namespace

int PnOptionTreeCtrl::OnCreate() {
    if (DvTreeCtrl::OnCreate() == -1 || !Initialize())
        return -1;
    return 0;
}

bool PnOptionTreeCtrl::Initialize() {
    if (images_.GetImageCount() == 0 && !PnCreateImageList(images_, kOptionBitmap, 16, kLightGrey))
        return false;
    SetImageList(&images_);
    return true;
}

int PnOptionTreeCtrl::AddImage(unsigned bitmapId, dvp::DvColorRef) {
    std::unique_ptr<dvp::DvImage> strip(PnLoadBitmap(bitmapId));
    if (!strip)
        return -1;
    const int first = images_.Add(*strip);
    SetImageList(&images_);
    return first;
}

HTREEITEM PnOptionTreeCtrl::AddControlGroup(const char* text, HTREEITEM parent, bool expanded,
                                            int image, int selectedImage, HTREEITEM insertAfter) {
    return InsertItem(text, image, selectedImage, parent, insertAfter,
                      expanded ? dvui::TVIS_EXPANDED : 0);
}

HTREEITEM PnOptionTreeCtrl::AddOptionItem(unsigned id, const char* text, int image,
                                          HTREEITEM parent, HTREEITEM insertAfter, bool readOnly) {
    HTREEITEM item = InsertItem(text, image, image, parent, insertAfter);
    if (item) {
        options_[id] = item;
        readOnly_[item] = readOnly;
    }
    return item;
}

HTREEITEM PnOptionTreeCtrl::AddCheckBox(unsigned id, const char* text, HTREEITEM parent, int check,
                                        HTREEITEM insertAfter, bool readOnly) {
    if (id == 0 || options_.count(id))
        return nullptr;
    return AddOptionItem(id, text, check == 1 ? 1 : 0, parent, insertAfter, readOnly);
}

HTREEITEM PnOptionTreeCtrl::AddRadioButton(unsigned id, const char* text, HTREEITEM parent,
                                           int check, HTREEITEM insertAfter, bool readOnly) {
    if (id == 0 || options_.count(id))
        return nullptr;
    return AddOptionItem(id, text, check == 1 ? 3 : 2, parent, insertAfter, readOnly);
}

HTREEITEM PnOptionTreeCtrl::GetItemFromID(unsigned id) const {
    auto it = options_.find(id);
    return it == options_.end() ? nullptr : it->second;
}

unsigned PnOptionTreeCtrl::GetIDFromItem(HTREEITEM item) const {
    for (const auto& [id, i] : options_)
        if (i == item)
            return id;
    return 0;
}

int PnOptionTreeCtrl::ImageOf(HTREEITEM item) const {
    int image = -1;
    int selected = -1;
    return GetItemImage(item, image, selected) ? image : -1;
}

void PnOptionTreeCtrl::SetImage(HTREEITEM item, int image) {
    SetItemImage(item, image, image);
}

int PnOptionTreeCtrl::GetCheck(HTREEITEM item) const {
    switch (ImageOf(item)) {
    case 0:
    case 2:
        return 0;
    case 1:
    case 3:
        return 1;
    default:
        return -1;
    }
}

int PnOptionTreeCtrl::GetCheck(unsigned id) const {
    return GetCheck(GetItemFromID(id));
}

bool PnOptionTreeCtrl::IsCheckBox(HTREEITEM item) const {
    const int image = ImageOf(item);
    return image == 0 || image == 1;
}

bool PnOptionTreeCtrl::IsRadioButton(HTREEITEM item) const {
    const int image = ImageOf(item);
    return image == 2 || image == 3;
}

bool PnOptionTreeCtrl::IsReadOnly(HTREEITEM item) const {
    auto it = readOnly_.find(item);
    return it != readOnly_.end() && it->second;
}

unsigned PnOptionTreeCtrl::GetCheckedRadioButton(unsigned firstId, unsigned lastId) const {
    HTREEITEM last = GetItemFromID(lastId);
    for (HTREEITEM item = GetItemFromID(firstId); item; item = GetNextSiblingItem(item)) {
        if (GetCheck(item) != 0)
            return GetIDFromItem(item);
        if (item == last)
            break;
    }
    return 0;
}

void PnOptionTreeCtrl::SetCheck(unsigned id, int check) {
    if (HTREEITEM item = GetItemFromID(id))
        SetCheck(item, check);
}

void PnOptionTreeCtrl::SetCheck(HTREEITEM item, int check) {
    if (check == GetCheck(item))
        return;
    if (IsCheckBox(item))
        SetCheckBox(item, check);
    else if (IsRadioButton(item))
        SetRadioButton(item, check);
}

void PnOptionTreeCtrl::SetReadOnly(unsigned id, bool readOnly) {
    if (HTREEITEM item = GetItemFromID(id))
        SetReadOnly(item, readOnly);
}

void PnOptionTreeCtrl::SetReadOnly(HTREEITEM item, bool readOnly) {
    if (IsCheckBox(item) || IsRadioButton(item))
        readOnly_[item] = readOnly;
}

void PnOptionTreeCtrl::SetCheckBox(HTREEITEM item, int check) {
    const int image = check == 0 ? 0 : check == 1 ? 1 : -1;
    const int old = GetCheck(item);
    SetImage(item, image);
    NotifyOptionChanged(item, old, check);
}

void PnOptionTreeCtrl::SetRadioButton(HTREEITEM item, int check) {
    int image = -1;
    if (check == 0) {
        image = 2;
    } else if (check == 1) {
        // The run: the radio buttons next to it, up to another kind of item.
        for (HTREEITEM s = GetPrevSiblingItem(item); s && IsRadioButton(s);
             s = GetPrevSiblingItem(s))
            if (GetCheck(s) == 1)
                SetRadioButton(s, 0);
        for (HTREEITEM s = GetNextSiblingItem(item); s && IsRadioButton(s);
             s = GetNextSiblingItem(s))
            if (GetCheck(s) == 1)
                SetRadioButton(s, 0);
        image = 3;
    }
    const int old = GetCheck(item);
    SetImage(item, image);
    NotifyOptionChanged(item, old, check);
}

void PnOptionTreeCtrl::ToggleItem(HTREEITEM item) {
    UpdateWindow();
    if (IsCheckBox(item))
        SetCheck(item, GetCheck(item) == 1 ? 0 : 1);
    else if (IsRadioButton(item) && GetCheck(item) != 1)
        SetCheck(item, 1);
}

dvui::LRESULT PnOptionTreeCtrl::NotifyOptionChanged(HTREEITEM item, int oldCheck, int newCheck) {
    dvui::DvWnd* parent = GetParent();
    if (!parent)
        return 0;
    PnOptionChange change;
    change.hdr.from = this;
    change.hdr.idFrom = GetDlgCtrlID();
    change.hdr.code = PN_OTN_OPTIONCHANGED;
    change.item = item;
    change.id = GetIDFromItem(item);
    change.oldCheck = oldCheck;
    change.newCheck = newCheck;
    return parent->SendMessage(dvui::WM_NOTIFY, GetDlgCtrlID(),
                               reinterpret_cast<dvui::LPARAM>(&change));
}

int PnOptionTreeCtrl::SaveState(const char* name1, const char* name2) const {
    dvui::DvWinApp* app = dvui::DvGetApp();
    const std::string section = Section(name1, name2);
    for (const auto& [id, item] : options_)
        if (app)
            app->WriteProfileInt(section.c_str(), std::to_string(id).c_str(),
                                 static_cast<unsigned>(GetCheck(item)));
    return 1;
}

int PnOptionTreeCtrl::LoadState(const char* name1, const char* name2) {
    dvui::DvWinApp* app = dvui::DvGetApp();
    if (!app)
        return 1;
    const std::string section = Section(name1, name2);
    // A copy: SetCheck notifies, and the parent may change the tree.
    const auto options = options_;
    for (const auto& [id, item] : options) {
        const int value = static_cast<int>(app->GetProfileInt(
            section.c_str(), std::to_string(id).c_str(), static_cast<unsigned>(-1)));
        if (value != -1 && ItemExists(item))
            SetCheck(item, value);
    }
    return 1;
}

HTREEITEM PnOptionTreeCtrl::GetClickedOptionItem(dvui::DvPoint p) const {
    unsigned flags = 0;
    HTREEITEM item = HitTest(p, &flags);
    if (!item ||
        !(flags & (dvui::TVHT_ONITEMICON | dvui::TVHT_ONITEMLABEL | dvui::TVHT_ONITEMSTATEICON)))
        return nullptr;
    if (!IsCheckBox(item) && !IsRadioButton(item))
        return nullptr;
    if ((GetStyle() & dvui::TVS_EDITLABELS) && (flags & dvui::TVHT_ONITEMLABEL))
        return nullptr;
    return item;
}

void PnOptionTreeCtrl::OnLButtonDown(unsigned flags, dvui::DvPoint p) {
    HTREEITEM item = GetClickedOptionItem(p);
    if (!item || IsReadOnly(item)) {
        DvTreeCtrl::OnLButtonDown(flags, p);
        return;
    }
    SetFocus();
    ToggleItem(item);
    SelectItem(item);
}

bool PnOptionTreeCtrl::OnItemKeyDown(unsigned vk) {
    if (vk != kSpace)
        return false;
    HTREEITEM caret = GetSelectedItem();
    if (caret && !IsReadOnly(caret))
        ToggleItem(caret);
    // The space itself is swallowed.
    return true;
}

void PnOptionTreeCtrl::OnDeleteItem(HTREEITEM item) {
    if (const unsigned id = GetIDFromItem(item))
        options_.erase(id);
    readOnly_.erase(item);
}
