#include "TplTranslator.h"

#include "flatwork/VcLine.h"

namespace dvtemplate::detail {

TplTranslation Translate(const TplModel& model) {
    TplTranslation t;
    if (model.segments.empty())
        return t;
    t.document = std::make_unique<TplDocument>();
    for (const TplSegment& s : model.segments) {
        t.document->AddEntity(new VcLine(VcPoint2D(s.x1, s.y1), VcPoint2D(s.x2, s.y2)));
        ++t.document->segments;
    }
    t.document->SetMBox();
    t.result = VdReadResult::Made;
    return t;
}

} // namespace dvtemplate::detail
