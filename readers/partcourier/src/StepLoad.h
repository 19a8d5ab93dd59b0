#pragma once
// The state of one STEP load: the design being read, the document being
// filled, the view that shows progress, the file's units and the load's
// log. Every function of the translator takes it, so the module keeps no
// state of its own and loads on two threads do not meet.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "part21/part21.h"

class VcFile;
class VcGL;

namespace partcourier::detail {

using p21::Instance;

class StepLoad {
public:
    StepLoad(p21::Design& design, VcFile* document, VcGL* view);

    p21::Design& design;
    VcFile* document;
    VcGL* view; // may be null: no progress is shown

    // Multiplied into every length read from the file, so lengths arrive
    // in millimetres whatever the file's length unit.
    double StepLengthScale = 1.0;
    // 1 when the plane angles of the file are degrees, 0 for radians.
    short StepAnglesInDegrees = 0;

    // The load's log: what the file holds that the reader skipped or could
    // not convert, one line each, the instance's line and number first.
    // Long runs of notes are cut; the count of the left-out ones is kept.
    void Note(const Instance* where, std::string_view text);
    void Note(std::string_view text);
    const std::vector<std::string>& Notes() const { return notes_; }
    std::size_t NotesLeftOut() const { return notesLeftOut_; }
    // The first note, for the one-line summary the user sees; empty when
    // there is none.
    std::string FirstNote() const { return notes_.empty() ? std::string() : notes_.front(); }

    // Progress of the view (nothing without one). Steps are shown when the
    // shown percentage changes, and always at the end (current == total).
    void ProgressTitle(const char* title);
    void Progress(std::int64_t current, std::int64_t total);

    // What the load left out by kind ("shell_based_surface_model", "usage
    // in a cycle"), for the summary: "2 shell_based_surface_model, 1 usage
    // in a cycle"; empty when nothing was.
    void LeftOut(const std::string& kind, std::int64_t count = 1);
    std::string LeftOutText() const;

    // Faces read, and faces that gave no entity, for the summary.
    // The face being converted takes its loops by their role (see
    // StepLoopsByRole); the surface dispatch hands it to the analytic entity.
    bool loopsByRole = false;
    // The faces being converted belong to a leaf that is moved into place
    // and boxed there: a box made now, in the part's own frame, would be
    // made again.
    bool boxWhenPlaced = false;
    std::int64_t facesRead = 0;
    std::int64_t facesMissing = 0;
    // Depths of the nested curve and surface conversions under way.
    int curveNesting = 0;
    int surfaceNesting = 0;

private:
    std::map<std::string, std::int64_t> leftOut_;
    std::vector<std::string> notes_;
    std::size_t notesLeftOut_ = 0;
    int shownPercent_ = -1;
    std::int64_t shownTotal_ = -1;
};

// "line 12, #34 (advanced_face)": where an instance stands in the file.
std::string StepWhere(const Instance* instance);
// A number as the log writes it, whatever the locale: the shortest text
// that reads back as the same value.
std::string StepNumber(double v);

} // namespace partcourier::detail
