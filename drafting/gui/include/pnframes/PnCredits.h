#pragma once
// Credits of an about box: lines of text and pictures shown as a still page
// centred in the control, or scrolled upward for ever by a timer. A line's
// last character picks its style (tab, line feed, carriage return: three
// heading styles; "^": the line names a picture of the resource chain by
// number); the first colour is the background, see-through over a tiled
// background picture.
#include <memory>
#include <string>
#include <vector>

#include "dvpaint/DvPaint.h"
#include "dvui/DvWnd.h"
#include "pnframes/PnPickers.h"
#include "pnframes/pnframes_export.h"

class PNFRAMES_EXPORT PnAutoScrollStatic : public dvui::DvWnd {
public:
    static constexpr unsigned kTimerId = 150;

    PnAutoScrollStatic();
    ~PnAutoScrollStatic() override;
    bool Create(dvui::DvWnd* parent, const dvui::DvRect& r, unsigned id);

    // Splits the text at every separator; each piece, empty ones too, is a
    // line.
    void SetCredits(const char* text, char separator);
    // The text of string `stringId` of the resource chain.
    void SetCredits(unsigned stringId, char separator);
    // A period of 0 keeps the table's; the index takes effect at the next
    // StartScrolling.
    void SetSpeed(unsigned index, int ms);
    void SetColor(unsigned index, dvp::DvColorRef colour);
    void SetTextHeight(unsigned index, int height);
    void SetEscape(unsigned index, char escape);
    // Tiled behind the text; 0 when the picture cannot be loaded.
    int SetBkImage(unsigned bitmapId);
    // 0 for an empty list.
    int StartScrolling();
    void EndScrolling();
    bool IsScrolling() const { return timer_ != 0; }
    int GetColumnWidth() const { return columnWidth_; }
    const std::vector<std::string>& GetLines() const { return lines_; }

    void OnTimer(unsigned id) override;
    void OnPaint(dvui::DvPaintStruct& ps) override;
    void OnDestroy() override;

private:
    enum class Kind { Heading0, Heading1, Heading2, Picture, Plain };
    Kind KindOf(const std::string& line) const;
    // The font and colour of the kind on the DC; the text to draw.
    std::string Prepare(dvp::DvDC* dc, const std::string& line);
    void MoveCredits(const dvui::DvRect& client, dvui::DvRect& column, bool newLine);
    void StillPage(const dvui::DvRect& client);
    void Compose(dvp::DvDC* dc, const dvui::DvRect& client);
    dvui::DvRect Column(const dvui::DvRect& client) const;

    dvp::DvColorRef colors_[5] = {0x000000, 0x0000FF, 0x00FFFF, 0xFFFF00, 0xFFFFFF};
    int heights_[4] = {21, 19, 17, 15};
    char escapes_[4] = {'\t', '\n', '\r', '^'};
    int speeds_[3] = {70, 40, 10};
    int speed_ = 1;
    std::vector<std::string> lines_;
    std::string current_;
    int tick_ = 1;
    size_t next_ = 0;
    int revealed_ = 0;
    int step_ = -1;
    int lineHeight_ = 15;
    std::unique_ptr<dvp::DvImage> picture_;
    int pictureX_ = 0;
    int pictureBottom_ = 0;
    std::unique_ptr<dvp::DvImage> offscreen_;
    std::unique_ptr<dvp::DvImage> background_;
    std::unique_ptr<dvp::DvFont, PnGdiDeleter> font_;
    bool firstPass_ = true;
    int columnWidth_ = 0;
    unsigned timer_ = 0;
};
