#pragma once
#include "PnEntitiesLayer.h"
// The host's print settings that placed pictures (metafiles and raster
// images) read when they are printed in printer pixels: the area to print,
// its rotation, a fixed scale or a fit, the centring and the offset. One
// set for the process, as the host's settings block it belongs to.
#include <cstdint>

#include "pnshape/PnGePoint.h"
#include "pnstore/pnstore_export.h"

class PnDbEntity;
class PnGL;

struct PNSTORE_EXPORT PnPicturePrint {
    // 0 the model's extents, 1 the visible extent, 2 the plot window, 4
    // the model's limits; any other value the selection's box.
    std::int16_t m_nAreaMode = 0;
    PnGePoint m_windowMin;
    PnGePoint m_windowMax;
    // Quarter turns.
    std::int16_t m_nRotation = 0;
    std::int16_t m_bFixedScale = 0;
    double m_dScaleNumerator = 1.0;
    double m_dScaleDenominator = 1.0;
    // Fixed scale: 0 centres the area. Fit: 1 puts its minimum corner at
    // the area's minimum corner.
    std::int16_t m_nCentring = 0;
    PnGePoint m_offset;
    // Set: metafiles are printed by the fixed factors, not by the mapping.
    std::int16_t m_bMetaScaling = 0;
};

PNSTORE_EXPORT extern PnPicturePrint gvPicturePrint;

// The area to print by the settings' mode, turned by their rotation and
// times the model's draw scale.
PNSTORE_EXPORT void GfPrintArea(PnGL* gl, PnGePoint& min, PnGePoint& max);

// The four sides of a box (drawing coordinates on the surface), and its two
// diagonals when asked, in the colour.
PNSTORE_EXPORT void GfDrawBoxMarks(PnGL* gl, const PnGePoint& min, const PnGePoint& max,
                                   std::int16_t colour, bool diagonals);
// The box's device rectangle, grown by grow units a side, filled with the
// colour (a colour reference).
PNSTORE_EXPORT void GfFillDeviceBox(PnGL* gl, const PnGePoint& min, const PnGePoint& max,
                                    std::uint32_t colour, int grow);
// The entity's box on the surface (through its matrix when one is active)
// and the special colours every placed picture shares: -8 erases the
// device rectangle grown by 2 units, -5 draws the outline alone. True when
// the colour was one of those and has been drawn.
PNSTORE_EXPORT bool GfPictureBox(PnGL* gl, const PnDbEntity& entity, std::int16_t colour,
                                 PnGePoint& min, PnGePoint& max);
