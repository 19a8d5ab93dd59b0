/*
 * Counts problems by their text, so that a repeated one adds to its entry, and turns the counts
 * into one line of text each.
 */
#include "pnstore/PnProblemReport.h"

void PnProblemReport::NoteProblem(const std::string& what, int count) {
    for (auto& p : m_problems)
        if (p.first == what) {
            p.second += count;
            return;
        }
    if (m_problems.size() < kMaxKinds) {
        m_problems.emplace_back(what, count);
        return;
    }
    const std::string other = "other problems";
    for (auto& p : m_problems)
        if (p.first == other) {
            p.second += count;
            return;
        }
    // The last kind gives up its name but its count is kept, so ProblemCount still adds up.
    m_problems.back() = {other, m_problems.back().second + count};
}

int PnProblemReport::ProblemCount() const {
    int n = 0;
    for (const auto& p : m_problems)
        n += p.second;
    return n;
}

std::string PnProblemReport::ProblemReport() const {
    std::string out;
    for (const auto& p : m_problems)
        out += p.first + ": " + std::to_string(p.second) + "\n";
    return out;
}
