#pragma once
// Blocks of geometry used many times: the symbol (type code 10) owns a list
// of 2D member entities with a name and an origin; a symbol instance
// (VcGroup2D, type code 9 from the readers) places a symbol by a 2D matrix.
// An instance draws, picks and writes moved copies of the members and never
// moves the members themselves, so one symbol may be placed by many
// instances and drawn by several threads at once. Instances share their
// symbol: the last one to go deletes it (unless its m_Loop is negative: then
// the symbol is someone else's). Members of colour 102 take the colour of
// the instance (or of the symbol, drawn on its own).
#include <atomic>
#include <vector>

#include "corvane/VcEntity.h"
#include "corvane/VcList.h"
#include "corvane/VcString.h"
#include "flatwork/flatwork_export.h"

// The member colour "by block".
inline constexpr uint32_t VD_COLOR_BY_BLOCK = 102;

class VcGroup2D;

class FLATWORK_EXPORT VcSymbol : public Vc2DEntity {
public:
    VcSymbol();
    // Takes over the list's entities as its members, in order.
    explicit VcSymbol(VcList* entities);
    // Copies of the other symbol's members and its attributes (not its name
    // or origin).
    explicit VcSymbol(VcSymbol* other);
    ~VcSymbol() override;

    VcList* GetList() { return &m_List; }
    short ExistLoop() const { return m_Loop; }
    void GetOrg(VcPoint2D* origin) const { *origin = m_Org; }
    VcString GetName() const { return m_Name; }
    void SetName(VcString name) { m_Name = name; }
    void AddEntity(Vc2DEntity* member);
    // The centre of the union of the list's entities' boxes; the union
    // becomes this symbol's box.
    void GetCenter(VcList* entities, VcPoint2D* centre);
    // 1 when p lies inside the chain of the list's entities, walked in list
    // order (the chain is not closed).
    short LoopContain2(VcList* entities, VcPoint2D p);

    // The union of the members' boxes; no members leave the box as it is.
    short SetMBox() override;
    // Every member, as long as the view's draw thread is not told to abort;
    // nothing for a loop symbol (m_Loop not 0). 1.
    short Draw(VcGL* gl) override;
    // The member nearest the picked point (by its point test at a tolerance
    // of 10 model units) picks; 1 when none.
    short Pick(VcGL* gl, short mode, VcPoint2D* device, VcPoint3D* out) override;
    // Point test: found when a member is found (the nearest lowers *best);
    // for a loop symbol found when a lies strictly inside the box and inside
    // the chain of its members. Window: found when every member is; crossing
    // and fence: when any member is.
    short HitTest(short flags, double tol, VcPoint2D* a, VcPoint2D* b, VcPoint2D* c,
                  double* best) override;
    short GetProperty(VcGL* gl, VcString* text) override;
    // The members' records; 0.
    uint32_t ExportToIges(FILE* dir, FILE* param, uint32_t& dirSeq, uint32_t& paramSeq,
                          const char* status, uint32_t reserved) override;
    // Every member (one that cannot follow the matrix is replaced by its
    // moved copy); 0, 1 for a matrix that is not finite.
    short Move(double (*m)[3]) override;
    // A new symbol of the members' moved copies (no name, no origin).
    Vc2DEntity* Copy(double (*m)[3]) override;

    // Draws the members placed by m (where they are when null), members of
    // colour 102 in colour; stops when the view's draw thread is told to
    // abort. The members are not changed.
    void DrawMembers(VcGL* gl, const double (*m)[3], uint32_t colour) const;

    short m_Loop = 0;
    VcPoint2D m_Org;
    VcString m_Name;
    VcList m_List;

    // Field by field; the copy keeps the identifier.
    // A copy of every member, the name, the origin and m_Loop.
    VcSymbol(const VcSymbol& other);
    VcSymbol& operator=(const VcSymbol& other);

private:
    friend class VcGroup2D;
    std::atomic<int> m_Shares{0}; // instances placing this symbol
};

class FLATWORK_EXPORT VcGroup2D : public Vc2DEntity {
public:
    VcGroup2D();
    explicit VcGroup2D(int type);
    // The placement: turn by a degrees with scales sx, sy, then move to p.
    VcGroup2D(int type, VcString name, VcSymbol* symbol, VcPoint2D p, double a, double sx,
              double sy);
    VcGroup2D(int type, VcString name, VcSymbol* symbol, double m[3][3]);
    ~VcGroup2D() override;

    VcString GetName() const { return m_Name; }
    void SetName(VcString name) { m_Name = name; }
    VcSymbol* GetSymbol() const { return m_pSymbol; }
    void GetMatrix(double m[3][3]) const;
    // Rows 0 and 1; the box is not recomputed.
    void SetMatrix(double m[3][3]);
    // Whether the placement can be undone: finite, with columns that are not
    // parallel (within a sine of 1e-7). An instance whose matrix cannot is
    // refused: it draws, picks, writes and hits nothing and has no box.
    bool IsPlaced() const;

    // The symbol's box corners through the matrix.
    short SetMBox() override;
    // 1.
    short Draw(VcGL* gl) override;
    short Pick(VcGL* gl, short mode, VcPoint2D* device, VcPoint3D* out) override;
    // The symbol's test at the points taken back into symbol coordinates
    // (the tolerance as it is).
    short HitTest(short flags, double tol, VcPoint2D* a, VcPoint2D* b, VcPoint2D* c,
                  double* best) override;
    // An empty name becomes "Undefined" first.
    short GetProperty(VcGL* gl, VcString* text) override;
    uint32_t ExportToIges(FILE* dir, FILE* param, uint32_t& dirSeq, uint32_t& paramSeq,
                          const char* status, uint32_t reserved) override;
    // The matrix becomes m times the matrix; the symbol is not touched. 1 for
    // a matrix that is not finite.
    short Move(double (*m)[3]) override;
    // An instance of type 9 placing the same symbol, moved.
    Vc2DEntity* Copy(double (*m)[3]) override;

    VcSymbol* m_pSymbol = nullptr;
    VcString m_Name;
    double m_Matrix[2][3] = {{1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}};

    // Field by field; the copy keeps the identifier.
    // The copy places the same symbol.
    VcGroup2D(const VcGroup2D& other);
    VcGroup2D& operator=(const VcGroup2D& other);

private:
    void Take(VcSymbol* symbol);
    void Release();
    // The members placed by the matrix, owned by the caller.
    std::vector<Vc2DEntity*> Placed() const;
};
