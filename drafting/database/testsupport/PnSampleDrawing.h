#pragma once
// A drawing of every kind of content the model holds, for the model file
// tests, the fuzz target's seeds and the exports.
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "PnSampleFrame.h"
#include "PnTestModel.h"
#include "pnstore/PnDbArc.h"
#include "pnstore/PnDbDictionary.h"
#include "pnstore/PnDbEllipse.h"
#include "pnstore/PnDbLayerTable.h"
#include "pnstore/PnDbLine.h"
#include "pnstore/PnDbLinetypeTable.h"
#include "pnstore/PnDbModel.h"
#include "pnstore/PnDbPart.h"
#include "pnstore/PnDbPosition.h"
#include "pnstore/PnDbSystem.h"
#include "pnstore/PnUndo.h"

namespace pntest {

inline PnGePoint P(double x, double y, double z = 0.0) {
    return PnGePoint(x, y, z);
}

inline std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// A drawing in its own model, made current while it lives.
class Drawing {
public:
    Drawing() : m_saved(gpDbSystem->CurModel()), m_savedMessage(gpMessage) {
        gpDbSystem->SetHandleEntry(1);
        gpDbSystem->SetCurModel(&model);
        gpMessage = &messages;
    }
    ~Drawing() {
        gpMessage = m_savedMessage;
        gpDbSystem->SetCurModel(m_saved);
    }
    Drawing(const Drawing&) = delete;
    Drawing& operator=(const Drawing&) = delete;

    PnDbModel model;
    pntest::Messages messages;

private:
    PnDbModel* m_saved;
    PnMessage* m_savedMessage;
};

inline PnDbLayerTableRecord* Layer(PnDbModel& m, const char* name) {
    return static_cast<PnDbLayerTableRecord*>(m.LayerTable()->GetAt(name));
}

// Every kind of content a drawing holds: header values, fonts, an extra
// layer and line type, a dictionary, user data tables, entities of each
// built kind, a shared part placed twice (holding a part of its own) and
// an unshared part; with an undo history behind it.
inline void Fill(PnDbModel& m, bool threeD) {
    m.InitModel(1, 1);
    m.Set3DFlag(threeD ? 1 : 0);
    m.SetDrawScale(2.5);
    m.SetUnit(1);
    m.SetOrigin(P(1, 2, threeD ? 3 : 0));
    m.SetOwner("Owner");
    m.SetProject("Projekt ä");
    m.SetDescription("A drawing of every kind");
    m.SetColor(3);
    m.SetWidth(0.25);
    m.SetScale(2.0);
    m.SetLtScale(0.5);
    m.SetLimits(P(-10, -10), P(420, 297));
    m.SetHostValues(7, 0.125);
    m.GetNextOleEntId();
    std::vector<std::string> fonts(PnDbModel::kFontSlots);
    fonts[0] = "fastV.vf";
    fonts[30] = "KORgothic.vf";
    m.SetFontTable(&fonts);
    auto* walls = new PnDbLayerTableRecord(nullptr, "Walls", 5);
    m.LayerTable()->Add(walls);
    auto* dashes = new PnArrayTemplate<double>;
    dashes->Add(5.0);
    dashes->Add(-2.5);
    auto* dashed = new PnDbLinetypeTableRecord(nullptr, "DASHED2", dashes, 'A', "__ __");
    m.LineTypeTable()->Add(dashed);
    auto* dict = new PnDbDictionary(nullptr, "NOTES");
    dict->Add("walls", walls);
    m.AddDictionary(dict);
    PnDbLayerTableRecord* zero = Layer(m, "0");
    PnDbPartData* top = m.TopPart()->PartData();
    m.AddEntity(new PnDbLine(nullptr, 1, nullptr, 0, 1, zero, P(0, 0), P(100, 50)));
    m.AddEntity(new PnDbLine(nullptr, 2, dashed, 0.5, 2, walls, P(0, 10), P(80, 10)));
    m.AddEntity(new PnDbArc(nullptr, 3, nullptr, 0, 1, walls, kPeArc, P(20, 20), 7, 10, 200));
    m.AddEntity(new PnDbEllipse(nullptr, 4, nullptr, 0, 1, zero, P(50, 40), 12, 5, 30, 0, 360));
    m.AddEntity(new PnDbPosition(nullptr, 5, nullptr, 0, 1, zero, P(3, 4), 0));
    // A shared door placed twice, its knob inside it.
    auto* door = new PnDbPart(nullptr, "door", PnGeMatrix::Translation(PnGeVector(10, 0, 0)));
    m.AddEntity(door);
    door->DeclareShare();
    door->PartData()->AddEntity(new PnDbLine(nullptr, 6, nullptr, 0, 1, zero, P(0, 0), P(0, 20)));
    auto* knob = new PnDbPart(nullptr, "knob");
    door->PartData()->AddEntity(knob);
    knob->PartData()->AddEntity(
        new PnDbArc(nullptr, 7, nullptr, 0, 1, zero, kPeCircle, P(1, 10), 0.5, 0, 360));
    auto* door2 = new PnDbPart(nullptr, door->PartData(), PnGeMatrix::Rotation(90, P(0, 0)));
    m.AddEntity(door2);
    auto* plain = new PnDbPart(nullptr, "plain");
    m.AddEntity(plain);
    plain->PartData()->AddEntity(new PnDbLine(nullptr, 8, nullptr, 0, 1, walls, P(5, 5), P(6, 6)));
    plain->PartData()->AddEntity(pntest::SampleFrame(zero, P(0, 0), 15.0));
    // An undo history: edits journalled before the save.
    m.Undo()->StartUndoWrite();
    m.SubFreeEntity(static_cast<PnDbEntity*>(top->EntList(0)->GetHead()));
    m.Undo()->EndUndoWrite();
    m.Undo()->StartUndoWrite();
    m.AddEntity(new PnDbPosition(nullptr, 9, nullptr, 0, 1, zero, P(8, 9), 2));
    m.Undo()->EndUndoWrite();
    m.SetMBoxAll();
}

} // namespace pntest
