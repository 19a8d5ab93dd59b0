#pragma once
#include "PnCoreLayer.h"
// What a read or a load left out, by kind and count, for the user: the MDB
// filer's records and the line type and pattern files alike.
#include <string>
#include <utility>
#include <vector>

#include "pnstore/pnstore_export.h"

class PNSTORE_EXPORT PnProblemReport {
public:
    // Kinds beyond this many are counted together as "other problems".
    static constexpr std::size_t kMaxKinds = 32;

    void NoteProblem(const std::string& what, int count = 1);
    int ProblemCount() const;
    // One line per kind: "<what>: <count>", in the order first met.
    std::string ProblemReport() const;
    void Clear() { m_problems.clear(); }

private:
    std::vector<std::pair<std::string, int>> m_problems;
};
