#pragma once
// The file model of an IGES file: its sections found by the letter in
// column 73 of each line, the Global section's fields, the directory
// entries, each entity's parameter record on request, and the composed
// transformation matrices. One object serves one load; separate objects
// share nothing, so two files can load at once.
//
// Nothing read from the file is trusted: pointers, counts and indices are
// checked, and a record that does not read is left out with a message that
// names its directory entry, while the rest of the file loads.
#include <map>
#include <string>
#include <vector>

#include "igesfile/VcIgesParams.h"
#include "igesfile/VcIgesSource.h"
#include "igesfile/VsIgesRecords.h"

namespace neutralis::detail {

// Where an entity's transformation stands.
enum class IgesMatrixState : uint8_t {
    None, // no matrix: the identity
    Ok,   // the composed matrix of the whole chain
    Bad,  // the pointer or a matrix of its chain is broken: the entity cannot be placed
};

// One data record (a line, or an 80-column record of a line that holds
// several) of a section: its columns 1 to 72 at most.
struct VcIgesRecord {
    uint64_t offset = 0;
    uint32_t length = 0; // data columns present, at most 72
    uint32_t line = 0;   // line of the file, from 1
};

class VcIgesSections {
public:
    // Reads a file: stream mode reads the lines from the open file as they
    // are needed, memory mode holds the whole file.
    IgesStatus Load(const std::string& path, bool stream);
    // Reads a file already in memory.
    IgesStatus LoadBytes(std::string bytes);

    const VS_IGES_GLOBAL& Global() const { return global_; }
    // Millimetres per model unit: 25.4 for an inch file.
    double UnitScale() const { return unitScale_; }

    // Records of section 'S', 'G', 'D', 'P' or 'T' (empty for any other letter).
    const std::vector<VcIgesRecord>& Section(char letter) const;
    // The counts of the Terminate record (S, G, D, P), -1 each without one.
    const int* TerminateCounts() const { return terminate_; }

    int EntityCount() const { return static_cast<int>(entries_.size()); }
    // The entity index of a directory pointer (DE number 2i + 1, either sign),
    // or -1 when it names no entry.
    int EntityIndex(int pointer) const;
    // Entry i; an index out of range gives an entry that is not valid.
    const VS_IGES_DE& GetEntry(int i) const;

    // Entity i's parameter record, tokenised with the Global delimiters.
    // False, with a message naming the entry, when the entry is not valid,
    // its record does not tokenise or does not start with its type.
    bool GetParameters(int i, VcIgesParams& out);

    // The transformation matrix entity with that directory pointer, its own
    // matrix only; null when there is none.
    const VS_IGES_TMAT* FindMatrix(int sequence) const;
    // The whole transformation of entity i: its matrix, then the matrix that
    // one points to, and so on. m is set to the identity for None and Bad.
    IgesMatrixState EntityMatrix(int i, double m[16]) const;

    // Number of entries of each entity type, valid or not.
    std::map<int, int> CountByType() const;

    const std::vector<VcIgesMessage>& Messages() const { return messages_; }

private:
    void Reset();
    IgesStatus Index();
    void IndexLine(const VcIgesLine& line, uint32_t number);
    void IndexRecord(uint64_t offset, uint32_t length, uint32_t number);
    void AddRecord(char letter, uint64_t offset, uint32_t length, uint32_t line);
    void ReadTerminate();
    void ReadGlobal();
    void ReadDirectory();
    void ReadEntry(int i);
    void ReadMatrices();
    void ComposeMatrix(int slot);
    // The record's first columns, blank-padded to that many.
    void AppendData(std::string& out, const VcIgesRecord& record, size_t columns);
    std::string Data(const VcIgesRecord& record, size_t columns);
    void Report(IgesProblem problem, int de, long line, std::string text);

    VcIgesSource source_;
    std::vector<VcIgesRecord> sections_[5];
    int terminate_[4] = {-1, -1, -1, -1};
    int lastSection_ = -1;
    bool orderReported_ = false;
    VS_IGES_GLOBAL global_;
    double unitScale_ = 25.4;
    std::vector<VS_IGES_DE> entries_;
    // Transformation matrices: the slot of each entry (-1 unless a usable
    // 124), each slot's own matrix and its composed chain.
    std::vector<int> matrixSlot_;
    std::vector<VS_IGES_TMAT> matrices_;
    struct Composed {
        double m[16];
        IgesMatrixState state = IgesMatrixState::None;
        uint8_t mark = 0; // 0 not yet, 1 in progress, 2 done
    };
    std::vector<Composed> composed_;
    std::vector<VcIgesMessage> messages_;
};

} // namespace neutralis::detail
