#pragma once
#include "PnInteractionPrivate.h"
// What the pick list's sources share: the current model and display, and
// the display bracket around drawing several entities.
#include "pnstore/PnDbEntity.h"
#include "pnstore/PnDbSystem.h"
#include "pnstore/PnGL.h"
#include "pnstore/PnSystem.h"

namespace pnstore::detail {

inline PnDbModel* CurModel() {
    return gpDbSystem ? gpDbSystem->CurModel() : nullptr;
}

inline PnGL* CurGL() {
    return gp ? gp->m_pCurGL : nullptr;
}

inline bool IsPartInstance(const PnDbEntity* e) {
    return static_cast<int>(e->EntType()) == 13;
}

// Opens the display for a walk and closes it after.
class DisplayBracket {
public:
    explicit DisplayBracket(PnGL* gl) : m_gl(gl) {
        if (m_gl)
            m_gl->OpenDisplay(nullptr, 0);
    }
    ~DisplayBracket() {
        if (m_gl)
            m_gl->CloseDisplay(nullptr, 0);
    }
    DisplayBracket(const DisplayBracket&) = delete;
    DisplayBracket& operator=(const DisplayBracket&) = delete;
    PnGL* GL() const { return m_gl; }

private:
    PnGL* m_gl;
};

} // namespace pnstore::detail
