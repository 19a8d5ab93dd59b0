#pragma once
#include "PnDimensionsLayer.h"
// Coordinate tables: the XY table (kind 213) marks an origin and keeps the
// NC entries (kind 212) that label points with their coordinates relative
// to it, numbers their labels, and lays out or makes the table of label,
// X and Y rows. Also the rubber bands of a linear dimension and of a text
// frame while the user places them.
#include <cstdint>
#include <string>

#include "pnshape/PnGeArc.h"
#include "pnshape/PnGeLine.h"
#include "pnshape/PnGeMatrix.h"
#include "pnstore/PnDbDimension.h"
#include "pnstore/PnDimRecords.h"

class PnDbXYTableDim;

// Two axes of 3 size from the origin, each with an open arrowhead; no arcs.
PNSTORE_EXPORT short GfEnqDimOrg(PnGePoint origin, double charWidth, double size, int* lineCount,
                                 PnGeLine* lines, PnPtrList& list, short& symbolFlag1,
                                 short& symbolFlag2, PnGeMatrix& m1, PnGeMatrix& m2);
// The leader from point to the box corner that faces it, then the box.
PNSTORE_EXPORT short GfEnqNCLineBoxDim(PnGePoint point, PnGePoint anchor, const PnGePoint* box,
                                       int* lineCount, PnGeLine* lines);
// The coordinates of point from origin printed with the current style's
// scale and measured with its fonts. Texts of any length.
PNSTORE_EXPORT void GfXYvalue(int decimals, PnGePoint origin, PnGePoint point, double charWidth,
                              double height, std::string& xText, std::string& yText, double* xWidth,
                              double* yWidth, short option);
// The linear or chain dimension being created (gpDimVar's kind, direction
// and text, gp's two measured points) with its text frame; may move the
// cursor onto the dimension line's allowed place. At most 14 lines.
PNSTORE_EXPORT short GfEnqRubLinear(short kind, PnGePoint* cursor, int* lineCount, int* arcCount,
                                    PnGeLine* lines, PnGeArc* arcs, PnPtrList& list,
                                    short& symbolFlag1, short& symbolFlag2, PnGeMatrix& m1,
                                    PnGeMatrix& m2, short horizontal);
// The frame of the current style's bound type around the current text box,
// taken relative to *p. At most four lines and four arcs.
PNSTORE_EXPORT void GfEnqRubBound(PnGePoint* p, int* lineCount, int* arcCount, PnGeLine* lines,
                                  PnGeArc* arcs);
// The frame of a bound type around the corners c0 to c3 (lower-left,
// lower-right, upper-right, upper-left): 1 underline, 2 rectangle, 3 slot,
// 4 circle, 5 rounded rectangle, others none. At most four lines and four
// arcs.
PNSTORE_EXPORT void GfEnqBoundFrame(short boundType, const PnGePoint* box, int* lineCount,
                                    int* arcCount, PnGeLine* lines, PnGeArc* arcs);

// An entry's coordinate texts, label box and box renewed; nothing for an
// entry without a table.
PNSTORE_EXPORT void GfUpdateOfXYTable(PnDbDimension* dim);
// The table's origin text laid out at its origin again.
PNSTORE_EXPORT void GfUpdateOfOrgDent(PnDbDimension* dim);

// One NC entry: a label joined to its point by a leader, with the point's
// coordinates from its table's origin as texts for the table.
class PNSTORE_EXPORT PnDbNcDim : public PnDbDimension {
    PN_DECLARE_SERIAL(PnDbNcDim)
public:
    PnDbNcDim();
    // The record and the table are taken as they are; the entry does not
    // join the table's list. Its values never carry separators or units:
    // commas and showUnit are cleared.
    PnDbNcDim(const PnDbObject* owner, short colour, const PnDbLinetypeTableRecord* ltype,
              double width, double scale, const PnDbLayerTableRecord* layer, PsDimText* text,
              const PsDimStyleRecordData* data, const PnDbDimStyleTableRecord* record, short commas,
              short showUnit, short horizontal, short rightSide, short innerSide, _D_NC* nc,
              PnDbXYTableDim* table);
    PnDbNcDim(const PnDbObject* owner, short colour, const PnDbLinetypeTableRecord* ltype,
              double width, double scale, const PnDbLayerTableRecord* layer, PsDimText* text,
              PnDbDimStyleTableRecord* record, PsDimStyleRecordData* data, short commas,
              short showUnit, short horizontal, short rightSide, short innerSide, _D_NC* nc,
              PnDbXYTableDim* table);
    // Leaves its table first (the entries behind it are renumbered).
    ~PnDbNcDim() override;
    PnDbNcDim(const PnDbNcDim&) = delete;
    PnDbNcDim& operator=(const PnDbNcDim&) = delete;

    PNDIM_KIND_MEMBERS(212)
    // Its _Copy joins the table copied last; null when there is none.
    // The copy's part of _Copy: null when no table copy is current.
    PnDbNcDim* SetDataFrom(const PnDbNcDim* other);
    // Moves the point when bit 1 of the mask is set; 0 otherwise.
    short _Stretch(short mask, const PnGeVector& v, unsigned short* marks) override;
    short Explode(PnObList& out, const PnDbObject* owner) override;
    // The label's anchor: point + offset.
    PnGePoint DimCursorPoint() override;
    void MoveTextLine(PnGePoint point, int mode, short& constrain) override;
    void MoveTextLineMotion(PnGePoint point, short constrain) override;
    void UpdateWithDrawScale(double scale) override;

    _D_NC* Nc() const { return m_pNc; }
    PnDbXYTableDim* Origin() const { return m_pTable; }
    // A copy of nc with strings of its own.
    void SetNc(const _D_NC& nc);
    void SetOrigin(const PnDbXYTableDim* table) { m_pTable = const_cast<PnDbXYTableDim*>(table); }
    // The label: the main string of the text record.
    std::string Label() const;
    void SetLabel(const std::string& label);

    void WriteOwn(PnArchive& ar, bool withZ) const;
    void ReadOwn(PnArchive& ar, bool withZ);

private:
    short Enquire(int* lineCount, PnGeLine* lines, short mode) const;
    // Into the list of the table a record names.
    void JoinTable(class PnDbStubManager* stubs, std::int32_t handle);

    _D_NC* m_pNc = nullptr;
    PnDbXYTableDim* m_pTable = nullptr;
};

// The origin of a set of NC entries and the keeper of their table.
class PNSTORE_EXPORT PnDbXYTableDim : public PnDbDimension {
    PN_DECLARE_SERIAL(PnDbXYTableDim)
public:
    // Rows the outline lays out at most.
    static constexpr int kMaxOutlineRows = 98;

    PnDbXYTableDim();
    // The origin record and the list are taken as they are; commas and
    // showUnit are cleared as for the entries.
    PnDbXYTableDim(const PnDbObject* owner, short colour, const PnDbLinetypeTableRecord* ltype,
                   double width, double scale, const PnDbLayerTableRecord* layer, PsDimText* text,
                   const PsDimStyleRecordData* data, const PnDbDimStyleTableRecord* record,
                   short commas, short showUnit, short horizontal, short rightSide, short innerSide,
                   _D_ORIGIN* origin, PnObList* entries);
    PnDbXYTableDim(const PnDbObject* owner, short colour, const PnDbLinetypeTableRecord* ltype,
                   double width, double scale, const PnDbLayerTableRecord* layer, PsDimText* text,
                   PnDbDimStyleTableRecord* record, PsDimStyleRecordData* data, short commas,
                   short showUnit, short horizontal, short rightSide, short innerSide,
                   _D_ORIGIN* origin, PnObList* entries);
    // Detaches the entries (they are not its own).
    ~PnDbXYTableDim() override;
    PnDbXYTableDim(const PnDbXYTableDim&) = delete;
    PnDbXYTableDim& operator=(const PnDbXYTableDim&) = delete;

    PNDIM_KIND_MEMBERS(213)
    // Its SetDataFrom copies the origin record, not the entries (their
    // copies join); its _Copy is also the table that copies of its entries
    // join.
    short _Stretch(short mask, const PnGeVector& v, unsigned short* marks) override;
    short Explode(PnObList& out, const PnDbObject* owner) override;
    void UpdateWithDrawScale(double scale) override;

    _D_ORIGIN* Origin() const { return m_pOrigin; }
    PnObList* NcList() const { return m_pList; }
    void SetOrg(const _D_ORIGIN* origin);
    void SetOrg(const _D_ORIGIN& origin);
    void SetNcList(const PnObList* list);
    void SetNcList(const PnObList& list);
    // Erases the entries and frees them from the model.
    void FreeNcDentList();
    // The widest label box, and the widest X or Y text.
    void MaxCoordWidth(double& labelWidth, double& coordWidth) const;
    // Into the list before an entry of the same label (it and those after
    // it renumbered), else at the end; 0 when it is there already.
    short PutNCDent(PnDbNcDim* entry);
    // Out of the list, those after it renumbered; 0 when it is not there.
    short SubtractNCDent(PnDbNcDim* entry);
    // The outline of the table at the corner (at most 98 row lines); room
    // for min(rows, 98) + 5 lines from *count on.
    void EnqNCTable(PnGePoint corner, int* count, PnGeLine* lines) const;
    // Lines and texts of the table in the current part; 0 for no entries.
    short MakeNCTable(const PnGePoint& corner);

    void WriteOwn(PnArchive& ar, bool withZ, bool undo) const;
    void ReadOwn(PnArchive& ar, bool withZ, bool undo);

private:
    short Enquire(int* lineCount, PnGeLine* lines, PnPtrList& others, short mode, short& shown1,
                  short& shown2, PnGeMatrix& m1, PnGeMatrix& m2) const;
    void Detach();
    // The handles of the record: written in list order, resolved on
    // reading to unattached entries.
    void WriteHandles(PnArchive& ar) const;
    void ReadHandles(PnArchive& ar, class PnDbStubManager* stubs);

    _D_ORIGIN* m_pOrigin = nullptr;
    PnObList* m_pList = nullptr;
};
