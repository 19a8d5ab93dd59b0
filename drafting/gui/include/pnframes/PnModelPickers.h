#pragma once
// Fills the attribute pickers from a drawing model and makes the user's
// choice current: the layer, line type and hatch pattern in the model's
// tables, the colour index and the line width here, for the host to read.
#include <cstdint>
#include <vector>

#include "dvui/DvMsg.h"
#include "pnframes/PnPickers.h"
#include "pnframes/pnframes_export.h"

class PnDbModel;
class PnDbHatchPatternTableRecord;

class PNFRAMES_EXPORT PnModelPickers {
public:
    explicit PnModelPickers(PnDbModel* model) : model_(model) {}

    // Each gives the number of rows it put in (the old rows go) and selects
    // the current entry.
    // Palette entries first to first + count - 1, named by their number.
    int FillColors(PnColorPickerComboBox& picker, int first = 0, int count = 16);
    // Flags: shown, thawed, unlocked; the row's value is the layer record.
    int FillLayers(PnLayerPickerComboBox& picker);
    int FillLineTypes(PnLineTypePickerComboBox& picker);
    // A 64 × 16 picture of each pattern's lines.
    int FillHatchPatterns(PnHatchPatternPickerComboBox& picker);
    void WatchLineWidths(PnLineWidthPickerComboBox& picker) { width_ = &picker; }

    // The picker's selection becomes current; false when it has none. A
    // flag toggled in the open list reaches its layer.
    bool ApplyColor();
    bool ApplyLayer();
    bool ApplyLineType();
    bool ApplyHatchPattern();
    bool ApplyLineWidth();

    // The tool-bar message of a picker this object filled: applies its
    // choice on close-up; false for any other message.
    bool OnNotify(unsigned msg, dvui::WPARAM wParam, dvui::LPARAM lParam);

    std::int16_t CurrentColor() const { return color_; }
    double CurrentWidth() const { return currentWidth_; }

private:
    PnDbModel* model_;
    PnColorPickerComboBox* colors_ = nullptr;
    PnLayerPickerComboBox* layers_ = nullptr;
    PnLineTypePickerComboBox* lineTypes_ = nullptr;
    PnHatchPatternPickerComboBox* hatches_ = nullptr;
    PnLineWidthPickerComboBox* width_ = nullptr;
    std::vector<std::int16_t> colorIndex_;
    std::vector<PnDbHatchPatternTableRecord*> patterns_;
    std::int16_t color_ = -1;
    double currentWidth_ = 0.0;
};

// The picture of a hatch pattern's lines on a white image of that size.
PNFRAMES_EXPORT void PnDrawHatchPreview(dvp::DvImage& image,
                                        const PnDbHatchPatternTableRecord& pattern);
