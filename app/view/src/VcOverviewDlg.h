#pragma once
#include "VcViewPrivate.h"
// The overview and magnifier windows: small floating windows that draw the
// model of a view through a context of their own. The overview shows the
// whole model with a yellow rectangle around what the view shows; a click
// zooms the view onto the rectangle under the cursor, whose size can be
// dragged out. The magnifier shows the region around a point of the view
// enlarged by its factor.
//
// Both draw on the user-interface thread: they wait for the view's draw
// thread, lend the model their context for one synchronous draw and give
// it back, so the model is never drawn by two threads at once.
#include <memory>

class QPainter;

#include "corvane/VcGL.h"

#include "dravelin_view/VcViewToolWindows.h"
#include "handlerkit/VcEH.h"
#include "VcToolDialog.h"

namespace dvp {
class DvDC;
class DvImage;
} // namespace dvp

class VcModel;
class VcView;

// The drawing area of the two windows: its paint and mouse go to its owner.
class VcToolCanvas : public dvui::DvWnd {
public:
    struct Owner {
        virtual ~Owner() = default;
        virtual void Paint(QPainter& painter) = 0;
        virtual void Resized(int width, int height) = 0;
        virtual void Press(dvui::DvPoint) {}
        virtual void Move(unsigned, dvui::DvPoint) {}
        virtual void Release(dvui::DvPoint) {}
    };
    explicit VcToolCanvas(Owner* owner) : owner_(owner) {}

protected:
    void OnPaint(dvui::DvPaintStruct& ps) override;
    void OnSize(unsigned type, int cx, int cy) override;
    void OnLButtonDown(unsigned flags, dvui::DvPoint p) override;
    void OnMouseMove(unsigned flags, dvui::DvPoint p) override;
    void OnLButtonUp(unsigned flags, dvui::DvPoint p) override;

private:
    Owner* owner_;
};

// A context that draws a view's model into a picture of its own.
class VcLentPicture {
public:
    VcLentPicture();
    ~VcLentPicture();
    // The picture of that size (its old content goes).
    void Resize(int width, int height);
    // The model of `source` drawn with its context's modes and `view` as the
    // view parameters. False without a model or a picture.
    bool Draw(VcGL* source, const VcWindowControl& view);
    dvp::DvImage* Image() const { return image_.get(); }

    VcGL gl;

private:
    std::unique_ptr<dvp::DvImage> image_;
    std::unique_ptr<dvp::DvDC> dc_;
};

class VcOverviewDlg : public VcToolDialog<VcOverviewHost>, private VcToolCanvas::Owner {
public:
    static constexpr unsigned kSizeMode = 32930;
    static constexpr unsigned kLocateMode = 32936;

    VcOverviewDlg();
    // The overview of the view's tool windows.
    static VcOverviewDlg* Make(VcView* view);

    // ---- the tool-window host ----
    VcView* ShownView() const override { return view_; }
    void SetShownView(VcView* view) override;
    // Drops the picture.
    void Reset() override;
    // InitFromView: the source's model fitted into the window.
    void Attach(VcGL* source, int width, int height) override;
    // The view changed: the picture goes when the view turned or changed
    // page or modes; the rectangle is drawn anew.
    void Invalidate() override;
    using dvui::DvDialog::Invalidate;

    // ---- what the tests and the commands read ----
    // The rectangle of what the view shows, in this window's pixels.
    dvui::DvRect ShownRect();
    // How many times the model was drawn for the picture.
    int Draws() const { return draws_; }
    bool HasPicture() const { return hasPicture_; }
    int HalfWidth() const { return halfWidth_; }
    int HalfHeight() const { return halfHeight_; }
    short Mode() const { return mode_; }
    dvui::DvWnd* Canvas() const { return canvas_.get(); }
    VcGL& GL() { return picture_.gl; }

    bool OnInitDialog() override;
    void OnCancel() override;

private:
    void Paint(QPainter& painter) override;
    void Resized(int width, int height) override;
    void Press(dvui::DvPoint p) override;
    void Move(unsigned flags, dvui::DvPoint p) override;
    void Release(dvui::DvPoint p) override;
    // DiscardIfChanged.
    void DropIfChanged();
    VcGL* SourceGL() const;

    VcView* view_ = nullptr;
    // The context the picture is drawn from: the shown view's, or the
    // compare pane's the overview tool was pressed in.
    VcGL* attached_ = nullptr;
    VcLentPicture picture_;
    std::unique_ptr<VcToolCanvas> canvas_;
    bool hasPicture_ = false;
    int draws_ = 0;
    // What the picture was drawn with.
    VcPoint3D direction_, up_;
    short displayType_ = 0, renderMode_ = 0;
    unsigned page_ = 0;
    int halfWidth_ = 40, halfHeight_ = 30;
    dvui::DvPoint cursor_{0, 0};
    bool cursorShown_ = false;
    short mode_ = 0; // 0 locate, 1 size
    bool dragging_ = false;
    dvui::DvPoint dragStart_{0, 0}, dragEnd_{0, 0};
    double scaleDivisor_ = 1.0;
};

class VcMagnifierDlg : public VcToolDialog<VcMagnifierHost>, private VcToolCanvas::Owner {
public:
    static constexpr unsigned kFactor = 32876;

    VcMagnifierDlg();
    static VcMagnifierDlg* Make(VcView* view);

    VcView* ShownView() const override { return view_; }
    void SetShownView(VcView* view) override;
    // DrawAround: the region around the device point of the source, at the
    // factor.
    short Magnify(VcGL* source, int x, int y) override;

    double factor = 2.0;
    VcGL& GL() { return picture_.gl; }
    dvui::DvWnd* Canvas() const { return canvas_.get(); }

    bool OnInitDialog() override;
    // Closing gives the view its default tool back.
    void OnCancel() override;
    // The factor dialog; true when a new factor was taken.
    bool AskFactor();

private:
    void Paint(QPainter& painter) override;
    void Resized(int width, int height) override;

    VcView* view_ = nullptr;
    VcGL* source_ = nullptr;
    int x_ = 0, y_ = 0;
    VcLentPicture picture_;
    std::unique_ptr<VcToolCanvas> canvas_;
};

// The overview window's tool (26): pressing or dragging in the view fills
// the overview from this view. With the overview closed a press hands the
// view to the zoom window tool, which takes the press.
class VcEHOverview : public VcEH {
public:
    static constexpr unsigned kCursor = 165;
    explicit VcEHOverview(VcEHDB* db) : VcEH(db, VD_EH_OVERVIEW, VD_RUBBER_NONE) {}
    short OnLButtonDown(dvp::DvDC* dc, unsigned flags, dvui::DvPoint p) override;
    short OnLButtonUp(dvp::DvDC* dc, unsigned flags, dvui::DvPoint p) override;
    short OnMouseMove(dvp::DvDC* dc, unsigned flags, dvui::DvPoint p) override;
    short OnRButtonDown(dvp::DvDC*, unsigned, dvui::DvPoint) override { return 0; }
    short OnRButtonUp(dvp::DvDC*, unsigned, dvui::DvPoint) override { return 0; }

    int32_t pressed = 0;
};
