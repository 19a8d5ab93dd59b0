#pragma once
// What the dimension kinds share: building members from the data records,
// and writing the members and the dimension record to IGES.
#include <cstdint>
#include <cstdio>

#include "corvane/VcGroup.h"
#include "massform/Vc3DDim.h"
#include "massform/MfIges.h"

class Vc3DLeader;
class Vc3DText;

namespace massform::detail {

// ---- members of the data constructors ----

// The note text of a note record, aligned by pos; null without a record.
Vc3DText* MakeDimNote(const VS_DIM_TXT_3D* note, short pos);
// A straight leader from tip to tail in the plane square to normal.
Vc3DLeader* MakeStraightLeader(short arrowType, double h, VcPoint3D tip, VcPoint3D tail,
                               VS_ATTRIB attrib, VcPoint3D normal);

// ---- IGES ----

// Directory pointers of the members a dimension references.
struct DimPointers {
    uint32_t note = 0;
    uint32_t leaders[2] = {0, 0};
    int leaderCount = 0;
    uint32_t witnesses[2] = {0, 0};
    int witnessCount = 0;
    uint32_t lastLeader = 0;
    uint32_t lastWitness = 0;
};

// Writes the notes (350), leaders (319) and witness groups (337) of the
// dimension in list order. Angular dimensions write arc leaders as one
// segment between the arc's ends, the arrowhead at the start for the first
// leader met and at the end for the others.
DimPointers WriteDimMembers(VcGroup& dim, FILE* dir, FILE* param, uint32_t& dirSeq,
                            uint32_t& paramSeq, bool angular);

// One witness-line record (106 form 40) per line of the group: the
// pointer of the last, or 0 without a line.
uint32_t WriteWitnessGroup(VcGroup& group, FILE* dir, FILE* param, uint32_t& dirSeq,
                           uint32_t& paramSeq, const char* status);

// The dimension record itself.
uint32_t WriteDimRecord(VcGroup& dim, int type, const char* label, const char* status,
                        const IgesLines& lines, FILE* dir, FILE* param, uint32_t& dirSeq,
                        uint32_t& paramSeq);

} // namespace massform::detail
