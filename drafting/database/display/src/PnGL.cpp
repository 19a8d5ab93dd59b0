/*
 * Keeps the state of a drawing surface (window, clip, matrix, owner attributes, masks, grid) and
 * turns colour indexes into RGB values for the screen, the printer and OpenGL. The sizing
 * constructors run Init, which reads the grid settings from gvDisplay; the grid setters write to
 * both the surface and gvDisplay, so a surface initialised later starts with the latest values.
 * Copy construction and assignment share CopyFrom. Arrow and text-point fields are static, so a
 * change made through one surface shows in all of them.
 */
#include "pnstore/PnGL.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstring>

#include "pnstore/PnGLColors.h"
#include "dvpaint/DvPaint.h"
#include "pnstore/PnDisplaySettings.h"

int PnGL::m_arrowWidth = 30;
int PnGL::m_arrowHeight = 30;
PnDevPoint PnGL::m_arrowSize{8, 4};
std::uint32_t PnGL::m_arrowColor = 0x020000FFu;
// While this is nonzero the painting-layer DrawArc selects no pen of its own; at 2 the OpenGL arc
// code closes and reopens a GL_LINES batch around its strip.
short PnGL::m_bDrawTextByPolyline = 0;
std::vector<PnDevPoint> PnGL::m_txtPtArr;
int PnGL::m_txtPtStep = 20;

double gvClipXmin = 0.0;
double gvClipYmin = 0.0;
double gvClipXmax = 0.0;
double gvClipYmax = 0.0;

PnGL::PnGL() : PnGL(-100.0, -100.0, 100.0, 100.0, 1280, 1024) {}

PnGL::PnGL(double x1, double y1, double x2, double y2, long width, long height) {
    Init(x1, y1, x2, y2, width, height);
    m_n3DOption = 0;
}

PnGL::PnGL(const PnGL& other) {
    CopyFrom(other);
}

PnGL& PnGL::operator=(const PnGL& other) {
    if (this != &other)
        CopyFrom(other);
    return *this;
}

void PnGL::CopyFrom(const PnGL& other) {
    // Every field is copied; the mask table and the picture target stay the
    // target's own (a copy owns no context: it shares none of the other's
    // devices).
    std::uint32_t* masks = m_pMasks;
    dvp::DvGLTarget* target = m_pTarget;
    dvp::DvGLContext* context = m_hGLRC;
    dvp::DvPen* pen = m_pPen;
    m_bPrinting = other.m_bPrinting;
    m_bHiddenLine = other.m_bHiddenLine;
    m_bGL3D = other.m_bGL3D;
    m_nPass = other.m_nPass;
    m_nColorOverride = other.m_nColorOverride;
    m_nFlag = other.m_nFlag;
    m_nDrawMode1 = other.m_nDrawMode1;
    m_nDrawMode2 = other.m_nDrawMode2;
    m_nDrawMode = other.m_nDrawMode;
    m_bPolygonFill = other.m_bPolygonFill;
    m_vdcMin = other.m_vdcMin;
    m_vdcMax = other.m_vdcMax;
    m_backMin = other.m_backMin;
    m_backMax = other.m_backMax;
    m_nWidth = other.m_nWidth;
    m_nHeight = other.m_nHeight;
    m_nBackWidth = other.m_nBackWidth;
    m_nBackHeight = other.m_nBackHeight;
    std::copy(std::begin(other.m_zoomMin), std::end(other.m_zoomMin), std::begin(m_zoomMin));
    std::copy(std::begin(other.m_zoomMax), std::end(other.m_zoomMax), std::begin(m_zoomMax));
    m_nZoomCount = other.m_nZoomCount;
    m_nZoomCur = other.m_nZoomCur;
    m_clipMin = other.m_clipMin;
    m_clipMax = other.m_clipMax;
    m_pDC = other.m_pDC;
    m_matrix = other.m_matrix;
    m_nOwnerColor = other.m_nOwnerColor;
    m_pOwnerLinetype = other.m_pOwnerLinetype;
    m_dOwnerWidth = other.m_dOwnerWidth;
    m_dOwnerLtScale = other.m_dOwnerLtScale;
    m_bInit = other.m_bInit;
    m_nReserved = other.m_nReserved;
    std::copy(std::begin(other.m_colorValues), std::end(other.m_colorValues),
              std::begin(m_colorValues));
    m_nPartDrawMode = other.m_nPartDrawMode;
    m_bCountPartVisits = other.m_bCountPartVisits;
    m_bGdiPass = other.m_bGdiPass;
    m_n3DMode = other.m_n3DMode;
    m_matrix3D = other.m_matrix3D;
    m_nGridType = other.m_nGridType;
    m_gridX = other.m_gridX;
    m_gridY = other.m_gridY;
    m_gridColor = other.m_gridColor;
    m_bGridSnapOnly = other.m_bGridSnapOnly;
    m_bArrowFlag = other.m_bArrowFlag;
    m_gridBase = other.m_gridBase;
    m_bGridSnap = other.m_bGridSnap;
    m_theta = other.m_theta;
    m_cosTheta = other.m_cosTheta;
    m_sinTheta = other.m_sinTheta;
    m_bExtentChanged = other.m_bExtentChanged;
    m_pOldPalette = other.m_pOldPalette;
    m_bNeedPalette = other.m_bNeedPalette;
    m_nDisplayState = other.m_nDisplayState;
    m_aperture = other.m_aperture;
    m_bBackBufferOnly = other.m_bBackBufferOnly;
    m_nOptions = other.m_nOptions;
    m_screenRatio = other.m_screenRatio;
    m_pixelSize = other.m_pixelSize;
    m_n3DOption = other.m_n3DOption;
    m_pMasks = masks;
    m_pTarget = target;
    m_hGLRC = context;
    m_pPen = pen;
    // The masks are copied by value into the target's own table, so changing one surface's masks
    // leaves the other's alone. A source without a table leaves the target's masks as they were.
    if (other.m_pMasks) {
        if (!m_pMasks)
            m_pMasks = new std::uint32_t[261];
        std::memcpy(m_pMasks, other.m_pMasks, sizeof(std::uint32_t) * 261);
    }
}

PnGL::~PnGL() {
    FreePen(nullptr);
    if (m_pPen) {
        dvp::DvDeleteObject(m_pPen);
        m_pPen = nullptr;
    }
    DestroyGL();
    delete[] m_pMasks;
}

// Replaces any earlier table with one that has all bits set for every colour. The 261 entries
// match the range 0 to 260 that DisplayMask and SetDisplayMask accept.
void PnGL::MakeMasks() {
    delete[] m_pMasks;
    m_pMasks = new std::uint32_t[261];
    for (int i = 0; i < 261; ++i)
        m_pMasks[i] = 0xFFFFFFFFu;
}

short PnGL::Init(double x1, double y1, double x2, double y2, long width, long height) {
    m_vdcMin = PnGePoint(x1, y1, 0.0);
    m_vdcMax = PnGePoint(x2, y2, 0.0);
    m_backMin = m_vdcMin;
    m_backMax = m_vdcMax;
    m_nZoomCount = 0;
    m_nZoomCur = -1;
    for (int i = 0; i < 10; ++i)
        m_zoomMin[i] = m_zoomMax[i] = PnGePoint(0.0, 0.0, 0.0);
    m_pDC = nullptr;
    m_nFlag = 0;
    m_matrix = PnGeMatrix();
    // Running Init again on a surface that holds a pen must not leak it, and the cleared pointer
    // keeps the destructor from deleting it twice.
    if (m_pPen) {
        dvp::DvDeleteObject(m_pPen);
        m_pPen = nullptr;
    }
    m_bInit = 1;
    m_nReserved = 0;
    std::fill(std::begin(m_colorValues), std::end(m_colorValues), 1u);
    // A device below one pixel cannot hold a window.
    m_nWidth = std::max(width, 1L);
    m_nHeight = std::max(height, 1L);
    m_nBackWidth = m_nWidth;
    m_nBackHeight = m_nHeight;
    m_nPartDrawMode = 3;
    m_bCountPartVisits = 1;
    // When the window is refused, the fields set above stay, but the grid settings, the new mask
    // table and the clip update are skipped. DisplayMask copes with a null table.
    if (!_VDCExtent(x1, y1, x2, y2))
        return 0;
    m_gridX = gvDisplay.m_gridX;
    m_gridY = gvDisplay.m_gridY;
    m_nGridType = gvDisplay.m_nGridType;
    m_gridColor = gvDisplay.m_gridColor;
    m_bGridSnapOnly = gvDisplay.m_bGridSnapOnly;
    m_bArrowFlag = gvDisplay.m_bArrowFlag;
    m_arrowWidth = 30;
    m_arrowHeight = 30;
    m_arrowSize = {8, 4};
    m_arrowColor = 0x020000FFu;
    m_bGdiPass = 1;
    MakeMasks();
    UpdateClipRegion();
    return 1;
}

void PnGL::InitFlag(int flags, const PnGeMatrix& m, short ownerColour, short partDrawMode,
                    short countVisits) {
    m_nFlag = static_cast<std::int16_t>(flags);
    m_matrix = m;
    m_nOwnerColor = ownerColour;
    m_nPartDrawMode = partDrawMode;
    m_bCountPartVisits = countVisits;
}

void PnGL::SetMatrixColorByDepend(const PnGeMatrix& m, short ownerColour) {
    // Nested owners accumulate: with a matrix already on, the new one is multiplied on its right.
    // The flag has to be tested before the line below sets it, or the first matrix would be
    // combined with a stale one.
    if (m_nFlag & kMatrixOn)
        m_matrix = m_matrix * m;
    else
        m_matrix = m;
    m_nFlag = static_cast<std::int16_t>(m_nFlag | kMatrixOn | kDependentColor);
    m_nOwnerColor = ownerColour;
}

// Starts a fresh drawing state on the given device, dropping the matrix and flags set by InitFlag.
// A colour of -9 keeps the previous owner colour and leaves the dependent-colour flag off.
void PnGL::SetColor(dvp::DvDC* dc, short colour) {
    m_pDC = dc;
    m_nFlag = 0;
    m_matrix = PnGeMatrix();
    m_nPartDrawMode = 3;
    m_bCountPartVisits = 1;
    if (colour != -9) {
        m_nOwnerColor = colour;
        m_nFlag = static_cast<std::int16_t>(m_nFlag | kDependentColor);
    }
}

std::uint32_t PnGL::NdxToColor(short index) const {
    const PnDbColorTable* table = pngl::Colors();
    // Printing takes its colour through the pen table. Without colour pens everything is 0
    // (black); pens 9 and 255 are replaced by 10, and an index outside 0..259 uses pen 0.
    if (m_bPrinting) {
        if (!gvDisplay.m_bColorPen)
            return 0;
        short pen = index >= 0 && index < 260 ? gvDisplay.m_penTable[index] : 0;
        if (pen == 9 || pen == 255)
            pen = 10;
        return table->NdxToColor(pen);
    }
    const std::uint32_t value = table->NdxToColor(index);
    // A colour that would vanish into the background has its 24 colour bits inverted while the top
    // byte stays: 0x02FFFFFF becomes 0x02000000. This is tested before the black foreground
    // option, so inversion wins when both apply. Index -8 is exempt.
    if (index != -8 && pngl::Rgb(value) == pngl::Rgb(pngl::Background()))
        return value ^ 0xFFFFFFu;
    if ((m_nOptions & kOptBlackForeground) && (index == 9 || index == 255))
        return 0x02000000u;
    return value;
}

// Only colour and width reach OpenGL; line type and scale are ignored, as dashes are walked by the
// drawing code. Colour -5 leaves the current OpenGL state untouched.
void PnGL::SetGLAttrib(short colour, PnDbLinetypeTableRecord*, double width, double) {
    if (colour == -5)
        return;
    const PnDbColorTable* table = pngl::Colors();
    std::uint32_t value;
    if (colour == -8 || colour == -4 || colour == -3)
        value = table->NdxToColor(colour);
    else {
        value = table->NdxToColor(colour >= 0 && colour < 260 ? colour : 0);
        // Unlike NdxToColor, a clash with the background is not inverted: 9 and 255 turn black,
        // other colours white.
        if (pngl::Rgb(value) == pngl::Rgb(pngl::Background()))
            value = colour == 9 || colour == 255 ? 0u : 0xFFFFFFu;
    }
    // Red sits in the lowest byte, so 0x0000FF gives (1, 0, 0).
    glColor3f(static_cast<float>(value & 0xFF) / 255.0f,
              static_cast<float>((value >> 8) & 0xFF) / 255.0f,
              static_cast<float>((value >> 16) & 0xFF) / 255.0f);
    long pixels = 0;
    VDLtoDL(width, pixels);
    // glLineWidth rejects widths of zero or less, so a line thinner than a pixel is drawn one
    // pixel wide.
    glLineWidth(pixels > 0 ? static_cast<float>(pixels) : 1.0f);
}

void PnGL::SetPolygonFill(bool fill) {
    m_bPolygonFill = fill;
}

// A missing table or a colour outside 0..260 answers with all bits set, the same value MakeMasks
// gives.
std::uint32_t PnGL::DisplayMask(std::int16_t colour) const {
    return m_pMasks && colour >= 0 && colour <= 260 ? m_pMasks[colour] : 0xFFFFFFFFu;
}

void PnGL::SetDisplayMask(std::int16_t colour, std::uint32_t mask) {
    if (!m_pMasks)
        MakeMasks();
    if (colour >= 0 && colour <= 260)
        m_pMasks[colour] = mask;
}

void PnGL::SetGridType(int type) {
    m_nGridType = type;
    gvDisplay.m_nGridType = type;
}
void PnGL::SetGridX(double x) {
    m_gridX = x;
    gvDisplay.m_gridX = x;
}
void PnGL::SetGridY(double y) {
    m_gridY = y;
    gvDisplay.m_gridY = y;
}
void PnGL::SetGridColor(std::uint32_t colour) {
    m_gridColor = colour;
    gvDisplay.m_gridColor = colour;
}
void PnGL::SetGridSnapOnly(short on) {
    m_bGridSnapOnly = on;
    gvDisplay.m_bGridSnapOnly = on;
}
void PnGL::SetArrowFlag(short on) {
    m_bArrowFlag = on;
    gvDisplay.m_bArrowFlag = on;
}

// Draws the gathered text points as one polyline. Fewer than two points, or no device, draw
// nothing, but the list is emptied in every case so that the next text does not join onto this
// one.
void PnGL::DrawTextPoly() {
    if (m_txtPtArr.size() > 1 && m_pDC) {
        std::vector<dvp::DvPoint> pts;
        pts.reserve(m_txtPtArr.size());
        for (const PnDevPoint& p : m_txtPtArr)
            pts.push_back({static_cast<int>(p.x), static_cast<int>(p.y)});
        m_pDC->Polyline(pts.data(), static_cast<int>(pts.size()));
    }
    m_txtPtArr.clear();
}
