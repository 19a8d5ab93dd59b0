#include "TplTranslator.h"

#include "flatwork/VcLine.h"

#include "dvtemplate/TplDocument.h"

namespace dvtemplate::detail {

TplDocument* Translate(const TplModel& model) {
    auto* doc = new TplDocument;
    for (const TplSegment& s : model.segments) {
        doc->AddEntity(new VcLine(VcPoint2D(s.x1, s.y1), VcPoint2D(s.x2, s.y2)));
        ++doc->segments;
    }
    doc->SetMBox();
    return doc;
}

} // namespace dvtemplate::detail
