#pragma once
// The IGES record of one 2D entity: two directory lines and parameter lines
// of at most 64 columns, each ending with the entity's directory pointer.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "corvane/VcPoint2D.h"
#include "corvane/VgIgesPack.h"

class VcEntity;

namespace flatwork::detail {

// A parameter value as the records write it (corvane/VgIgesPack.h).
inline std::string IgesNumber(double v) {
    return VgIgesReal(v);
}

// Parameter lines of one record: laid out by the record's own layout (Line,
// broken between values past 64 columns) or packed value by value (Pack: a
// value joins the current line while the line stays shorter than 63
// characters), so a value is never split or cut.
class IgesParams {
public:
    // One laid-out line of values, each value followed by its separator.
    void Line(const std::vector<std::string>& values) { m_params.Line(values); }
    void Pack(const std::string& value) { m_params.Pack(value, 62); }
    const std::vector<std::string>& Lines() const { return m_params.Lines(); }

private:
    VgIgesParams m_params;
};

struct IgesEntry {
    int type;
    const char* label;
    const char* status = nullptr; // null: "00000000"
    uint32_t matrix = 0;          // directory pointer of a 124 matrix
    int form = 0;
};

// Writes the directory pair and the parameter lines, advances both counters
// and returns the entity's directory sequence number.
uint32_t WriteIges(FILE* dir, FILE* param, uint32_t& dirSeq, uint32_t& paramSeq, VcEntity* entity,
                   const IgesEntry& entry, const IgesParams& params);

// Writes a composite curve (entity 102, label "POLYLINE") of the member
// records already written: "102,N," and the members' directory numbers, a
// line taking numbers while they fill fewer than 55 of its columns. Gives
// its directory sequence number.
uint32_t WriteIgesComposite(FILE* dir, FILE* param, uint32_t& dirSeq, uint32_t& paramSeq,
                            VcEntity* entity, const std::vector<uint32_t>& members,
                            const char* status);

// Writes the placement "turn by degrees about the origin, then move the
// origin to origin" as a transformation matrix (entity 124), every value at
// full double precision, and returns its directory sequence number.
uint32_t WriteIgesPlacement(FILE* dir, FILE* param, uint32_t& dirSeq, uint32_t& paramSeq,
                            double degrees, const VcPoint2D& origin);

} // namespace flatwork::detail
