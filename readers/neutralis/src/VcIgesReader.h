#pragma once
// The translator: walks the directory of a read IGES file and builds the
// entities of its top-level entries into the document. Compound entities
// build their members through BuildEntity, in the mode their type asks.
//
// Members are built by the entities that use them: an entry that a built
// compound points to is not built again at the top level, and a record that
// several compounds consume is made once and copied for the others. Blanked
// entries are built hidden. Every pointer, count and index read from the
// file is checked; an entity that does not read is left out with a message
// that names its directory entry, and the rest of the file loads.
#include <string>
#include <unordered_map>
#include <vector>

#include "corvane/VcMinMax.h"
#include "corvane/VcTMat.h"
#include "corvane/VgReaderKit.h"
#include "igesfile/VcIgesSections.h"

#include "IgesBuilt.h"

class VcGL;
class VcIGES;

namespace neutralis::detail {

class VcIgesReader;

// One entity being built: its entry, its parameters read in order, its own
// (whole chain) matrix and what is asked of it.
struct IgesEntityContext {
    VcIgesReader& reader;
    int index;
    const VS_IGES_DE& de;
    const VcIgesParams& params;
    VcIgesParamCursor cursor;
    bool hasMatrix = false;
    VcTMat matrix;
    IgesMode mode;
    const VcMinMax* box = nullptr;

    // Line type, width 0 and colour from the entry's line font and colour number.
    VS_ATTRIB Attrib() const;
    // A message about this entity ("DE n (type t): text").
    void Report(const std::string& text) const;
    // True when every parameter read so far was there and of its kind;
    // otherwise reports why and gives false.
    bool ParamsOk(const char* what = nullptr);
    // The member that the pointer names, built in the mode given; nothing
    // for no pointer (-1).
    IgesBuilt Member(int pointer, IgesMode mode) const;
    // The member as one curve record (rails, directrices, boundaries):
    // nothing, with a message, when it is none.
    CurvePtr MemberCurve(int pointer, const char* role) const;
};

class VcIgesReader {
public:
    // The reader of one load. The document may be null (entities are then
    // built and dropped, for tests).
    VcIgesReader(std::string path, VcIGES* document, bool stream);
    ~VcIgesReader();
    VcIgesReader(const VcIgesReader&) = delete;
    VcIgesReader& operator=(const VcIgesReader&) = delete;

    // Reads the file's sections: Ok, or why the file cannot be read or is
    // no IGES file.
    IgesStatus Open();
    // The same for a file already in memory.
    IgesStatus OpenBytes(std::string bytes);
    IgesStatus Status() const { return status_; }

    // Builds every top-level entry into the document, reporting progress to
    // the view context (may be null): Made, or NothingMade when no entity
    // was built.
    VdReadResult Parse(VcGL* gl);
    // Releases the file and everything kept for the load.
    void Close();

    // Builds entry i in the mode given. hasBuilder (when given) tells
    // whether the entry's type has a builder at all.
    IgesBuilt BuildEntity(int i, IgesMode mode, const VcMinMax* box = nullptr,
                          bool* hasBuilder = nullptr);
    // A direction entity (123) read into v, turned by its own matrix; false
    // when it does not read.
    bool ReadDirection(int i, double v[3]);

    VcIgesSections& Sections() { return sections_; }
    // Every message of the load, the file layers' first.
    std::vector<std::string> Messages() const;
    void Report(int i, const std::string& text);
    // Entities built into the document, and those left out for a type that
    // has no builder, by type.
    int Built() const { return built_; }
    const std::vector<std::pair<int, int>>& Unread() const { return unread_; }
    // The faces (bounded and trimmed surfaces, B-rep faces) the load tried
    // to build as entities, and those it made.
    int FacesTried() const { return facesTried_; }
    int FacesMade() const { return facesMade_; }

    // The curve pointers of the B-rep edge lists read so far, by entry.
    std::unordered_map<int, std::vector<int>> edgeCurves;

private:
    IgesStatus Opened();
    void FindMembers();
    void BuildTopLevel(int i);
    IgesBuilt Build(int i, IgesMode mode, const VcMinMax* box, bool* hasBuilder);

    std::string path_;
    VcIGES* document_;
    bool stream_;
    IgesStatus status_ = IgesStatus::CannotOpen;
    VcIgesSections sections_;
    double scale_ = 1.0;
    // Per entry: how many built compounds point to it, whether a compound
    // has built it, and whether it is being built now (a compound that
    // contains itself).
    std::vector<int> references_;
    std::vector<uint8_t> attempted_;
    std::vector<uint8_t> building_;
    int depth_ = 0;
    // Records that several compounds consume: made once, copied for each.
    std::unordered_map<int64_t, IgesBuilt> shared_;
    std::vector<std::string> messages_;
    int built_ = 0;
    std::vector<std::pair<int, int>> unread_;
    int facesTried_ = 0;
    int facesMade_ = 0;
};

} // namespace neutralis::detail
