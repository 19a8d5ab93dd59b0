/*
 * Gives the markup tools their shared helpers. Markup files are looked up or made on demand, and
 * command text goes to the view window. Drawing takes two forms: lasting, through a rendering
 * context that DrawOnDC points at a device, or passing, by InvertPen straight on the device. Both
 * classes work by scope: the constructor changes the state and the destructor ends the change.
 */
#include "MarkupTools.h"

#include <charconv>

#include "corvane/VcGL.h"
#include "corvane/VcMarkupDB.h"
#include "corvane/VcMarkupFile.h"
#include "corvane/VcMarkupLayer.h"
#include "corvane/VcModel.h"
#include "corvane/VgGVariable.h"

#include "dvui/DvWnd.h"
#include "handlerkit/VcEHDB.h"
#include "redpen/VcEHMarkup.h"

namespace redpen::detail {

VS_ATTRIB StandardAttrib() {
    return VS_ATTRIB{0, static_cast<double>(vgGVariable.markupWidth), vgGVariable.markupColor};
}

VcMarkupFile* CurrentMarkupFile(VcModel* model, bool create) {
    if (!model || !model->markup)
        return nullptr;
    VcMarkupDB* db = model->markup;
    if (VcMarkupFile* file = db->GetCurMarkupFile())
        return file;
    if (!create)
        return nullptr;
    if (auto* first = static_cast<VcMarkupFile*>(db->files.GetHead())) {
        db->SetCurMarkupFile(first);
        return first;
    }
    auto* file = new VcMarkupFile();
    file->shown = 1;
    db->AddTail(file);
    db->SetCurMarkupFile(file);
    return file;
}

std::string CommandLayerName(VcModel* model) {
    // Asking without create keeps a mere query for a name from adding a file or changing the
    // current one.
    VcMarkupFile* file = CurrentMarkupFile(model, false);
    if (!file || !file->curLayer)
        return VD_MRK_NO_LAYER;
    return file->curLayer->name;
}

void SendCommand(VcEHDB* db, const std::string& text) {
    if (!vgGVariable.markupCommand || !db || !db->viewWnd || text.empty())
        return;
    dvui::DvCopyData data;
    data.dwData = VD_MRK_COPYDATA;
    data.cbData = static_cast<uint32_t>(text.size());
    // The pointer is good only while text lives. cbData leaves out the closing null, so "abc" goes
    // out as 3 bytes.
    data.lpData = text.data();
    db->viewWnd->SendMessage(dvui::WM_COPYDATA, 0, reinterpret_cast<dvui::LPARAM>(&data));
}

std::string IdToken(uint32_t id) {
    return std::to_string(id) + ".";
}

DrawOnDC::DrawOnDC(VcGL* gl, dvp::DvDC* dc)
    : gl_(gl), kept_(gl ? gl->GetHDC() : nullptr), keptType_(gl ? gl->displayType : 2) {
    if (!gl_)
        return;
    gl_->SetHDC(dc);
    gl_->displayType = 2;
}

DrawOnDC::~DrawOnDC() {
    if (!gl_)
        return;
    gl_->SetHDC(kept_);
    gl_->displayType = keptType_;
}

void DrawLasting(VcEHDB* db, VcGL* gl, dvp::DvDC* dc, VcMarkupLayer* layer, VcEntity* entity) {
    if (!gl || !layer || !entity)
        return;
    VcFile* document = gl->curFile;
    gl->curFile = nullptr;
    if (dc) {
        // The block ends this redirection before the next begins, so the second DrawOnDC keeps the
        // original device to put back, not dc.
        DrawOnDC on(gl, dc);
        layer->DrawEntity(gl, entity);
    }
    if (dvp::DvDC* clean = db ? db->GetCleanDC() : nullptr) {
        DrawOnDC on(gl, clean);
        layer->DrawEntity(gl, entity);
    }
    gl->curFile = document;
}

InvertPen::InvertPen(dvp::DvDC* dc) : dc_(dc) {
    if (!dc_)
        return;
    pen_ = dvp::DvCreatePen(dvp::DV_PS_SOLID, 1, dvp::DvRGB(255, 255, 255));
    old_ = dc_->SelectPen(pen_);
    // This mode inverts the pixels whatever the pen's colour, so the same figure drawn twice
    // restores the picture.
    rop_ = dc_->SetROP2(dvp::DV_R2_NOT);
}

InvertPen::~InvertPen() {
    if (!dc_)
        return;
    dc_->SetROP2(dvp::DV_R2_COPYPEN);
    dc_->SelectPen(old_);
    dvp::DvDeleteObject(pen_);
}

void InvertPen::Line(dvui::DvPoint a, dvui::DvPoint b) {
    if (!dc_ || (a.x == b.x && a.y == b.y))
        return;
    dc_->MoveTo(a.x, a.y);
    dc_->LineTo(b.x, b.y);
}

void InvertPen::Polyline(const dvui::DvPoint* p, int n, bool closed) {
    for (int i = 1; i < n; ++i)
        Line(p[i - 1], p[i]);
    // With two points the closing segment would retrace the first and invert it away again.
    if (closed && n > 2)
        Line(p[n - 1], p[0]);
}

void InvertPen::Circle(dvui::DvPoint c, int r) {
    if (!dc_ || r <= 0)
        return;
    // Equal start and end points make Arc draw the whole circle: centre (10, 10) with r 5 passes
    // (15, 10) twice.
    dc_->Arc(c.x - r, c.y - r, c.x + r, c.y + r, c.x + r, c.y, c.x + r, c.y);
}

} // namespace redpen::detail
