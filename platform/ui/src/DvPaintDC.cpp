/*
 * Gives a callback a DC on a memory image the size of the widget, filled with the window colour,
 * and then paints that image; a widget without area is skipped.
 */
#include "dvui/DvPaintDC.h"

#include <memory>

#include "dvpaint/DvPaint.h"
#include "dvpaint/DvPaintQt.h"
#include "dvui/DvDraw.h"
#include "DvUiPrivate.h"

namespace dvui {

void DvPaintWithDC(DvPaintStruct& ps, const std::function<void(dvp::DvDC*, const DvRect&)>& draw) {
    QWidget* w = ps.widget;
    if (!w || w->width() <= 0 || w->height() <= 0)
        return;
    dvp::DvImage image(w->width(), w->height());
    image.Fill(DvGetSysColor(COLOR_WINDOW));
    {
        // The scope ends the DC before its image is drawn.
        std::unique_ptr<dvp::DvDC> dc(dvp::DvDC::CreateForImage(&image));
        draw(dc.get(), {0, 0, w->width(), w->height()});
    }
    ps.Painter().drawImage(0, 0, dvp::DvQImage(image));
}

} // namespace dvui
