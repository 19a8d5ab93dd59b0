#pragma once
// A tree of option groups, check boxes and radio buttons for option pages.
// An option's kind and state are its picture (0/1 check box off/on, 2/3
// radio button off/on); clicks and the space key toggle options, radio
// buttons of one run of siblings exclude each other, the parent hears of
// every change by WM_NOTIFY (PnOptionChange), and the states are kept in
// the host application's profile.
#include <map>

#include "dvui/DvDraw.h"
#include "dvui/DvTreeCtrl.h"
#include "pnframes/pnframes_export.h"

inline constexpr unsigned PN_OTN_OPTIONCHANGED = static_cast<unsigned>(-489);

struct PnOptionChange {
    dvui::DvNmHdr hdr;
    dvui::HTREEITEM item = nullptr;
    unsigned id = 0;
    int oldCheck = 0;
    int newCheck = 0;
};

class PNFRAMES_EXPORT PnOptionTreeCtrl : public dvui::DvTreeCtrl {
public:
    int OnCreate() override;

    // The option images 0 to 3 from the resource chain; false without them.
    virtual bool Initialize();
    // Pictures added after the option images serve groups; the index of the
    // first, -1 on failure.
    int AddImage(unsigned bitmapId, dvp::DvColorRef mask);
    dvui::DvImageList& GetOptionImages() { return images_; }

    dvui::HTREEITEM AddControlGroup(const char* text, dvui::HTREEITEM parent, bool expanded,
                                    int image, int selectedImage,
                                    dvui::HTREEITEM insertAfter = nullptr);
    // Null without inserting for id 0 or an id in use.
    dvui::HTREEITEM AddCheckBox(unsigned id, const char* text, dvui::HTREEITEM parent, int check,
                                dvui::HTREEITEM insertAfter = nullptr, bool readOnly = false);
    dvui::HTREEITEM AddRadioButton(unsigned id, const char* text, dvui::HTREEITEM parent, int check,
                                   dvui::HTREEITEM insertAfter = nullptr, bool readOnly = false);

    dvui::HTREEITEM GetItemFromID(unsigned id) const;
    unsigned GetIDFromItem(dvui::HTREEITEM item) const;
    // 0 or 1; -1 for no option.
    int GetCheck(unsigned id) const;
    int GetCheck(dvui::HTREEITEM item) const;
    bool IsCheckBox(dvui::HTREEITEM item) const;
    bool IsRadioButton(dvui::HTREEITEM item) const;
    bool IsReadOnly(dvui::HTREEITEM item) const;
    unsigned GetCheckedRadioButton(unsigned firstId, unsigned lastId) const;

    void SetCheck(unsigned id, int check);
    void SetCheck(dvui::HTREEITEM item, int check);
    void SetReadOnly(unsigned id, bool readOnly);
    void SetReadOnly(dvui::HTREEITEM item, bool readOnly);

    // Section "<name1>_<name2>", one entry per option id.
    int SaveState(const char* name1, const char* name2) const;
    int LoadState(const char* name1, const char* name2);

    void OnLButtonDown(unsigned flags, dvui::DvPoint p) override;
    // The space key toggles the caret option.
    bool OnItemKeyDown(unsigned vk) override;
    void OnDeleteItem(dvui::HTREEITEM item) override;

protected:
    dvui::HTREEITEM AddOptionItem(unsigned id, const char* text, int image, dvui::HTREEITEM parent,
                                  dvui::HTREEITEM insertAfter, bool readOnly);
    void CheckRadioButton(unsigned id) { SetCheck(id, 1); }
    void SetCheckBox(dvui::HTREEITEM item, int check);
    void SetRadioButton(dvui::HTREEITEM item, int check);
    void ToggleItem(dvui::HTREEITEM item);
    dvui::LRESULT NotifyOptionChanged(dvui::HTREEITEM item, int oldCheck, int newCheck);
    dvui::HTREEITEM GetClickedOptionItem(dvui::DvPoint p) const;

private:
    int ImageOf(dvui::HTREEITEM item) const;
    void SetImage(dvui::HTREEITEM item, int image);

    dvui::DvImageList images_;
    std::map<unsigned, dvui::HTREEITEM> options_;
    std::map<dvui::HTREEITEM, bool> readOnly_;
};
