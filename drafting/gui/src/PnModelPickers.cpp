#include "pnframes/PnModelPickers.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "pnstore/PnDbColorTable.h"
#include "pnstore/PnDbHatchPatternTable.h"
#include "pnstore/PnDbLayerTable.h"
#include "pnstore/PnDbLinetypeTable.h"
#include "pnstore/PnDbModel.h"
#include "pnstore/PnDbSystem.h"

namespace {

template <class Record, class Table> std::vector<Record*> Records(const Table* table) {
    std::vector<Record*> out;
    if (!table || !table->RecordList())
        return out;
    for (POSITION p = table->RecordList()->GetHeadPosition(); p;)
        out.push_back(static_cast<Record*>(table->RecordList()->GetNext(p)));
    return out;
}

constexpr int kPatternWidth = 64;
constexpr int kPatternHeight = 16;
// Never drawn by a pattern picture, so that nothing of it is see-through.
constexpr dvp::DvColorRef kNoMask = 0x010203;

} // namespace

int PnModelPickers::FillColors(PnColorPickerComboBox& picker, int first, int count) {
    colors_ = &picker;
    picker.ResetContent();
    colorIndex_.clear();
    const PnDbColorTable* table = gpDbSystem ? gpDbSystem->ColorTable() : nullptr;
    if (!table)
        return 0;
    const int last = std::min(first + count, table->GetCount());
    for (int i = std::max(0, first); i < last; ++i) {
        const std::string name = "Color " + std::to_string(i);
        if (picker.AddColor(name.c_str(), table->NdxToColor(static_cast<std::int16_t>(i))) < 0)
            break;
        colorIndex_.push_back(static_cast<std::int16_t>(i));
    }
    auto at = std::find(colorIndex_.begin(), colorIndex_.end(), color_);
    picker.SetCurSel(at == colorIndex_.end() ? -1 : static_cast<int>(at - colorIndex_.begin()));
    return static_cast<int>(colorIndex_.size());
}

int PnModelPickers::FillLayers(PnLayerPickerComboBox& picker) {
    layers_ = &picker;
    picker.RemoveAllLayerData();
    if (!model_)
        return 0;
    const PnDbColorTable* palette = gpDbSystem ? gpDbSystem->ColorTable() : nullptr;
    const PnDbLayerTable* table = model_->LayerTable();
    int n = 0;
    for (PnDbLayerTableRecord* layer : Records<PnDbLayerTableRecord>(table)) {
        auto record = std::make_unique<PnLayerData>();
        record->Set(layer->IsOff() ? 0 : 1, layer->IsFrozen() ? 0 : 1, layer->IsLocked() ? 0 : 1,
                    palette ? palette->NdxToColor(layer->Color()) : 0, layer->Name().c_str());
        record->SetItemData(reinterpret_cast<std::uintptr_t>(layer));
        const int row = picker.AddLayerData(layer->Name().c_str(), record.get());
        if (row < 0)
            break;
        record.release();
        if (layer == table->CurRecord())
            picker.SetCurSel(row);
        ++n;
    }
    return n;
}

int PnModelPickers::FillLineTypes(PnLineTypePickerComboBox& picker) {
    lineTypes_ = &picker;
    picker.RemoveAllLineType();
    if (!model_)
        return 0;
    const PnDbLinetypeTable* table = model_->LineTypeTable();
    int n = 0;
    for (PnDbLinetypeTableRecord* ltype : Records<PnDbLinetypeTableRecord>(table)) {
        std::vector<double> elements;
        if (const PnArrayTemplate<double>* dashes = ltype->Dashes())
            for (int i = 0; i < dashes->GetSize(); ++i)
                elements.push_back((*dashes)[i]);
        auto* record = new PnLineTypeData(
            ltype->Name().c_str(), std::move(elements), ltype->AsciiDesc().c_str(),
            static_cast<unsigned char>(ltype->Align()), ltype->Length());
        record->SetItemData(reinterpret_cast<std::uintptr_t>(ltype));
        const int row = picker.AddLineType(ltype->Name().c_str(), record);
        if (row < 0)
            break;
        if (ltype == table->CurRecord())
            picker.SetCurSel(row);
        ++n;
    }
    return n;
}

void PnDrawHatchPreview(dvp::DvImage& image, const PnDbHatchPatternTableRecord& pattern) {
    image.Fill(0xFFFFFF);
    std::unique_ptr<dvp::DvDC> dc(dvp::DvDC::CreateForImage(&image));
    double spacing = 0;
    for (int i = 0; i < pattern.NumOfPatLines(); ++i) {
        const double d = std::fabs(pattern.DeltaYAt(i));
        if (d > 1e-9 && (spacing == 0 || d < spacing))
            spacing = d;
    }
    if (spacing == 0)
        return;
    // The closest family 4 pixels apart.
    const double scale = 4.0 / spacing;
    const double cx = image.Width() / 2.0;
    const double cy = image.Height() / 2.0;
    const double reach = image.Width() + image.Height();
    for (int i = 0; i < pattern.NumOfPatLines(); ++i) {
        const double a = pattern.AngleAt(i) * M_PI / 180.0;
        const double ux = std::cos(a);
        const double uy = -std::sin(a);
        const double step = std::fabs(pattern.DeltaYAt(i)) * scale;
        if (step < 1)
            continue;
        const PnGePoint o = pattern.OriginAt(i);
        const double ox = cx + o.x * scale;
        const double oy = cy - o.y * scale;
        const int k = static_cast<int>(reach / step) + 1;
        for (int j = -k; j <= k; ++j) {
            const double px = ox - uy * j * step;
            const double py = oy + ux * j * step;
            dc->MoveTo(static_cast<int>(std::lround(px - ux * reach)),
                       static_cast<int>(std::lround(py - uy * reach)));
            dc->LineTo(static_cast<int>(std::lround(px + ux * reach)),
                       static_cast<int>(std::lround(py + uy * reach)));
        }
    }
}

int PnModelPickers::FillHatchPatterns(PnHatchPatternPickerComboBox& picker) {
    hatches_ = &picker;
    picker.ResetContent();
    picker.GetPatternImages().DeleteImageList();
    patterns_.clear();
    if (!model_)
        return 0;
    const PnDbHatchPatternTable* table = model_->HatchPatternTable();
    patterns_ = Records<PnDbHatchPatternTableRecord>(table);
    if (patterns_.empty())
        return 0;
    // One strip of all pictures, cut into the list.
    dvp::DvImage strip(kPatternWidth * static_cast<int>(patterns_.size()), kPatternHeight);
    for (size_t i = 0; i < patterns_.size(); ++i) {
        dvp::DvImage one(kPatternWidth, kPatternHeight);
        PnDrawHatchPreview(one, *patterns_[i]);
        for (int y = 0; y < kPatternHeight; ++y)
            for (int x = 0; x < kPatternWidth; ++x)
                strip.SetPixel(static_cast<int>(i) * kPatternWidth + x, y, one.Pixel(x, y));
    }
    picker.GetPatternImages().Create(strip, kPatternWidth, kNoMask);
    int n = 0;
    for (PnDbHatchPatternTableRecord* pattern : patterns_) {
        const int row = picker.AddString(pattern->Name().c_str());
        if (row < 0)
            break;
        if (pattern == table->CurRecord())
            picker.SetCurSel(row);
        ++n;
    }
    patterns_.resize(static_cast<size_t>(n));
    return n;
}

bool PnModelPickers::ApplyColor() {
    const int sel = colors_ ? colors_->GetCurSel() : -1;
    if (sel < 0 || static_cast<size_t>(sel) >= colorIndex_.size())
        return false;
    color_ = colorIndex_[static_cast<size_t>(sel)];
    return true;
}

bool PnModelPickers::ApplyLayer() {
    if (!layers_ || !model_ || !model_->LayerTable())
        return false;
    // Flags toggled in the open list reach their layers even when the
    // choice stays.
    for (int i = 0; i < layers_->GetCount(); ++i) {
        const PnLayerData* row = layers_->GetRowData(i);
        auto* layer = row ? reinterpret_cast<PnDbLayerTableRecord*>(row->GetItemData()) : nullptr;
        if (!layer)
            continue;
        layer->SetOff(row->GetColumnValue(0) ? 0 : 1);
        layer->SetFrozen(row->GetColumnValue(1) ? 0 : 1);
        layer->SetLocked(row->GetColumnValue(2) ? 0 : 1);
    }
    const PnLayerData* chosen = layers_->GetRowData(layers_->GetCurSel());
    if (!chosen)
        return false;
    return model_->LayerTable()->SetCurRecord(
               reinterpret_cast<PnDbLayerTableRecord*>(chosen->GetItemData())) != 0;
}

bool PnModelPickers::ApplyLineType() {
    const PnLineTypeData* chosen = lineTypes_ ? lineTypes_->GetSelectedLineTypeValue() : nullptr;
    if (!chosen || !model_ || !model_->LineTypeTable())
        return false;
    return model_->LineTypeTable()->SetCurRecord(
               reinterpret_cast<PnDbLinetypeTableRecord*>(chosen->GetItemData())) != 0;
}

bool PnModelPickers::ApplyHatchPattern() {
    const int sel = hatches_ ? hatches_->GetCurSel() : -1;
    if (sel < 0 || static_cast<size_t>(sel) >= patterns_.size() || !model_ ||
        !model_->HatchPatternTable())
        return false;
    return model_->HatchPatternTable()->SetCurRecord(patterns_[static_cast<size_t>(sel)]) != 0;
}

bool PnModelPickers::ApplyLineWidth() {
    const PnLineWidthData* chosen = width_ ? width_->GetSelectedLineWidthValue() : nullptr;
    if (!chosen)
        return false;
    currentWidth_ = chosen->Width();
    return true;
}

bool PnModelPickers::OnNotify(unsigned msg, dvui::WPARAM wParam, dvui::LPARAM lParam) {
    if (msg != PnWndButtonNotifyMessage())
        return false;
    auto* from = reinterpret_cast<PnPickerComboBox*>(lParam);
    if (!from || static_cast<unsigned>(dvui::HiWord(wParam)) != from->GetCloseUpCode())
        return false;
    if (from == colors_)
        return ApplyColor();
    if (from == layers_)
        return ApplyLayer();
    if (from == lineTypes_)
        return ApplyLineType();
    if (from == hatches_)
        return ApplyHatchPattern();
    if (from == width_)
        return ApplyLineWidth();
    return false;
}
