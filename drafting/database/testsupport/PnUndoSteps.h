#pragma once
// Edits applied one undo step each, then undone back to the start and
// redone to the end, the state compared at every step.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "pnstore/PnUndo.h"

namespace pntest {

using UndoEdit = std::pair<const char*, std::function<void()>>;

inline void ExpectUndoRedo(PnUndo* undo, const std::vector<UndoEdit>& edits,
                           const std::function<std::string()>& state) {
    std::vector<std::string> states{state()};
    for (const auto& [name, apply] : edits) {
        undo->StartUndoWrite();
        apply();
        undo->EndUndoWrite();
        states.push_back(state());
        ASSERT_NE(states.back(), states[states.size() - 2]) << name << " changed nothing";
    }
    for (std::size_t i = edits.size(); i > 0; --i) {
        ASSERT_EQ(undo->PelorUndo(1), 1) << edits[i - 1].first;
        EXPECT_EQ(state(), states[i - 1]) << "undo of " << edits[i - 1].first;
    }
    for (std::size_t i = 0; i < edits.size(); ++i) {
        ASSERT_EQ(undo->PelorRedo(1), 1) << edits[i].first;
        EXPECT_EQ(state(), states[i + 1]) << "redo of " << edits[i].first;
    }
}

} // namespace pntest
