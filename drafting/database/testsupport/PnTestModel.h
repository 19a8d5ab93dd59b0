#pragma once
// What the tests of pnstore share: a current model set up as a host would,
// a host window that answers the Escape test and counts what it was asked,
// a message channel that keeps what it was shown, and byte helpers.
#include <cstdint>
#include <string>
#include <vector>

#include "PnTestBytes.h"
#include "pnstore/PnDbLayerTable.h"
#include "pnstore/PnDbModel.h"
#include "pnstore/PnDbPart.h"
#include "pnstore/PnDbSystem.h"
#include "pnstore/PnFile.h"
#include "pnstore/PnHostFiles.h"
#include "pnstore/PnSystem.h"

namespace pntest {

class HostWindow : public PnHostWindow {
public:
    // PeekEscape answers true from the n-th question on (0: never).
    int escapeAt = 0;
    int escapeAsked = 0;
    int timersDispatched = 0;
    int regenerated = 0;
    int layersRefreshed = 0;
    int redrawn = 0;
    bool PeekEscape() override { return escapeAt > 0 && ++escapeAsked >= escapeAt; }
    void DispatchTimer(int) override { ++timersDispatched; }
    void Regenerate() override { ++regenerated; }
    void RefreshLayers() override { ++layersRefreshed; }
    void Redraw() override { ++redrawn; }
};

class Messages : public PnMessage {
public:
    std::vector<std::string> shown;
    void Message(const char* text, int) override { shown.emplace_back(text ? text : ""); }
};

// A model made current with a handle table, layer "0", the top part and a
// recording journal; the host window and message channel installed. All is
// put back when it goes.
class TestModel {
public:
    explicit TestModel(bool withUndo = true) : m_savedModel(gpDbSystem->CurModel()) {
        gpDbSystem->SetHandleEntry(1);
        gpDbSystem->SetCurModel(&model);
        model.InitModel(withUndo ? 1 : 0, 1);
        m_savedWnd = gp->m_pMainWnd;
        m_savedMessage = gpMessage;
        gp->m_pMainWnd = &window;
        gpMessage = &messages;
    }
    ~TestModel() {
        gp->m_pMainWnd = m_savedWnd;
        gpMessage = m_savedMessage;
        gpDbSystem->SetCurModel(m_savedModel);
    }
    TestModel(const TestModel&) = delete;
    TestModel& operator=(const TestModel&) = delete;

    PnDbPartData* Top() const { return model.TopPart()->PartData(); }
    PnDbLayerTableRecord* Layer0() const {
        return static_cast<PnDbLayerTableRecord*>(model.LayerTable()->GetAt("0"));
    }

    // Declared first so it outlives what the tests make in it.
    PnDbModel model;
    HostWindow window;
    Messages messages;

private:
    PnDbModel* m_savedModel;
    PnHostWindow* m_savedWnd = nullptr;
    PnMessage* m_savedMessage = nullptr;
};

// A reader of compound drawings registered for a scope (the system frees
// what stays registered, so it leaves on every way out of a test).
class CompoundReader {
public:
    explicit CompoundReader(void (*read)(const char*, PnDbModel*))
        : m_reader{kPnCompoundFileType, 0, read} {
        registered = gpDbSystem->AddFtypeCallBack(&m_reader) == 1;
    }
    ~CompoundReader() {
        if (registered)
            gpDbSystem->SubractFtypeCallBack(&m_reader);
    }
    CompoundReader(const CompoundReader&) = delete;
    CompoundReader& operator=(const CompoundReader&) = delete;
    bool registered = false;

private:
    PsFtypeCallBack m_reader;
};

} // namespace pntest
