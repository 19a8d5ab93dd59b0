#pragma once
// A tree of items with a text and a picture of an image list each. Items are
// named by handles that stay valid until the item is deleted; a deletion
// tells the control first (OnDeleteItem), children before their parent.
#include <string>

#include "dvui/DvDraw.h"
#include "dvui/DvWnd.h"
#include "dvui/dvui_export.h"

namespace dvui {

struct DvTreeItemTag;
using HTREEITEM = DvTreeItemTag*;

inline constexpr unsigned TVIS_EXPANDED = 0x0020;
inline constexpr unsigned TVS_EDITLABELS = 0x0008;
// Where a point lies on an item (HitTest).
inline constexpr unsigned TVHT_NOWHERE = 0x0001;
inline constexpr unsigned TVHT_ONITEMICON = 0x0002;
inline constexpr unsigned TVHT_ONITEMLABEL = 0x0004;
inline constexpr unsigned TVHT_ONITEMSTATEICON = 0x0040;

class DVUI_EXPORT DvTreeCtrl : public DvWnd {
public:
    ~DvTreeCtrl() override;
    bool Create(DvWnd* parent, unsigned style, const DvRect& r, unsigned id);
    unsigned GetStyle() const { return style_; }

    // After `after` among the parent's children (null: last); null parent:
    // a top item. Null when the control does not exist.
    HTREEITEM InsertItem(const char* text, int image, int selectedImage, HTREEITEM parent = nullptr,
                         HTREEITEM after = nullptr, unsigned state = 0);
    bool DeleteItem(HTREEITEM item);
    void DeleteAllItems();
    bool ItemExists(HTREEITEM item) const;
    std::string GetItemText(HTREEITEM item) const;
    bool GetItemImage(HTREEITEM item, int& image, int& selectedImage) const;
    bool SetItemImage(HTREEITEM item, int image, int selectedImage);
    HTREEITEM GetParentItem(HTREEITEM item) const;
    HTREEITEM GetChildItem(HTREEITEM item) const;
    HTREEITEM GetNextSiblingItem(HTREEITEM item) const;
    HTREEITEM GetPrevSiblingItem(HTREEITEM item) const;
    // The caret item.
    bool SelectItem(HTREEITEM item);
    HTREEITEM GetSelectedItem() const;
    // The item at a client point and where on it (TVHT_...).
    HTREEITEM HitTest(DvPoint p, unsigned* flags) const;
    // The item's row, or with textOnly its label, in client coordinates.
    DvRect GetItemRect(HTREEITEM item, bool textOnly) const;
    // Not owned.
    void SetImageList(DvImageList* images);
    DvImageList* GetImageList() const { return images_; }

    // An item (and so its children) is about to go.
    virtual void OnDeleteItem(HTREEITEM item);
    // A key pressed in the tree; true takes it from the tree's own handling.
    virtual bool OnItemKeyDown(unsigned vk);

private:
    void Forget(HTREEITEM item);
    DvImageList* images_ = nullptr;
    unsigned style_ = 0;
};

} // namespace dvui
