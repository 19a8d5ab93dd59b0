/*
 * Keeps what one load gathers while it runs: notes, counts of things left out, and the progress
 * last shown. The conversion code writes to it, and the load entry reads it for the log and the
 * trace.
 */
#include "StepLoad.h"

#include <charconv>

#include "corvane/VcGL.h"
#include "corvane/VcString.h"

namespace partcourier::detail {

namespace {

// Enough to tell what went wrong; a damaged file can produce one note per
// instance.
constexpr std::size_t kMaxNotes = 500;

} // namespace

StepLoad::StepLoad(p21::Design& d, VcFile* doc, VcGL* gl) : design(d), document(doc), view(gl) {}

void StepLoad::Note(const Instance* where, std::string_view text) {
    // Past 500 notes the text is dropped and just counted, so the log can still tell how many are
    // missing.
    if (notes_.size() >= kMaxNotes) {
        ++notesLeftOut_;
        return;
    }
    std::string line = StepWhere(where);
    if (!line.empty())
        line += ": ";
    line += text;
    notes_.push_back(std::move(line));
}

void StepLoad::Note(std::string_view text) {
    Note(nullptr, text);
}

void StepLoad::LeftOut(const std::string& kind, std::int64_t count) {
    if (count > 0)
        leftOut_[kind] += count;
}

std::string StepLoad::LeftOutText() const {
    std::string text;
    // Joins the kinds with commas, for example "2 geometric_set (wireframe)"; empty when nothing
    // was left out.
    for (const auto& [kind, count] : leftOut_)
        text += (text.empty() ? "" : ", ") + std::to_string(count) + " " + kind;
    return text;
}

void StepLoad::ProgressTitle(const char* title) {
    if (!view)
        return;
    VcString text(title);
    view->PrintTitleOnProgressDlg(text, 0);
}

void StepLoad::Progress(std::int64_t current, std::int64_t total) {
    if (!view || total <= 0)
        return;
    const int percent = static_cast<int>(current * 100 / total);
    // Redraws only when the whole percent or the total changes: of 2000 objects, 0 to 19 are all 0
    // percent, and the next redraw comes at 20. The last step is exempt, so the display reaches
    // its end.
    if (percent == shownPercent_ && total == shownTotal_ && current != total)
        return;
    shownPercent_ = percent;
    shownTotal_ = total;
    view->PrintOnProgressDlg(1, static_cast<std::int32_t>(current),
                             static_cast<std::int32_t>(total), 1, 1);
}

std::string StepWhere(const Instance* instance) {
    if (!instance)
        return {};
    std::string text;
    if (instance->Line() > 0)
        text = "line " + std::to_string(instance->Line()) + ", ";
    text += "#" + std::to_string(instance->Id()) + " (" + std::string(instance->TypeName()) + ")";
    return text;
}

std::string StepNumber(double v) {
    char text[32];
    // Writes the shortest text that reads back as the same double, such as 25.4, with a point in
    // any locale. That takes at most 24 characters, so the buffer suffices and the error code is
    // not checked.
    const auto end = std::to_chars(text, text + sizeof text, v);
    return std::string(text, end.ptr);
}

} // namespace partcourier::detail
