#pragma once
// The owner-drawn report lists of the dialogs: the check list (views,
// models, files), the DWG layer list and the markup layer list. They share
// one row drawing and toggle their check images under the mouse.
#include "VcDocFrameOnly.h"

#include <cstdint>
#include <string>

#include "dvplatform/DvTypes.h"

#include "corvane/VcList.h"

#include "dvui/DvDraw.h"
#include "dvui/DvListCtrl.h"

// One record of the DWG plug-in's layer list: the name at the start, the
// 32-bit visibility flag at byte 512, the next record at byte 580.
inline constexpr size_t VD_LAYER_VISIBLE_OFFSET = 512;
inline constexpr size_t VD_LAYER_NEXT_OFFSET = 580;

// The check strip of the lists (bitmap 155 when the resources have it):
// cells 0 clear, 1 checked, 2 hidden, 3 shown, 16 pixels each.
void VgMakeCheckImages(dvui::DvImageList* images);

// The row drawing the three lists share.
class VcOwnerDrawList : public dvui::DvListCtrl {
public:
    VcOwnerDrawList();
    void DrawItem(dvui::DvDrawItemStruct& item) override;

    // The text cut to fit a cell of that width: characters go from its end
    // until the rest, three dots and 12 pixels fit; one character stays.
    static std::string FitText(dvp::DvDC* dc, const std::string& text, int cellWidth);

    dvp::DvColorRef textColour;
    dvp::DvColorRef textBackground;
    dvp::DvColorRef background;

protected:
    // The row under the point among those on the page (-1 for none) and
    // the column among the first `columns` (-1 for none).
    int RowAt(dvui::DvPoint p) const;
    int ColumnAt(dvui::DvPoint p, int columns, int* cellLeft = nullptr) const;
    // The check column's new image for every selected row when the clicked
    // row is selected, else for it alone; the rows it changed.
    std::vector<int> ToggleImage(int row, int onImage, int offImage);
    // The click's end: the rows redrawn; more than one row selected and a
    // column other than 0 consume it, anything else selects as lists do.
    void FinishClick(unsigned flags, dvui::DvPoint p, int column);
    // Draws a cell of column `column`: its image, a swatch or its text.
    virtual void DrawCell(dvp::DvDC* dc, int row, int column, const dvui::DvRect& cell);
    // The column whose cells show an image in place of text (-1 none).
    virtual bool IsCheckColumn(int column) const;
    virtual bool IsColourColumn(int column) const;
};

class VcCheckListCtrl : public VcOwnerDrawList {
public:
    void SetOwnerList(VcList* list) { ownerList = list; }
    void InvertChecks();
    void CheckAll();
    void UncheckAll();
    void OnLButtonDown(unsigned flags, dvui::DvPoint p) override;

    VcList* ownerList = nullptr; // not owned

protected:
    bool IsCheckColumn(int column) const override { return column == 0; }
};

class VcLayerListCtrl : public VcOwnerDrawList {
public:
    void SetLayerList(void* list) { layerList = list; }
    void InvertColumn();
    void CheckColumn();
    void OnLButtonDown(unsigned flags, dvui::DvPoint p) override;

    void* layerList = nullptr; // the first layer record; not owned

protected:
    bool IsCheckColumn(int column) const override { return column == 1; }
    bool IsColourColumn(int column) const override { return column == 2; }
    void DrawCell(dvp::DvDC* dc, int row, int column, const dvui::DvRect& cell) override;

private:
    // The visibility flag of the first record named as the row's label.
    void WriteThrough(int row);
};

class VcMarkupLayerListCtrl : public VcOwnerDrawList {
public:
    // The row of that name: user and date as text, visible when its image
    // is 3, the flag set when column 3's image is not 0, the colour of
    // column 3's text.
    void GetLayerRow(const char* name, char* user, char* date, dvp::DvColorRef* colour,
                     short* visible, short* flag);
    void ShowAll();
    void HideAll();
    void AddExtendedStyle(unsigned style);
    void OnLButtonDown(unsigned flags, dvui::DvPoint p) override;

protected:
    bool IsCheckColumn(int column) const override { return column == 1; }
    bool IsColourColumn(int column) const override { return column == 3; }
    void DrawCell(dvp::DvDC* dc, int row, int column, const dvui::DvRect& cell) override;
};
