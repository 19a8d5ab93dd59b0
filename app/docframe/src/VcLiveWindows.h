#pragma once
#include "VcDocFramePrivate.h"
// The windows of a kind that exist now, for the reports another thread
// queues for them: a report finds its window among them or goes nowhere.
// Kept and asked on the user-interface thread only.
#include <set>

template <class W> class VcLiveWindows {
public:
    static void Add(const W* w) { Set().insert(w); }
    static void Remove(const W* w) { Set().erase(w); }
    static bool Holds(const W* w) { return w && Set().count(w) != 0; }

private:
    static std::set<const W*>& Set() {
        static std::set<const W*> live;
        return live;
    }
};
