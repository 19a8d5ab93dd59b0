// The database system without the model: the models and symbol libraries it
// keeps, found by file name, their current attributes and their deletion,
// all through what the model answers; here a stand-in, and with none the
// system keeps no model.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "pnstore/PnDbDictionary.h"
#include "pnstore/PnDbSystem.h"
#include "pnstore/PnDbSystemModelLink.h"

namespace {

// Keeps its models in a map and answers the system's questions from there. It installs itself as
// the process-wide link when constructed and puts the previous link back when destroyed, so it has
// to be alive whenever the system needs a model's data, and the system it refers to must be
// constructed first.
class StandInModels final : public PnDbSystemModelLink {
public:
    explicit StandInModels(const PnDbSystem& system)
        : m_system(system), m_saved(GfSetSystemModelLink(this)) {}
    ~StandInModels() { GfSetSystemModelLink(m_saved); }
    // A copy would restore the saved link a second time, from its own destructor.
    StandInModels(const StandInModels&) = delete;
    StandInModels& operator=(const StandInModels&) = delete;

    // A model of the file name; the system holds it as an opaque handle.
    PnDbModel* Make(const std::string& name) {
        auto m = std::make_unique<Model>();
        m->name = name;
        // The address serves only as a key and is never followed as a PnDbModel. It stays valid
        // when the owning pointer moves into the map.
        auto* key = reinterpret_cast<PnDbModel*>(m.get());
        models[key] = std::move(m);
        return key;
    }

    // at() throws for an unknown key, so a system that asks about a deleted model fails the test.
    PnDbObject* AsObject(PnDbModel* m) override { return &models.at(m)->object; }
    const std::string& FileName(const PnDbModel* m) override { return models.at(m)->name; }
    std::int16_t Color(const PnDbModel* m) override { return models.at(m)->colour; }
    void SetColor(PnDbModel* m, std::int16_t c) override { models.at(m)->colour = c; }
    std::int16_t BkColor(const PnDbModel*) override { return 10; }
    std::int16_t SetBkColor(PnDbModel*, std::int16_t c) override { return c; }
    double Width(const PnDbModel*) override { return 0.0; }
    void SetWidth(PnDbModel*, double) override {}
    double Scale(const PnDbModel*) override { return 1.0; }
    void SetScale(PnDbModel*, double) override {}
    bool Refers(const PnDbModel* m, const PnDbModel* lib) override {
        return models.at(m)->libraries.count(lib) != 0;
    }
    void RemoveSymLibrary(PnDbModel* m, PnDbModel* lib) override {
        models.at(m)->libraries.erase(lib);
    }
    void Delete(PnDbModel* m) override {
        // Recorded before the erase, which destroys the name, along with whether the system had
        // this model current at that moment.
        deleted.push_back(models.at(m)->name + (m_system.CurModel() == m ? " (current)" : ""));
        models.erase(m);
    }

    struct Model {
        std::string name;
        PnDbDictionary object;
        std::int16_t colour = 1;
        // Only the presence of a key counts; the bool is never read.
        std::map<const PnDbModel*, bool> libraries;
    };
    std::map<const PnDbModel*, std::unique_ptr<Model>> models;
    std::vector<std::string> deleted;

private:
    const PnDbSystem& m_system;
    PnDbSystemModelLink* m_saved;
};

TEST(SystemModelLink, ModelsAreFoundByNameAndDeletedWhileCurrent) {
    PnDbSystem system;
    StandInModels models(system);
    PnDbModel* a = models.Make("a.mdw");
    PnDbModel* b = models.Make("b.mdw");
    EXPECT_EQ(system.AddModel(a), 1);
    EXPECT_EQ(system.AddModel(a), 0) << "a model is listed once";
    EXPECT_EQ(system.AddModel(b), 1);
    EXPECT_EQ(system.GetModel("b.mdw"), b);
    EXPECT_EQ(system.GetModel("c.mdw"), nullptr);
    EXPECT_EQ(system.SetCurModel("b.mdw"), 1);
    EXPECT_EQ(system.CurColor(), 1);
    system.SetCurColor(5);
    EXPECT_EQ(models.models.at(b)->colour, 5);

    EXPECT_EQ(system.DeleteModel("a.mdw"), 1);
    EXPECT_EQ(system.CurModel(), b) << "another model's going leaves the current one";
    EXPECT_EQ(system.DeleteModel(b), 1);
    // Although b was current, a is also noted as "(current)": the system makes a model current
    // while deleting it, then returns to the earlier one.
    EXPECT_EQ(models.deleted, (std::vector<std::string>{"a.mdw (current)", "b.mdw (current)"}));
    EXPECT_EQ(system.CurModel(), nullptr);
    EXPECT_EQ(system.CurColor(), -1);
}

TEST(SystemModelLink, LibrariesNoModelUsesGoAndModelsLeftGoWithTheSystem) {
    auto system = std::make_unique<PnDbSystem>();
    StandInModels models(*system);
    PnDbModel* drawing = models.Make("d.mdw");
    PnDbModel* used = models.Make("used.sym");
    PnDbModel* unused = models.Make("unused.sym");
    // Makes the drawing refer to one library only, so the clean-up below must keep that one and
    // drop the other.
    models.models.at(drawing)->libraries[used] = true;
    system->AddModel(drawing);
    system->AddSymLib(used);
    system->AddSymLib(unused);
    EXPECT_EQ(system->IsExistSymLib("USED.SYM"), 1) << "names in any case";
    system->DeleteUnusedSymLibs();
    EXPECT_EQ(system->SymLibPtr("unused.sym"), nullptr);
    EXPECT_EQ(system->SymLibPtr("used.sym"), used);
    // A library that goes leaves every model that used it.
    EXPECT_EQ(system->DeleteSymLib("used.sym"), 1);
    EXPECT_FALSE(models.Refers(drawing, used));
    // The drawing is the only model left, so its deletion comes last in the list, and it too is
    // current while it goes.
    system.reset();
    EXPECT_EQ(models.deleted, (std::vector<std::string>{"unused.sym (current)",
                                                        "used.sym (current)", "d.mdw (current)"}));
}

TEST(SystemModelLink, WithoutTheModelTheSystemKeepsNoModel) {
    PnDbSystem system;
    // Just a non-null address to offer; there is no model behind it, so the system must refuse it
    // without looking inside.
    auto* model = reinterpret_cast<PnDbModel*>(&system);
    EXPECT_EQ(system.AddModel(model), 0);
    EXPECT_EQ(system.GetModel(""), nullptr);
    EXPECT_EQ(system.CurColor(), -1);
    // The background colour has a fallback of its own, 10, where the entity colour answers -1.
    EXPECT_EQ(system.CurBkColor(), 10);
}

} // namespace
