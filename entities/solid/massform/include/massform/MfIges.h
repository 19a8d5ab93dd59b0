#pragma once
// IGES entity records of the 3D entities, and of the libraries that stand on
// massform (the mesh and NURBS entities): two directory lines and parameter
// lines of at most 64 data columns, each ending with the entity's directory
// pointer (the layouts of corvane/VgIgesWriter.h). Numbers are written the
// same in every locale.
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

#include "corvane/VgIgesPack.h"
#include "massform/massform_export.h"

class VcEntity;

namespace massform {

// Status of an entity written on its own; of a physically dependent member
// (the segments of a polyline, the note of a dimension); and of an
// annotation member (the leaders and witness lines of a dimension).
inline constexpr const char* kIgesStatus = "00000000";
inline constexpr const char* kIgesDependentStatus = "00010000";
inline constexpr const char* kIgesAnnotationStatus = "00010100";

// A real and an integer as IGES records write them (corvane/VgIgesPack.h).
inline std::string Real(double v) {
    return VgIgesReal(v);
}
inline std::string Int(long long v) {
    return VgIgesInt(v);
}

// Parameter lines of one record.
class MASSFORM_EXPORT IgesLines {
public:
    // One line laid out by the record; items are joined, and a line that
    // would pass 64 columns is split between items instead.
    void Line(std::initializer_list<std::string> items);
    // Items packed one after another: an item that would make the line
    // longer than limit starts the next line.
    void Pack(const std::string& item, size_t limit);
    // A string parameter with its terminator, as the general note writes
    // it: while longer than 64 columns, 60 of its characters per line.
    void Text(const std::string& hollerith, char terminator);
    const std::vector<std::string>& Lines() const { return params_.Lines(); }
    size_t Count() const { return params_.Count(); }

private:
    VgIgesParams params_;
};

struct IgesEntry {
    int type = 0;
    short lineFont = 0;
    uint32_t matrix = 0;          // directory pointer of a 124 matrix, or 0
    const char* status = nullptr; // null: "00000000"
    short colour = 0;
    int form = 0;
    const char* label = "";
};

// The entry's line font and colour taken from the entity's attributes.
MASSFORM_EXPORT IgesEntry EntryOf(VcEntity* entity, int type, const char* label,
                                  const char* status);

// Writes the directory pair and the parameter lines, advances both
// counters and returns the record's directory pointer.
MASSFORM_EXPORT uint32_t WriteIges(FILE* dir, FILE* param, uint32_t& dirSeq, uint32_t& paramSeq,
                                   const IgesEntry& entry, const IgesLines& lines);

// The IGES string form of text ("5HHELLO").
MASSFORM_EXPORT std::string Hollerith(const std::string& text);

} // namespace massform
