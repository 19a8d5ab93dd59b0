#pragma once
// The drafting display surface as the object model reaches it: the state the
// entity lists read and set while they draw (printing, hidden-line mode, the
// fill pass, the colour override, the erase flag, the polygon mode of the
// hidden-line passes, the per-colour masks of displayed kinds), the window
// that undo records keep, and the entity drawing call. Drawing itself (the
// painting layer and OpenGL) comes with the display issue (see README.md).
#include <cstdint>

#include "pnshape/PnGeMatrix.h"
#include "pnshape/PnGePoint.h"
#include "pnstore/pnstore_export.h"

class PnArchive;
class PnDbEntity;

class PNSTORE_EXPORT PnGL {
public:
    // Bits of the flag word: a matrix is active, the dependent colour
    // applies, erase drawing.
    static constexpr std::int16_t kMatrixOn = 1;
    static constexpr std::int16_t kDependentColor = 2;
    static constexpr std::int16_t kErase = 2;
    // Drawing passes of the hidden-line mode.
    static constexpr std::int16_t kPassOutline = 1;
    static constexpr std::int16_t kPassFill = 3;

    PnGL();
    virtual ~PnGL();

    // Draws one entity through a matrix in a draw mode (-9 the entity's own
    // colour); the result of the entity's Draw.
    static short DrawEntity(PnGL* gl, PnDbEntity* entity, const PnGeMatrix& m, std::int16_t mode);
    // Around drawing into a host device context.
    virtual void OpenDisplay(void* dc, int mode);
    virtual void CloseDisplay(void* dc, int mode);
    // Polygon modes of the hidden-line passes: outlines, or fill with the
    // polygon offset that keeps outlines in front.
    virtual void SetPolygonFill(bool fill);

    // The window of the view for the undo journal (op 9): four doubles,
    // vdc min x, y, max x, y. Loading first journals the present window.
    void UndoDataIO(char op, PnArchive& ar);

    // The per-colour masks of displayed kinds (bit k: kind k is drawn).
    std::uint32_t DisplayMask(std::int16_t colour) const;
    void SetDisplayMask(std::int16_t colour, std::uint32_t mask);

    short m_bPrinting = 0;
    short m_bHiddenLine = 0;
    short m_bGL3D = 0;
    std::int16_t m_nPass = 0;
    std::int16_t m_nColorOverride = -9;
    std::int16_t m_nFlag = 0;
    std::int16_t m_nDrawMode1 = 0;
    std::int16_t m_nDrawMode2 = 0;
    std::int16_t m_nDrawMode = -9;
    bool m_bPolygonFill = true;
    PnGeMatrix m_matrix;
    PnGePoint m_vdcMin{0.0, 0.0, 0.0};
    PnGePoint m_vdcMax{297.0, 210.0, 0.0};

private:
    std::uint32_t m_masks[261];
};
