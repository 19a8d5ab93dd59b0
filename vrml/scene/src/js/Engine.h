#pragma once
// What the binding's sources share: the engine of this thread, the budget
// of an activation, the global object's slots, the value classes and the
// conversions between field values and engine values.
#include <js/Promise.h>
#include <jsapi.h>

#include <string>
#include <vector>

#include "vrmlscene/VrmlNodeScript.h"

namespace vrmlscene::jsb {

class ScriptJS;

// The global object's reserved slots (an engine allows globals only a few):
// the script object, and an object the program cannot reach that holds the
// prototypes of the value classes and the eventOuts' current values.
enum GlobalSlot { SLOT_SCRIPT = 0, SLOT_HIDDEN, GLOBAL_SLOTS };
// The elements of the hidden object.
enum HiddenElement {
    SLOT_PROTO_SFCOLOR = 1,
    SLOT_PROTO_SFIMAGE,
    SLOT_PROTO_SFNODE,
    SLOT_PROTO_SFROTATION,
    SLOT_PROTO_SFVEC2F,
    SLOT_PROTO_SFVEC3F,
    SLOT_EVENT_OUTS, // the object holding the eventOuts' current values
};
// An element of the current global's hidden object, or null.
JSObject* Hidden(JSContext* cx, int element);
bool SetHidden(JSContext* cx, int element, JSObject* value);

// A value object's reserved slots: its field value and, when it is the
// value of an eventOut, that eventOut's name.
enum ValueSlot { SLOT_VALUE = 0, SLOT_EVENT_OUT, VALUE_SLOTS };

// One engine per thread: the engine's context is bound to the thread that
// made it. It lives while script objects of the thread do.
struct Engine {
    JSContext* cx = nullptr;
    int live = 0;
    double latestTimeStamp = 0;
    // Field values the engine finalised: released outside the collector,
    // since releasing a node may run code of its own.
    std::vector<VrmlField*> released;
    // A script went since the last collection.
    bool collectPending = false;
    JS::JobQueue* jobs = nullptr;
    static Engine& get();
    bool start();
    void stop();
    void drainReleased();
};

// Runs one activation within the budget; activations inside it share it.
class Budget {
public:
    explicit Budget(JSContext* cx);
    ~Budget();
    // Whether this is the outermost activation, which runs the queued jobs.
    bool outer() const { return outer_; }
    // Why the engine stopped the program, or empty.
    static const std::string& stopReason();
    static void clearStop();

private:
    bool outer_;
};

ScriptJS* ScriptOf(JSContext* cx);
// Whether the current global belongs to a script that is alive and not
// stopped.
bool ScriptRuns(JSContext* cx);

// The engine's job queue (Jobs.cpp): promise reactions and async
// continuations, run when the outermost activation that queued them has
// returned, within its budget.
bool StartJobs(JSContext* cx);
void StopJobs(JSContext* cx);
void RunJobs(JSContext* cx);
// Forgets the jobs and rejections of a script whose global goes.
void DropJobs(JSContext* cx, JSObject* global);
// The time stamp of the latest activation of any script of the thread.
double LatestTimeStamp();
VrmlNodeScript* NodeOf(JSContext* cx);

// Reports the pending exception (or the stop) as the engine's error text.
void ReportPending(JSContext* cx);

// The value classes and the global functions; defined on the current global.
bool InitValueClasses(JSContext* cx, JS::HandleObject global);
bool DefineBrowser(JSContext* cx, JS::HandleObject global);

// A new value object of the class of type holding a copy of value (or the
// type's default); false with an exception pending when it cannot be made.
bool NewValueObject(JSContext* cx, int type, const VrmlField* value, JS::MutableHandleValue out);
// The field value a value object holds, or none.
VrmlField* ValueOf(JSObject* obj);
// The class type of a value object (SFCOLOR ... SFNODE), or 0.
int ValueType(JSObject* obj);
// Marks obj as the value of eventOut name (or clears the mark).
void MarkEventOut(JSObject* obj, const char* name);
// After a member of obj changed: the whole value becomes its eventOut's.
void MemberChanged(JSContext* cx, JSObject* obj);

// SFNode objects (SFNodeProxy.cpp): made, recognised, their slots, and the
// reads and writes by name that their handler hands over.
bool IsSFNodeObject(JSObject* obj);
JSObject* NewSFNodeProxy(JSContext* cx, JS::HandleObject proto, VrmlField* value);
JS::Value SFNodeSlot(JSObject* obj, int slot);
void SetSFNodeSlot(JSObject* obj, int slot, const JS::Value& v);
bool SFNodeHas(JSContext* cx, JS::HandleObject proxy, JS::HandleId id, bool* has);
bool SFNodeGet(JSContext* cx, JS::HandleObject proxy, JS::HandleId id, JS::MutableHandleValue vp,
               bool& found);
bool SFNodeSet(JSContext* cx, JS::HandleObject proxy, JS::HandleId id, JS::HandleValue v);
// A value the engine finalised, released once the collector is done.
void ReleaseLater(VrmlField* value);

bool vrmlFieldToJSVal(JSContext* cx, int type, const VrmlField* value, JS::MutableHandleValue out);
VrmlField* jsvalToVrmlField(JSContext* cx, JS::HandleValue v, int expectedType);

// The text of a value, as the engine converts it.
bool ToText(JSContext* cx, JS::HandleValue v, std::string& out);

} // namespace vrmlscene::jsb
