/*
 * Scrolls credit lines and pictures up a child window, or shows them as one still page when no
 * timer runs. SetCredits cuts the text into lines, and the last character of a line picks its
 * look. On each tick OnTimer picks the current line, and MoveCredits shifts the offscreen image up
 * and draws the newly revealed part at the bottom; without a timer, OnPaint has StillPage lay the
 * lines out at once. Both modes share offscreen_, so StartScrolling and EndScrolling drop it.
 * Compose puts it on screen.
 */
#include "pnframes/PnCredits.h"

#include <algorithm>
#include <cstdlib>

#include "dvui/DvDraw.h"
#include "dvui/DvPaintDC.h"
#include "pnframes/PnFrames.h"

using dvui::DvRect;

namespace {

void FillRows(dvp::DvImage& image, int y0, int y1, dvp::DvColorRef c) {
    for (int y = std::max(0, y0); y < std::min(y1, image.Height()); ++y)
        for (int x = 0; x < image.Width(); ++x)
            image.SetPixel(x, y, c);
}

// A picture line names its bitmap by number.
dvp::DvImage* LoadNamed(const std::string& name) {
    // The whole name must be a number: "287" gives id 287, while "287x" or an empty name gives
    // null. The caller owns the image.
    char* end = nullptr;
    const unsigned long id = std::strtoul(name.c_str(), &end, 10);
    if (name.empty() || !end || *end)
        return nullptr;
    return PnLoadBitmap(static_cast<unsigned>(id));
}

} // namespace

PnAutoScrollStatic::PnAutoScrollStatic() = default;

PnAutoScrollStatic::~PnAutoScrollStatic() {
    if (IsCreated())
        DestroyWindow();
}

bool PnAutoScrollStatic::Create(dvui::DvWnd* parent, const DvRect& r, unsigned id) {
    return CreateChild(parent, r, id);
}

// Null text leaves the old lines in place. Empty pieces are kept as blank lines: with '|' as
// separator, "A||B" gives "A", "" and "B", and a trailing separator adds a blank line at the end.
void PnAutoScrollStatic::SetCredits(const char* text, char separator) {
    if (!text)
        return;
    lines_.clear();
    std::string piece;
    for (const char* p = text; *p; ++p) {
        if (*p == separator) {
            lines_.push_back(piece);
            piece.clear();
        } else {
            piece += *p;
        }
    }
    lines_.push_back(piece);
    next_ = 0;
    tick_ = 1;
    revealed_ = 0;
}

void PnAutoScrollStatic::SetCredits(unsigned stringId, char separator) {
    const std::string text = PnLoadString(stringId);
    if (!text.empty())
        SetCredits(text.c_str(), separator);
}

// An ms of 0 selects a stored speed without changing it. A running timer keeps its interval, since
// StartScrolling is what reads the speed.
void PnAutoScrollStatic::SetSpeed(unsigned index, int ms) {
    if (index >= 3)
        return;
    if (ms != 0)
        speeds_[index] = ms;
    speed_ = static_cast<int>(index);
}

void PnAutoScrollStatic::SetColor(unsigned index, dvp::DvColorRef colour) {
    if (index < 5)
        colors_[index] = colour;
}

void PnAutoScrollStatic::SetTextHeight(unsigned index, int height) {
    if (index < 4)
        heights_[index] = height;
}

void PnAutoScrollStatic::SetEscape(unsigned index, char escape) {
    if (index < 4)
        escapes_[index] = escape;
}

int PnAutoScrollStatic::SetBkImage(unsigned bitmapId) {
    // The host's own pictures, not the resource chain's.
    background_.reset(dvui::DvLoadBitmap(bitmapId));
    Invalidate();
    return background_ ? 1 : 0;
}

int PnAutoScrollStatic::StartScrolling() {
    if (lines_.empty())
        return 0;
    offscreen_.reset();
    timer_ = SetTimer(kTimerId, static_cast<unsigned>(speeds_[speed_]));
    next_ = 0;
    tick_ = 1;
    revealed_ = 0;
    return 1;
}

void PnAutoScrollStatic::EndScrolling() {
    if (timer_)
        KillTimer(kTimerId);
    timer_ = 0;
    offscreen_.reset();
    Invalidate();
}

// The order of the tests matters only when escapes share a character: escapes_[1] then wins over
// escapes_[2], then escapes_[0], then escapes_[3].
PnAutoScrollStatic::Kind PnAutoScrollStatic::KindOf(const std::string& line) const {
    if (line.empty())
        return Kind::Plain;
    const char last = line.back();
    if (last == escapes_[1])
        return Kind::Heading1;
    if (last == escapes_[2])
        return Kind::Heading2;
    if (last == escapes_[0])
        return Kind::Heading0;
    if (last == escapes_[3])
        return Kind::Picture;
    return Kind::Plain;
}

// Strips the marker and sets the DC's font and colour for the line's kind. A blank or picture line
// returns early and leaves the DC and lineHeight_ as they were. colors_[0] is the background, so
// text colours sit one higher: Heading1 uses heights_[1] with colors_[2], plain text heights_[3]
// with colors_[4].
std::string PnAutoScrollStatic::Prepare(dvp::DvDC* dc, const std::string& line) {
    if (line.empty())
        return {};
    const Kind kind = KindOf(line);
    if (kind == Kind::Picture)
        return line.substr(0, line.size() - 1);
    const int index = kind == Kind::Heading0   ? 0
                      : kind == Kind::Heading1 ? 1
                      : kind == Kind::Heading2 ? 2
                                               : 3;
    font_.reset(PnCreateFont("Arial", heights_[index], index < 3 ? 700 : 100));
    // OnTimer divides its tick count by this height, so it must not be 0.
    lineHeight_ = std::max(1, heights_[index]);
    dc->SelectFont(font_.get());
    dc->SetTextColor(colors_[index + 1]);
    return index < 3 ? line.substr(0, line.size() - 1) : line;
}

// Centres a strip of columnWidth_ at full client height: in a client from 0 to 300, a width of 120
// gives left 90 and right 210.
DvRect PnAutoScrollStatic::Column(const DvRect& client) const {
    DvRect k = client;
    k.left = (client.right - columnWidth_ - client.left) / 2;
    k.right = k.left + columnWidth_;
    return k;
}

void PnAutoScrollStatic::MoveCredits(const DvRect& client, DvRect& column, bool newLine) {
    const int step = std::abs(step_);
    if (!offscreen_) {
        offscreen_ = std::make_unique<dvp::DvImage>(std::max(1, client.Width()),
                                                    std::max(1, client.Height()));
        offscreen_->Fill(colors_[0]);
    }
    dvp::DvImage& img = *offscreen_;
    // Moves the strip up in place. It has to run from top to bottom, so that each row is read
    // before it is overwritten.
    if (columnWidth_ > 0)
        for (int y = column.top; y + step < column.bottom; ++y)
            for (int x = std::max(0, column.left); x < std::min(column.right, img.Width()); ++x)
                img.SetPixel(x, y, img.Pixel(x, y + step));
    revealed_ += step;
    std::unique_ptr<dvp::DvDC> dc(dvp::DvDC::CreateForImage(&img));
    const bool pictureLine = !current_.empty() && KindOf(current_) == Kind::Picture;
    std::string drawn = Prepare(dc.get(), current_);
    // A picture is loaded when its line starts and stays in picture_ until it has scrolled in. A
    // name that loads nothing is drawn as text, marker included.
    if (pictureLine && !picture_) {
        picture_.reset(LoadNamed(drawn));
        if (picture_) {
            pictureX_ = column.right - column.Width() / 2 - picture_->Width() / 2;
            pictureBottom_ = column.bottom;
        } else {
            drawn = current_;
        }
    }
    FillRows(img, client.bottom - step, client.bottom, colors_[0]);
    dc->SetBkMode(dvp::DV_TRANSPARENT);
    if (picture_) {
        if (newLine && columnWidth_ < picture_->Width()) {
            columnWidth_ = std::min(client.Width(), picture_->Width());
            column = Column(client);
        }
        const int rows = std::min(revealed_, picture_->Height());
        dvui::DvBlt(dc.get(), pictureX_, pictureBottom_ - revealed_, picture_->Width(), rows,
                    *picture_, 0, 0);
        // Without clearing current_, the next tick would load the same picture again. Restarting
        // tick_ puts the next line lineHeight_ ticks later.
        if (revealed_ > picture_->Height()) {
            picture_.reset();
            revealed_ = 0;
            current_.clear();
            tick_ = 1;
        }
        return;
    }
    if (drawn.empty())
        return;
    if (newLine) {
        const int width = dvui::DvTextWidth(dc.get(), drawn);
        if (width > columnWidth_) {
            columnWidth_ = std::min(client.Width(), width);
            column = Column(client);
        }
    }
    // The top of the text rises by step on each tick, just as the shifted pixels do, so a redraw
    // lands on what is already there. With a bottom of 100 and 5 pixels revealed, the text starts
    // at 95 and the clip hides the rest.
    const DvRect r = {column.left, column.bottom - revealed_, column.right, column.bottom};
    dc->IntersectClipRect(r.left, std::max(r.top, 0), r.right, r.bottom);
    dvui::DvDrawText(dc.get(), drawn, r, dvui::DT_CENTER | dvui::DT_SINGLELINE | dvui::DT_NOPREFIX);
    dc->ResetClip();
}

void PnAutoScrollStatic::OnTimer(unsigned id) {
    if (id != kTimerId || !timer_) {
        DvWnd::OnTimer(id);
        return;
    }
    // Asks MoveCredits to measure the line. firstPass_ is read before it is cleared, so the last
    // line of the first pass is measured too.
    bool newLine = false;
    // A picture stops the tick count, so the next line waits until it has scrolled in. Otherwise,
    // with a lineHeight_ of 20, the line changes when tick_ is 20, and the count restarts at 1.
    if (!picture_) {
        const int t = tick_++;
        if (t % lineHeight_ == 0 && !lines_.empty()) {
            tick_ = 1;
            newLine = firstPass_;
            current_ = lines_[next_];
            if (++next_ >= lines_.size()) {
                firstPass_ = false;
                next_ = 0;
            }
            revealed_ = 0;
        }
    }
    const DvRect client = GetClientRect();
    DvRect column = Column(client);
    MoveCredits(client, column, newLine);
    Invalidate(false);
}

void PnAutoScrollStatic::StillPage(const DvRect& client) {
    if (offscreen_)
        return;
    offscreen_ =
        std::make_unique<dvp::DvImage>(std::max(1, client.Width()), std::max(1, client.Height()));
    dvp::DvImage& img = *offscreen_;
    img.Fill(colors_[0]);
    std::unique_ptr<dvp::DvDC> dc(dvp::DvDC::CreateForImage(&img));
    dc->SetBkMode(dvp::DV_TRANSPARENT);
    int y = 0;
    for (size_t i = 0; i < lines_.size() && y <= client.Height(); ++i) {
        const std::string& line = lines_[i];
        std::string drawn = Prepare(dc.get(), line);
        if (!line.empty() && KindOf(line) == Kind::Picture) {
            std::unique_ptr<dvp::DvImage> picture(LoadNamed(drawn));
            if (picture) {
                dvui::DvBlt(dc.get(), client.right - client.Width() / 2 - picture->Width() / 2, y,
                            picture->Width(), picture->Height(), *picture, 0, 0);
                y += picture->Height();
                continue;
            }
            drawn = line;
        }
        int w = 0;
        int h = 0;
        // A blank line takes the height of "W" in whatever font the DC still has, because Prepare
        // selects none for it.
        if (drawn.empty()) {
            dc->GetTextExtent("W", 1, &w, &h);
            y += h;
            continue;
        }
        dvui::DvDrawText(dc.get(), drawn, {client.left, y, client.right, client.bottom},
                         dvui::DT_CENTER | dvui::DT_SINGLELINE | dvui::DT_NOPREFIX);
        dc->GetTextExtent(drawn.c_str(), static_cast<int>(drawn.size()), &w, &h);
        y += h;
    }
    dc.reset();
    if (y > 0 && y < client.Height()) {
        // The block centred vertically.
        const int shift = (client.Height() - y) / 2;
        // The bottom row goes first, or the move down would overwrite rows not yet copied. In a
        // height of 200, 120 rows of content move down by 40, and rows 0 to 39 are then cleared.
        for (int row = y - 1; row >= 0; --row)
            for (int x = 0; x < img.Width(); ++x)
                img.SetPixel(x, row + shift, img.Pixel(x, row));
        FillRows(img, 0, shift, colors_[0]);
    }
}

void PnAutoScrollStatic::Compose(dvp::DvDC* dc, const DvRect& client) {
    if (!offscreen_)
        return;
    if (!background_) {
        dvui::DvBlt(dc, 0, 0, offscreen_->Width(), offscreen_->Height(), *offscreen_, 0, 0);
        return;
    }
    // At least 1, so that the tiling loops advance even if an image reports a size of 0.
    const int bw = std::max(1, background_->Width());
    const int bh = std::max(1, background_->Height());
    for (int y = 0; y < client.bottom; y += bh)
        for (int x = 0; x < client.right; x += bw)
            dvui::DvBlt(dc, x, y, bw, bh, *background_, 0, 0);
    // The background colour is see-through over the picture.
    dvui::DvTransparentBlt(dc, 0, 0, offscreen_->Width(), offscreen_->Height(), *offscreen_, 0, 0,
                           colors_[0]);
}

void PnAutoScrollStatic::OnPaint(dvui::DvPaintStruct& ps) {
    const DvRect client = GetClientRect();
    if (!timer_)
        StillPage(client);
    dvui::DvPaintWithDC(ps, [this, client](dvp::DvDC* dc, const DvRect&) {
        dvui::DvFillSolidRect(dc, client, colors_[0]);
        Compose(dc, client);
    });
}

void PnAutoScrollStatic::OnDestroy() {
    if (timer_)
        KillTimer(kTimerId);
    timer_ = 0;
    DvWnd::OnDestroy();
    lines_.clear();
}
