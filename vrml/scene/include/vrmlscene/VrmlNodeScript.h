#pragma once
// The Script node: a program in its url field with an interface of its own,
// run by a script object. Programs are "javascript:" or "vrmlscript:" url
// entries; nothing is fetched from a url.
//
// A world's programs may come from anywhere, so they run only in a scene
// that asks for it (setRunScripts), each activation within a time and memory
// budget; a program stopped for its budget stays stopped. Programs reach no
// file, process or network beyond the Browser object's functions.
#include <cstddef>
#include <string>
#include <vector>

#include "vrmlscene/VrmlNodeGeometry.h"

class VrmlNodeScript;

class VRMLSCENE_EXPORT VrmlScriptObject {
public:
    virtual ~VrmlScriptObject();
    // Calls the program's function of that name, when it has one.
    virtual void activate(double timeStamp, const char* fname, int argc,
                          const VrmlField* const argv[]) = 0;
    // The first url entry that holds an inline program gives the object.
    static VrmlScriptObject* create(VrmlNodeScript* node, const VrmlMFString& url);

    // The budget of one activation (the program's evaluation included):
    // seconds of running and bytes the engine may take. The scripts of one
    // world share a budget of twice those seconds in each of its turns (its
    // load, each delivery of events): a program stopped by it stays stopped
    // too, and once a turn's scripts used it all, none of the world's scripts
    // runs again, which is told once.
    static void setBudget(double seconds, std::size_t bytes);
    static double budgetSeconds();
    static std::size_t budgetBytes();
    static double worldBudgetSeconds();
    // Frees at once what the programs of scripts that went held (their
    // values may hold nodes, which still reach their world); a world that
    // goes asks for it once, not every script as it goes.
    static void collect();
    // Engine starts in this process, for tests of the engine's lifetime.
    static int engineStarts();
};

class VRMLSCENE_EXPORT VrmlNodeScript : public VrmlNodeChild,
                                        public vrmlscene::detail::FieldHolder {
public:
    explicit VrmlNodeScript(VrmlScene* scene = nullptr);
    VrmlNodeScript(const VrmlNodeScript& o);
    ~VrmlNodeScript() override;

    static VrmlNodeType* defineType(VrmlNodeType* t = nullptr);
    VrmlNodeType* nodeType() const override;
    VrmlNode* duplicate() const override;
    VrmlNodeScript* toScript() const override { return const_cast<VrmlNodeScript*>(this); }
    void cloneChildren(VrmlNameTable* table) override;
    void copyRoutes(VrmlNameTable* table) const override;
    void addToScene(VrmlScene* scene, const char* relativeUrl) override;
    std::ostream& printFields(std::ostream& os, int indent) const override;
    void setField(const char* fieldName, const VrmlField& fieldValue) override;
    const VrmlField* fieldValue(const char* name) const override;
    void eventIn(double timeStamp, const char* eventName, const VrmlField* value) override;

    void addEventIn(const char* name, int type);
    void addEventOut(const char* name, int type);
    void addField(const char* name, int type, const VrmlField* defaultValue = nullptr);
    int hasEventIn(const char* name) const;
    int hasEventOut(const char* name) const;
    int hasField(const char* name) const;
    void setEventIn(const char* name, const VrmlField* value);
    void setEventOut(const char* name, const VrmlField* value);

    void initialize(double timeStamp);
    void shutdown(double timeStamp);

    struct ScriptField {
        std::string name;
        VrmlField* value = nullptr; // owned, none at first
        int type = 0;
        bool modified = false;
    };
    using FieldList = std::vector<ScriptField>;
    const FieldList& eventIns() const { return eventIns_; }
    const FieldList& eventOuts() const { return eventOuts_; }
    const FieldList& fields() const { return fields_; }
    const VrmlMFString& url() const { return url_; }
    const char* relativeUrl() const { return relativeUrl_.get(); }
    VrmlScriptObject* scriptObject() const { return script_; }
    int eventsReceived() const { return eventsReceived_; }

private:
    bool mayRun() const;
    VrmlSFBool directOutput_{false};
    VrmlSFBool mustEvaluate_{false};
    VrmlMFString url_;
    VrmlSFString relativeUrl_;
    VrmlScriptObject* script_ = nullptr;
    FieldList eventIns_, eventOuts_, fields_;
    int eventsReceived_ = 0;
};
