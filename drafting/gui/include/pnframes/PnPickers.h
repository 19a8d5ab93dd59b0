#pragma once
// The attribute pickers a drafting host puts into its tool bars: owner-drawn
// drop-down lists of colours, layers, line types, line widths and hatch
// patterns. A picker tells the window that owns its tool bar of a choice by
// the registered message PnWndButtonNotifyMessage() (wParam: control id in
// the low word, the code in the high word; lParam: the picker); the host
// then reads the selection.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "dvpaint/DvPaint.h"
#include "dvui/DvDraw.h"
#include "dvui/DvDrawnCombo.h"
#include "pnframes/pnframes_export.h"

// What the colour picker answers with nothing selected: no colour (0 is
// black).
inline constexpr dvp::DvColorRef PN_COLOR_NONE = 0xFFFFFFFF;
// Sent to the tool bar's owner as the picker goes.
inline constexpr unsigned PN_PICKER_DESTROYED = 0x102;

PNFRAMES_EXPORT unsigned PnWndButtonNotifyMessage();

// Frees a pen, brush or font wherever a DC still holds it.
struct PNFRAMES_EXPORT PnGdiDeleter {
    void operator()(dvp::DvGdiObject* object) const;
};

class PnPickerComboBox;
// What a tool bar's button map needs to make a picker of a class.
struct PnButtonClass {
    const char* name;
    int buttonType;
    PnPickerComboBox* (*create)();
};

// The shared pattern of the pickers: the box, its font, the tool-bar
// notification and the drawing of a row as preview, then text.
class PNFRAMES_EXPORT PnPickerComboBox : public dvui::DvDrawnComboBox {
public:
    PnPickerComboBox(int buttonType, unsigned closeUpCode);
    ~PnPickerComboBox() override;

    int GetButtonType() const { return buttonType_; }
    unsigned GetCloseUpCode() const { return closeUpCode_; }
    dvui::DvWnd* GetWnd() { return this; }
    // Makes the box (always a drop-down list with rows it draws), sets its
    // font and row height.
    virtual bool CreateWnd(dvui::DvWnd* parent, unsigned long style, const dvui::DvRect& rect,
                           int id);
    // "MS Sans Serif", height 8, normal weight.
    virtual void OnFontCreateAndSet();
    dvp::DvFont* GetFont() const { return font_.get(); }
    // The box takes the tool bar's standard button height.
    void SetMode(int mode);
    void Redraw();

    void OnNotify(unsigned code) override;
    void OnDestroy() override;
    void DrawItem(dvui::DvDrawItemStruct& item) override;

protected:
    // The preview of a row in its rectangle (the DC's colours set).
    virtual void DrawPreview(dvp::DvDC* dc, const dvui::DvRect& preview, int row);
    // Tells the owner of the tool bar.
    void NotifyToolBar(unsigned code);
    // The selected row's text, empty with none.
    std::string SelectedText() const;
    // Selects each row of that name (ignoring case): the last one stays.
    void SelectLastNamed(const char* name);

    // The preview takes 1/previewDivisor_ of the row, the text starts gap_
    // pixels after it; the hatch preview keeps the row's full height.
    int previewDivisor_ = 2;
    int gap_ = 2;
    bool shrinkVertically_ = true;

private:
    int buttonType_;
    unsigned closeUpCode_;
    std::unique_ptr<dvp::DvFont, PnGdiDeleter> font_;
};

// Text and background colours of a row as the system shows a disabled,
// selected or plain row.
PNFRAMES_EXPORT void PnRowColors(unsigned itemState, dvp::DvColorRef* text, dvp::DvColorRef* back);

class PNFRAMES_EXPORT PnColorPickerComboBox : public PnPickerComboBox {
public:
    PnColorPickerComboBox();
    static PnPickerComboBox* CreateButton();
    static const PnButtonClass* GetButtonClass();

    // The index of the row, -1 when refused.
    int AddColor(const char* name, dvp::DvColorRef colour);
    int InsertColor(int index, const char* name, dvp::DvColorRef colour);
    // The first row of that name (ignoring case), respectively colour.
    bool RemoveColor(const char* name);
    bool RemoveColor(dvp::DvColorRef colour);
    // PN_COLOR_NONE (respectively empty) with nothing selected.
    dvp::DvColorRef GetSelectedColorValue() const;
    std::string GetSelectedColorName() const;
    // The last matching row becomes selected; none matching changes nothing.
    void SetSelectedColorValue(dvp::DvColorRef colour);
    void SetSelectedColorName(const char* name);

protected:
    void DrawPreview(dvp::DvDC* dc, const dvui::DvRect& preview, int row) override;
};

// A named colour. Only friends make one; the pickers keep their colours as
// row data instead.
class PNFRAMES_EXPORT PnColorData {
public:
    PnColorData(const PnColorData&) = default;
    PnColorData& operator=(const PnColorData&) = default;
    ~PnColorData() = default;
    dvp::DvColorRef GetColor() const { return colour_; }
    const std::string& GetName() const { return name_; }

private:
    PnColorData() = default;
    PnColorData(dvp::DvColorRef colour, const char* name)
        : colour_(colour), name_(name ? name : "") {}
    dvp::DvColorRef colour_ = 0;
    std::string name_;
};

// A row of the layer picker: three flags, a colour and the name.
class PNFRAMES_EXPORT PnLayerData {
public:
    PnLayerData() = default;
    explicit PnLayerData(int) {}
    virtual ~PnLayerData() = default;

    void Set(int flag0, int flag1, int flag2, dvp::DvColorRef colour, const char* name);
    void SetItemData(std::uintptr_t data) { itemData_ = data; }
    std::uintptr_t GetItemData() const { return itemData_; }
    void SetColumnString(const std::string& name) { name_ = name; }
    const std::string& GetColumnString() const { return name_; }
    // Columns 0 to 3 (three flags, the colour); others: no effect, 0.
    void SetColumnValue(int column, int value);
    int GetColumnValue(int column) const;
    void SetColumnCount(int) {}
    int GetToggled() const { return toggled_; }
    void SetToggled(int t) { toggled_ = t; }

private:
    std::uintptr_t itemData_ = 0;
    int toggled_ = 0;
    int values_[4] = {0, 0, 0, 0};
    std::string name_;
};

class PNFRAMES_EXPORT PnLayerPickerComboBox : public PnPickerComboBox {
public:
    PnLayerPickerComboBox();
    ~PnLayerPickerComboBox() override;
    static PnPickerComboBox* CreateButton();
    static const PnButtonClass* GetButtonClass();

    bool CreateWnd(dvui::DvWnd* parent, unsigned long style, const dvui::DvRect& rect,
                   int id) override;

    // The control owns the records it is given (a refused row leaves the
    // record with the caller).
    int AddLayerData(const char* name, PnLayerData* record);
    int InsertLayerData(int index, const char* name, PnLayerData* record);
    int AddString(const char* text);
    int AddString(const char* text, int columns);
    int InsertString(int index, const char* text);
    int InsertString(int index, const char* text, int columns);
    void RemoveAllLayerData();

    PnLayerData* GetRowData(int row) const;
    bool SetRowData(int row, PnLayerData* record);
    int GetLBLayerData(int row, PnLayerData* out) const;
    // The host's own value of the row, not the record.
    std::uintptr_t GetItemData(int row) const;
    bool SetItemData(int row, std::uintptr_t data);

    // The row's name; -1 (empty) for a row or column out of range.
    int GetLBText(int row, int column, std::string& out) const;
    int GetLBText(int row, std::string& out) const { return GetLBText(row, masterColumn_, out); }
    int GetLBTextLen(int row, int column) const;
    int GetLBTextLen(int row) const { return GetLBTextLen(row, masterColumn_); }
    int FindString(int start, int column, const char* text, bool caseSensitive) const;
    int FindString(int start, const char* text) const {
        return FindString(start, masterColumn_, text, false);
    }
    int FindStringExact(int start, int column, const char* text, bool caseSensitive) const;
    int FindStringExact(int start, const char* text) const {
        return FindStringExact(start, masterColumn_, text, false);
    }
    int SelectString(int start, int column, const char* text);

    bool SetColumnCount(int count);
    int GetColumnCount() const { return static_cast<int>(widths_.size()); }
    // Column -1 sets every column.
    bool SetColumnWidth(int column, int width);
    int GetColumnWidth(int column) const;
    bool SetMasterColumn(int column);
    int GetMasterColumn() const { return masterColumn_; }
    int GetTotalWidth() const;
    int GetTotalHeight() const;
    void SetFitToSize(bool on) { fitToSize_ = on; }
    bool GetFitToSize() const { return fitToSize_; }
    // The open list's width; -1 when the box does not exist.
    int AdjustToFitSize();

    // Toggles flag 0, 1 or 2 of the row (column 0 also marks it toggled).
    void CheckItem(int row, int column);
    virtual void DrawColumnItem(dvp::DvDC* dc, int row, int column, const dvui::DvRect& r,
                                unsigned itemState);
    void DrawItem(dvui::DvDrawItemStruct& item) override;
    bool OnListButtonDown(int row, dvui::DvPoint inRow) override;
    const dvui::DvImageList& GetStateImages() const { return images_; }

private:
    int Attach(int row, PnLayerData* record);
    PnLayerData* Keep(PnLayerData* record);

    dvui::DvImageList images_;
    std::vector<int> widths_ = {60, 60, 60, 60};
    int masterColumn_ = 4;
    bool fitToSize_ = false;
    bool resetting_ = false;
    // Every record the control was given, freed with it.
    std::vector<std::unique_ptr<PnLayerData>> records_;
};

// A line type as the picker shows it: a positive element is a dash of that
// length, a negative one a gap, zero a dot.
class PNFRAMES_EXPORT PnLineTypeData {
public:
    PnLineTypeData() = default;
    PnLineTypeData(const char* name, std::vector<double> elements, const char* description,
                   unsigned char alignment, double patternLength);
    void SetItemData(std::uintptr_t data) { itemData_ = data; }
    std::uintptr_t GetItemData() const { return itemData_; }
    const std::string& Name() const { return name_; }
    const std::string& Description() const { return description_; }
    const std::vector<double>& Elements() const { return elements_; }
    unsigned char Alignment() const { return alignment_; }
    double PatternLength() const { return patternLength_; }

private:
    std::uintptr_t itemData_ = 0;
    std::vector<double> elements_;
    std::string name_;
    std::string description_;
    unsigned char alignment_ = 0;
    double patternLength_ = 0.0;
};

// Draws the line type's pattern across the rectangle with the DC's pen
// (dots in its colour), 5 pixels in from the sides and below the top.
PNFRAMES_EXPORT void DrawLtype(dvp::DvDC* dc, const dvui::DvRect& r, const PnLineTypeData* record);

class PNFRAMES_EXPORT PnLineTypePickerComboBox : public PnPickerComboBox {
public:
    PnLineTypePickerComboBox();
    ~PnLineTypePickerComboBox() override;
    static PnPickerComboBox* CreateButton();
    static const PnButtonClass* GetButtonClass();

    // The control owns the records it is given, also those it refuses.
    int AddLineType(const char* name, PnLineTypeData* record);
    // The first row whose name begins with `name` gets the record.
    int ReplaceLineType(const char* name, PnLineTypeData* record);
    bool RemoveLineType(const char* name);
    void RemoveAllLineType();
    PnLineTypeData* GetSelectedLineTypeValue() const;
    std::string GetSelectedLineTypeName() const;
    void SetSelectedLineTypeName(const char* name);
    // Selects the row that shows the record.
    void SetSelectedLineTypeValue(const PnLineTypeData* record);
    PnLineTypeData* GetLineType(int row) const;

protected:
    void DrawPreview(dvp::DvDC* dc, const dvui::DvRect& preview, int row) override;

private:
    std::vector<std::unique_ptr<PnLineTypeData>> records_;
};

class PNFRAMES_EXPORT PnLineWidthData {
public:
    PnLineWidthData() = default;
    PnLineWidthData(double width, const char* name) : width_(width), name_(name ? name : "") {}
    void SetItemData(std::uintptr_t data) { itemData_ = data; }
    std::uintptr_t GetItemData() const { return itemData_; }
    double Width() const { return width_; }
    const std::string& Name() const { return name_; }

private:
    std::uintptr_t itemData_ = 0;
    double width_ = 0.0;
    std::string name_;
};

// The 25 widths every line width picker starts with, "Default" first.
PNFRAMES_EXPORT const std::vector<PnLineWidthData>& PnLineWidthTable();
// A thin line for width 0, else a black bar about 7 pixels tall per
// millimetre, centred on the rectangle.
PNFRAMES_EXPORT void DrawLineWidth(dvp::DvDC* dc, const dvui::DvRect& r,
                                   const PnLineWidthData* record);

class PNFRAMES_EXPORT PnLineWidthPickerComboBox : public PnPickerComboBox {
public:
    PnLineWidthPickerComboBox();
    static PnPickerComboBox* CreateButton();
    static const PnButtonClass* GetButtonClass();

    // Makes the box, fills it with the table and selects "Default".
    bool CreateWnd(dvui::DvWnd* parent, unsigned long style, const dvui::DvRect& rect,
                   int id) override;
    // The caller keeps the record alive while its row exists.
    int AddLineWidth(const char* name, const PnLineWidthData* record);
    bool RemoveLineWidth(const char* name);
    bool RemoveLineWidth(const PnLineWidthData* record);
    std::string GetSelectedLineWidthName() const;
    void SetSelectedLineWidthName(const char* name);
    // The record of the selected row, null with nothing selected.
    const PnLineWidthData* GetSelectedLineWidthValue() const;
    void SetSelectedLineWidthValue(const PnLineWidthData* record);
    const PnLineWidthData* GetLineWidth(int row) const;

protected:
    void DrawPreview(dvp::DvDC* dc, const dvui::DvRect& preview, int row) override;

private:
    void Initialize();
};

class PNFRAMES_EXPORT PnHatchPatternPickerComboBox : public PnPickerComboBox {
public:
    PnHatchPatternPickerComboBox();
    static PnPickerComboBox* CreateButton();
    static const PnButtonClass* GetButtonClass();
    // Row i shows picture i (64 × 16, no mask); the host fills both in the
    // same order.
    dvui::DvImageList& GetPatternImages() { return images_; }

protected:
    void DrawPreview(dvp::DvDC* dc, const dvui::DvRect& preview, int row) override;

private:
    dvui::DvImageList images_;
};
