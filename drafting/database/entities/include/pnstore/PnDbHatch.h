#pragma once
#include "PnEntitiesLayer.h"
// The hatch entity: a closed area (an outer loop with islands) filled with
// the lines of a hatch pattern, solid, or with a two-colour gradient. The
// loops, pattern, angle and scale are the hatch data it owns; on the screen
// and the plotter a hatch whose lines would lie closer than a pixel is
// filled instead.
#include <cstdint>
#include <vector>

#include "pnshape/PnGeLine.h"
#include "pnshape/PnGePoint.h"
#include "pnstore/PnDbEntity.h"
#include "pnstore/PnHatch.h"

class PnDbHatchPatternTableRecord;
class PnGeEntity;

class PNSTORE_EXPORT PnDbHatch : public PnDbEntity {
    PN_DECLARE_SERIAL(PnDbHatch)
public:
    // Gradient option bits: how the colour runs across the lines.
    static constexpr long kGradFirstToSecond = 0x10000;
    static constexpr long kGradSecondToFirst = 0x20000;
    static constexpr long kGradFirstAtEnds = 0x40000;
    static constexpr long kGradSecondAtEnds = 0x80000;
    // Below this pattern scale a hatch explodes into filled triangles.
    static constexpr double kSolidScale = 0.1;

    PnDbHatch() = default;
    // Takes the hatch data as its own.
    PnDbHatch(const PnDbObject* owner, std::int16_t colour, const PnDbLinetypeTableRecord* ltype,
              double width, double scale, const PnDbLayerTableRecord* layer, HATCH* hatch);
    ~PnDbHatch() override;

    void Serialize(PnArchive& ar) override;
    PnDbObject& SetDataFrom(const PnDbObject* other) override;
    Pelor::ErrorStatus MdbSerialize(PnMdbFiler* filer) override;
    PnDbObject* _Copy() const override;
    void SetMBox() override;
    int RectPick(int mode, PnGePoint& p1, PnGePoint& p2, PnGePoint& p3, int& count,
                 unsigned short** stretch) override;
    short CheckPointOnVtx(const PnGePoint&, double) override { return 0; }
    short Draw(PnGL* gl) override;
    void MoveStretchPointsAt(const PnArrayTemplate<int>&, const PnGeVector&) override {}
    short IsOn(const PnGePoint& p, double tol) override;
    short Osnap(PnGeMatrix, PnGePoint*, int, double, double&, int&) override { return 0; }
    PeEntityType EntType() const override { return static_cast<PeEntityType>(8); }
    short _EntType() const override { return 8; }
    short _Stretch(short which, const PnGeVector& delta, unsigned short* marks) override;
    PnDbEntity* _Xform(const PnGeMatrix& m) override;
    short Explode(PnObList& out, const PnDbObject* owner) override;
    void UndoDataIO(char op, PnArchive& ar, void* extra) override;
    void EnqGeoEntities(PnPtrList& out) override;
    PnDbSymbolTableRecord* StyleOf(short recordType) const override;
    short ReplaceStyle(short recordType, const PnDbSymbolTableRecord* from,
                       PnDbSymbolTableRecord* to) override;

    HATCH* Hatch() const { return m_pHatch; }
    double Scale() const { return m_pHatch ? m_pHatch->scale : 0.0; }
    void SetScale(double s);
    double Angle() const { return m_pHatch ? m_pHatch->angle : 0.0; }
    void SetAngle(double a);
    PnDbHatchPatternTableRecord* Pattern() const { return m_pHatch ? m_pHatch->pattern : nullptr; }
    void SetPattern(const PnDbHatchPatternTableRecord* record, short journal);
    void GetHatchInfo(PnDbHatchPatternTableRecord*& record, double& scale, double& angle) const;
    void SetHatchInfo(const PnDbHatchPatternTableRecord* record, double scale, double angle);
    short Gradient() const { return m_nGradient; }
    void SetGradient(short g) { m_nGradient = g; }
    long GradientOption() const { return m_nGradientOption; }
    void SetGradientOption(long o) { m_nGradientOption = o; }
    int GradientFirstColor() const { return m_nGradColor1; }
    void SetGradientFirstColor(int c) { m_nGradColor1 = c; }
    int GradientSecondColor() const { return m_nGradColor2; }
    void SetGradientSecondColor(int c) { m_nGradColor2 = c; }

    // Solid fills of the loops: through the surface's matrix fill, and with
    // the device set up by the hatch. 0 when outside the clip rectangle.
    short FillArea(PnGL* gl);
    short FillHatch(PnGL* gl);

    // The RGB colour (R + 256 G + 65536 B) of step i of lines lines for
    // the option and the two colours' RGB values.
    static std::uint32_t GradientColor(long option, std::uint32_t first, std::uint32_t second,
                                       int i, int lines);

private:
    // The hatch lines for an explosion or a geometry list, each line's
    // geometry handed to put (line pieces and points, owned by put).
    template <class Put> bool EachPiece(Put put);
    // The scaled dashes of every pattern line, as many as the pattern has.
    static std::vector<std::vector<double>> DashTable(const PnDbHatchPatternTableRecord* pattern,
                                                      double factor);
    // Gradient, option and both colours (i16, three i32) in every record.
    void GradientForm(PnArchive& ar);
    // Hatch data to fill and the box not outside the clip rectangle.
    bool Fillable(const PnGL* gl) const;
    // The gradient lines drawn one colour a line.
    void DrawGradientLines(PnGL* gl, HATCH_DRAW_DATA* data, short colour);

    HATCH* m_pHatch = nullptr;
    std::int16_t m_nGradient = 0;
    long m_nGradientOption = kGradFirstToSecond;
    int m_nGradColor2 = 10;
    int m_nGradColor1 = 0;
};

// The dash splitting of one hatch line: heap PnGeLine pieces and
// PnGePosition points appended to out (the caller owns them).
PNSTORE_EXPORT void GfSplitHatchLine(const PnGeLine& line, const double* dashes, int count,
                                     double offset, PnPtrList& out);
