/*
 * Builds small definitions in memory and keeps definition and instance linked from both ends. A
 * PlacedSymbol registers with its definition when constructed, copied or restyled and takes itself
 * off when destroyed, so tests can count instances and watch them being detached. Line makes heap
 * entities, Def hands them to a new definition, and Around nests one definition in another.
 */
#pragma once
// What the symbol definition tests share: a stand-in for the symbol
// instance (it places a definition moved by an offset and answers the
// definition through the entity's style interface, as instances do), and
// builders of lines, squares and nested definitions.
#include <string>
#include <vector>

#include "PnDimSamples.h"
#include "pnshape/PnGeMatrix.h"
#include "pnstore/PnDbLine.h"
#include "pnstore/PnDbObjList.h"
#include "pnstore/PnDbSymDef.h"

namespace pntest {

class PlacedSymbol : public PnDbEntity {
public:
    explicit PlacedSymbol(PnDbSymDefTableRecord* def, const PnGeVector& at = PnGeVector())
        : m_def(def), m_at(at) {
        if (m_def)
            m_def->AddSymEnt(this);
        SetMBox();
    }
    ~PlacedSymbol() override {
        if (m_def)
            m_def->SubtractSymEnt(this);
    }
    PlacedSymbol(const PlacedSymbol&) = delete;
    PlacedSymbol& operator=(const PlacedSymbol&) = delete;

    PnDbSymDefTableRecord* Def() const { return m_def; }
    // The definitions answer 10 as their record type too, so one number serves as entity kind and
    // as the style type asked for below.
    PeEntityType EntType() const override { return static_cast<PeEntityType>(10); }
    short _EntType() const override { return 10; }
    PnDbSymbolTableRecord* StyleOf(short type) const override {
        return type == 10 ? m_def : nullptr;
    }
    // Moves the registration from the old definition to the new one. After construction m_def
    // changes only here, so a definition being deleted detaches its instances through this call
    // with a null `to`; the destructor then has nothing to unregister.
    short ReplaceStyle(short type, const PnDbSymbolTableRecord* from,
                       PnDbSymbolTableRecord* to) override {
        if (type != 10 || m_def != from)
            return 0;
        if (m_def)
            m_def->SubtractSymEnt(this);
        m_def = dynamic_cast<PnDbSymDefTableRecord*>(to);
        if (m_def)
            m_def->AddSymEnt(this);
        SetMBox();
        return 1;
    }
    PnDbObject* _Copy() const override { return new PlacedSymbol(m_def, m_at); }
    // Appends moved copies and leaves the definition's own entities alone. Answers 0 without a
    // definition, but 1 for one that has no entities.
    short Explode(PnObList& out, const PnDbObject* owner) override {
        if (!m_def)
            return 0;
        const PnGeMatrix m = PnGeMatrix::Translation(m_at);
        for (POSITION p = m_def->EntListPtr()->GetHeadPosition(); p;) {
            PnDbEntity* piece =
                static_cast<PnDbEntity*>(m_def->EntListPtr()->GetNext(p))->_XformCopy(m);
            piece->SetOwner(owner);
            out.AddTail(piece);
        }
        return 1;
    }
    void SetMBox() override {
        if (!m_def)
            return;
        PnGePoint lo;
        PnGePoint hi;
        m_def->GetMBox(lo, hi);
        // An inverted box is skipped and the former box stays. A definition spanning (0, 0) to (4,
        // 0) placed at (1, 1) gets (1, 1) to (5, 1).
        if (lo.x <= hi.x)
            SetBox(lo + m_at, hi + m_at);
    }

private:
    PnDbSymDefTableRecord* m_def;
    PnGeVector m_at;
};

inline PnDbLine* Line(double x1, double y1, double x2, double y2) {
    return new PnDbLine(nullptr, 1, nullptr, 0.0, 1.0, nullptr, PnGePoint(x1, y1, 0.0),
                        PnGePoint(x2, y2, 0.0));
}

// Owns nothing: the definition made from it takes the entities.
struct Entities {
    PnObList list;
    Entities() = default;
    Entities(std::initializer_list<PnDbEntity*> all) {
        for (PnDbEntity* e : all)
            list.AddTail(e);
    }
    // Forgets the pointers without deleting the entities, which belong to the definition by now.
    ~Entities() { list.RemoveAll(); }
    Entities(const Entities&) = delete;
    Entities& operator=(const Entities&) = delete;
};

// Entities are given in drawing coordinates; the record stores them relative to `origin`.
inline PnDbSymDefTableRecord* Def(PnDbSymDefTable* table, const std::string& name,
                                  std::initializer_list<PnDbEntity*> all,
                                  const PnGePoint& origin = PnGePoint()) {
    Entities e(all);
    return new PnDbSymDefTableRecord(table, name, origin, std::string(), &e.list);
}

// A definition "name" that places `inner` (and a line of its own).
inline PnDbSymDefTableRecord* Around(PnDbSymDefTable* table, const std::string& name,
                                     PnDbSymDefTableRecord* inner) {
    return Def(table, name, {Line(0, 0, 1, 0), new PlacedSymbol(inner, PnGeVector(1, 1, 0))});
}

// A dimension of the model drawing its own arrow at one end (0 or 1) with
// the definition, its data copied from the style record.
inline SampleDim* ArrowDimension(PnDbModel& model, const PnDbDimStyleTableRecord* style, int end,
                                 PnDbSymDefTableRecord* def) {
    // Works on a copy, so the style record keeps its own arrows. End 0 sets type1 and symbol1, any
    // other value type2 and symbol2.
    auto* data = new PsDimStyleRecordData(*const_cast<PnDbDimStyleTableRecord*>(style)->GetData(0));
    (end ? data->data.Arrow.type2 : data->data.Arrow.type1) = kUserArrow;
    (end ? data->data.Arrow.symbol2 : data->data.Arrow.symbol1) = def;
    auto* dim = new SampleDim;
    dim->SetStyle(data);
    dim->SetOwnStyle(1);
    model.AddEntity(dim);
    return dim;
}

// Each item must be a symbol table record, as the cast is unchecked.
inline std::vector<std::string> Names(const PnObList* records) {
    std::vector<std::string> names;
    for (POSITION p = records->GetHeadPosition(); p;)
        names.push_back(static_cast<PnDbSymbolTableRecord*>(records->GetNext(p))->Name());
    return names;
}

inline std::vector<std::string> Names(const PnDbSymDefTable::OrderList* records) {
    std::vector<std::string> names;
    for (POSITION p = records->GetHeadPosition(); p;)
        names.push_back(records->GetNext(p)->Name());
    return names;
}

} // namespace pntest
