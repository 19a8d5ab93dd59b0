#pragma once
#include "PnEntitiesLayer.h"
// The multi-line entity: a path of vertices along which the elements of a
// multi-line style run, each at its own offset. Every vertex keeps the unit
// direction of its segment, the unit miter across which the elements pass
// it, and per element a parameter list: the miter distance of the element,
// then the break distances along the segment (odd places pen down, even
// places pen up). The element lines are the vertex points moved along their
// miters by the miter distances, so a transform that carries the vectors and
// distances along draws the multi-line where it put it.
#include <vector>

#include "pnshape/PnGeArc.h"
#include "pnshape/PnGeLine.h"
#include "pnshape/PnGeVector.h"
#include "pnstore/PnDbEntity.h"

class PnDbMlineStyleTableRecord;
struct PsDbMlineElement;

// One vertex: its point, the direction of the segment from it, its miter
// and one parameter list an element.
struct PNSTORE_EXPORT PsMlineVertex {
    PnGePoint point;
    PnGeVector dir;
    PnGeVector miter;
    std::vector<std::vector<double>> paras;
};

class PNSTORE_EXPORT PnDbMline : public PnDbEntity {
    PN_DECLARE_SERIAL(PnDbMline)
public:
    // Most elements and vertices a record may hold.
    static constexpr int kMaxElements = 1024;
    static constexpr int kMaxVertices = 1 << 20;
    static constexpr int kMaxParas = 1 << 16;

    // No style, no vertices: an empty box.
    PnDbMline() { PnDbMline::SetMBox(); }
    // The lists follow from the points (at least two) and the style; a
    // style without an owner becomes this multi-line's own.
    PnDbMline(const PnDbObject* owner, std::int16_t colour, const PnDbLinetypeTableRecord* ltype,
              double width, double scale, const PnDbLayerTableRecord* layer, char justification,
              double mlScale, short closed, int elementCount, PnArrayTemplate<PnGePoint>* points,
              PnDbMlineStyleTableRecord* style);
    ~PnDbMline() override;
    PnDbMline(const PnDbMline&) = delete;
    PnDbMline& operator=(const PnDbMline&) = delete;

    // Accessors (nothing recomputed).
    char Adjust() const { return m_cAdjust; }
    char SetAdjust(char a);
    double Scale() const { return m_dScale; }
    double SetScale(double s);
    short IsClosed() const { return m_nClosed; }
    short SetIsClosed(short c);
    int NumElement() const { return m_nElements; }
    int NumVertex() const { return static_cast<int>(m_vertices.size()); }
    PnDbMlineStyleTableRecord* MlineStyle() const { return m_pStyle; }
    // The previous style; ownership does not change.
    PnDbMlineStyleTableRecord* SetMlineStyle(PnDbMlineStyleTableRecord* style);
    const std::vector<PsMlineVertex>& VertexArray() const { return m_vertices; }
    std::vector<PsMlineVertex>& VertexArray() { return m_vertices; }
    PnGePoint Vertex(int i) const { return m_vertices[static_cast<std::size_t>(i)].point; }
    PnGeVector GetVertexDir(int i) const { return m_vertices[static_cast<std::size_t>(i)].dir; }
    PnGeVector GetVertexMiter(int i) const { return m_vertices[static_cast<std::size_t>(i)].miter; }
    int GetParaNum(int vertex, int element) const;
    double GetParaValue(int vertex, int element, int k) const;
    std::vector<double>& Paras(int vertex, int element);
    short StLineCap() const { return m_caps[0]; }
    short EdLineCap() const { return m_caps[1]; }
    short StInArcCap() const { return m_caps[2]; }
    short EdInArcCap() const { return m_caps[3]; }
    short StOutArcCap() const { return m_caps[4]; }
    short EdOutArcCap() const { return m_caps[5]; }
    void SetStLineCap(short v) { m_caps[0] = v; }
    void SetEdLineCap(short v) { m_caps[1] = v; }
    void SetStInArcCap(short v) { m_caps[2] = v; }
    void SetEdInArcCap(short v) { m_caps[3] = v; }
    void SetStOutArcCap(short v) { m_caps[4] = v; }
    void SetEdOutArcCap(short v) { m_caps[5] = v; }

    // What the style says (0 and no element without one).
    double GetOffsetAt(int e) const;
    const PsDbMlineElement* ElementAt(int e) const;
    double GetStartAngle() const;
    double GetEndAngle() const;
    short StartLineCap() const;
    short EndLineCap() const;
    short StartInnerArcCap() const;
    short EndInnerArcCap() const;
    short StartOuterArcCap() const;
    short EndOuterArcCap() const;

    // Offsets.
    int GetMinMaxOffset(double& min, double& max) const;
    // The justification shift.
    double Shift() const;
    short GetMultipleProperty(double& startAngle, double& endAngle, double& shift) const;
    // offset(e) + shift, one an element.
    std::vector<double> GetOffset() const;
    short GetOffset(PnArrayTemplate<double>& values) const;

    // Offset geometry in the xy plane.
    static short NormalizeLineEQ(const PnGePoint& p, const PnGePoint& q, double& a, double& b,
                                 double& c);
    static short BisectPoint(const PnGePoint& p, const PnGePoint& q, const PnGePoint& r,
                             double offset, PnGePoint& out);
    static short OffsetPointOfSTART(const PnGePoint& p, const PnGePoint& q, double offset,
                                    double angle, PnGePoint& out);
    static short OffsetPointOfEND(const PnGePoint& p, const PnGePoint& q, double offset,
                                  double angle, PnGePoint& out);
    // Appends the line at that placed offset, recomputed from the points.
    void GetOffsetPointArray(double offset, double startAngle, double endAngle,
                             PnArrayTemplate<PnGePoint>& points) const;
    // The stored line of element e: a point a vertex.
    void ElementLine(int e, PnArrayTemplate<PnGePoint>& points) const;
    PnGePoint GetPointAt(int vertex, int element) const;
    PnGePoint GetPointAt(int vertex, int element, double d) const;
    PnGePoint GetMaxPointAt(int vertex) const { return GetPointAt(vertex, 0); }
    PnGePoint GetMinPointAt(int vertex) const { return GetPointAt(vertex, m_nElements - 1); }
    double PrjDistance(int vertex, int element, const PnGePoint& p) const;
    double Length() const;
    double PickedLength(int element) const;
    double PickedSegLength(int vertex, int element) const;
    void GetMBox(PnGePoint& min, PnGePoint& max) const;

    // Object slots.
    void Serialize(PnArchive& ar) override;
    PnDbObject& SetDataFrom(const PnDbObject* other) override;
    Pelor::ErrorStatus MdbSerialize(PnMdbFiler* filer) override;
    PnDbObject* _Copy() const override;

    // Entity slots.
    void SetMBox() override;
    int RectPick(int mode, PnGePoint& p1, PnGePoint& p2, PnGePoint& p3, int& count,
                 unsigned short** stretch) override;
    short CheckPointOnVtx(const PnGePoint&, double) override { return 0; }
    short Draw(PnGL* gl) override;
    void MoveStretchPointsAt(const PnArrayTemplate<int>&, const PnGeVector&) override {}
    short IsOn(const PnGePoint& p, double tol) override;
    short Osnap(PnGeMatrix m, PnGePoint* pts, int mode, double aperture, double& dist,
                int& kind) override;
    PeEntityType EntType() const override { return static_cast<PeEntityType>(14); }
    short _EntType() const override { return 14; }
    // Moves the whole multi-line, whatever the flags.
    short _Stretch(short which, const PnGeVector& delta, unsigned short* marks) override;
    // Points, directions, miters and distances, and the scale by the root
    // of the determinant.
    PnDbEntity* _Xform(const PnGeMatrix& m) override;
    short Explode(PnObList& out, const PnDbObject* owner) override;
    // Op 2: justification to the vertex records (the style is not in it).
    void UndoDataIO(char op, PnArchive& ar, void* extra) override;
    PnDbSymbolTableRecord* StyleOf(short recordType) const override;
    short ReplaceStyle(short recordType, const PnDbSymbolTableRecord* from,
                       PnDbSymbolTableRecord* to) override;

    // Drawing helpers.
    void GetColors(PnGL* gl, std::vector<std::int16_t>& colours) const;
    void FillMlineArea(PnGL* gl, const std::vector<PnGePoint>& outline, int colour);
    void DrawEleFromPara(PnGL* gl, std::int16_t colour, PnDbLinetypeTableRecord* ltype,
                         double width, double scale, int element,
                         PnArrayTemplate<PnGePoint>& points);
    void DrawElement(PnGL* gl, std::int16_t colour, PnDbLinetypeTableRecord* ltype, double width,
                     double scale, PnArrayTemplate<PnGePoint>& points);

    // Picking and the pieces.
    short IsOn(const PnGePoint& p, double tol, int& element, int& segment, double& distance) const;
    static short IsPtOnTwoPoints(const PnGePoint& p, const PnGePoint& a, const PnGePoint& b,
                                 double tol, double& distance);
    static short IsOnPtArray(const PnArrayTemplate<PnGePoint>& points, const PnGePoint& p,
                             double tol);
    // The points of every element's line, element after element.
    void SpecialPointsOfMent(PnArrayTemplate<PnGePoint>& points) const;
    void EnqMent(PnArrayTemplate<PnGeLine>& lines, PnArrayTemplate<PnGeArc>& arcs) const;
    // The points a point pick took (indices into SpecialPointsOfMent), left
    // by the last RectPick with the point selector.
    const std::vector<int>& PickedPoints() const { return m_picked; }
    short ExplodeMline(PnObList& out, const PnDbObject* owner);

    // Editing.
    void SetVertexPt(PnArrayTemplate<PnGePoint>& points);
    int InsertVertex(int k, const PnGePoint& p);
    void DeleteVertex(int k);
    void SubtractVertex(int k);
    void SubtractVertex(int first, int last);
    short UpdateStartVertex(const std::vector<double>& values);
    short UpdateEndVertex(const std::vector<double>& values);
    short UpdateVertex(const std::vector<double>& values, int k);
    void RemoveFrontVtx(int k, const double* first, const double* last);
    void RemoveRearVtx(int k, const double* first, const double* last);
    void CutOnSameSegment(int e, int i, double a, double b);
    void CutAllOnSameSegment(int i, const double* a, const double* b);
    void WeldOnSameSegment(int e, int i, double a, double b);
    void CutStartParameter(int e, int i, double a);
    void WeldStartParameter(int e, int i, double a);
    void CutEndParameter(int e, int i, double a);
    void WeldEndParameter(int e, int i, double a);
    void CutEndEqualParameter(int e, int i, double a);
    void RemoveAllParaInVertex(int e, int i);
    void RecoverAllParaInVertex(int e, int i);
    static void SetTwoParameter(std::vector<double>& list, double d, double p);
    static void SetPrevParameter(std::vector<double>& list, double d, double limit);
    short IsOnBlank(int i, int e, double d) const;
    short IsOnBlank(int i, const PnGePoint& p) const;
    int FindParameter(int i, const PnGeLine& line, double* out) const;
    void ChangeMlnStyleIntoLocal();

private:
    // The caps as Draw makes them, with the element ends at the path's ends.
    struct Caps {
        std::vector<PnGeLine> lines;
        std::vector<PnGeArc> arcs;
    };
    void ElementEnds(std::vector<PnGePoint>& starts, std::vector<PnGePoint>& ends) const;
    Caps MakeCaps(const std::vector<PnGePoint>& starts, const std::vector<PnGePoint>& ends) const;
    // The half circle on a and b that bulges along out (backwards at the
    // start, forwards at the end).
    static PnGeArc HalfCircle(const PnGePoint& a, const PnGePoint& b, const PnGeVector& out);
    // The runs of an open element as its breaks leave them.
    void Runs(int element, const PnArrayTemplate<PnGePoint>& points,
              std::vector<std::vector<PnGePoint>>& runs) const;
    void Build(PnArrayTemplate<PnGePoint>& points, bool keepBreaks);
    void FreeStyle();
    void WriteGeometry(PnArchive& ar, bool withZ) const override;
    void ReadGeometry(PnArchive& ar, bool withZ) override;
    void WriteBody(PnArchive& ar, bool withZ) const;
    void ReadBody(PnArchive& ar, bool withZ, bool withCaps);
    void ExplodeLine(PnObList& out, const PnDbObject* owner, const PnGePoint& a, const PnGePoint& b,
                     std::int16_t colour, PnDbLinetypeTableRecord* ltype, double ltScale) const;

    PnDbMlineStyleTableRecord* m_pStyle = nullptr;
    char m_cAdjust = 0;
    double m_dScale = 1.0;
    short m_nClosed = 0;
    int m_nElements = 0;
    std::vector<PsMlineVertex> m_vertices;
    // Start line, end line, start inner, end inner, start outer, end outer.
    short m_caps[6] = {1, 1, 1, 1, 1, 1};
    std::vector<int> m_picked;
};
