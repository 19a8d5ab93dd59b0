// The JavaScript script object: the engine of a thread, the budget that
// bounds each activation, the program's global object with its fields and
// eventOuts, activations, the conversions and the error reports.
#include "js/ScriptJS.h"

#include <js/Array.h>
#include <js/CompilationAndEvaluation.h>
#include <js/Conversions.h>
#include <js/ErrorReport.h>
#include <js/Exception.h>
#include <js/Initialization.h>
#include <js/Interrupt.h>
#include <js/Object.h>
#include <js/SourceText.h>
#include <jsfriendapi.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <unistd.h>

#include "dvplatform/DvMemory.h"
#include "js/Engine.h"
#include "vrmlscene/VrmlScene.h"

namespace vrmlscene::jsb {

// Runs a Script node's JavaScript on an engine shared by the script objects of a thread, each with
// a global object of its own. The constructor starts the engine if needed, defines the node's
// fields and eventOuts on the new global, then evaluates the program; activate later calls its
// functions by name. Both run the program inside a Budget, which the interrupt callback checks
// whenever the watchdog thread has asked for it. They drain queued jobs while that Budget is alive
// and call afterRun once it has ended, since afterRun reads the stop reason and the nesting depth
// from the thread's Run. Natives find their way back to the script object through a reserved slot
// of the current global.
class ScriptJS : public VrmlScriptObject {
public:
    ScriptJS(VrmlNodeScript* node, const char* program);
    ~ScriptJS() override;
    void activate(double timeStamp, const char* fname, int argc,
                  const VrmlField* const argv[]) override;
    VrmlNodeScript* node() const { return node_; }
    bool stopped() const { return stopped_; }
    double timeStamp() const { return timeStamp_; }

private:
    bool defineInterface();
    // Call it after the Budget of the run has been destroyed: it tells the outermost run from a
    // nested one by the depth being back at 0.
    void afterRun(const char* what);
    // Not owned; the destructor leaves it alone.
    VrmlNodeScript* node_;
    double timeStamp_ = 0;
    // Null when the engine or the global could not be made; activate then returns at once.
    JSContext* cx_ = nullptr;
    // Roots the global from outside the collected heap. It has to be reset while the context still
    // exists, so the destructor does that before it may stop the engine.
    std::unique_ptr<JS::PersistentRootedObject> global_;
    // Once set it stays set: activate then returns early, and ScriptRuns makes RunJobs skip the
    // script's queued jobs.
    bool stopped_ = false;
};

namespace {

using Clock = std::chrono::steady_clock;

// Limit for one activation, nested ones included; a world's scripts together get twice this, so 4
// s with the default.
double gBudgetSeconds = 2.0;
// 256 MB. It bounds the engine's heap and, separately, the growth of the process's resident memory
// during an activation.
std::size_t gBudgetBytes = std::size_t(256) << 20;
// Atomic because each thread starts an engine of its own and they share this count.
std::atomic<int> gStarts{0};

using dvp::ResidentBytes;

// The state of the running activation, read by the interrupt callback on
// the engine's thread and by the watchdog that asks for it.
struct Run {
    // The one member the watchdog thread reads, hence atomic; the others are touched on the
    // engine's thread.
    std::atomic<bool> active{false};
    Clock::time_point start;
    double limit = 0; // seconds: the activation's budget, or what its world has left
    bool byWorld = false;
    // Null when the node has no scene; the time is then charged to no world.
    vrmlscene::detail::ScriptTurn* turn = nullptr; // of the activation's world
    bool worldSpent = false; // the activation used the rest of its world's budget
    std::size_t resident0 = 0;
    // Stays set after the engine has unwound, so RunJobs and afterRun can see the stop; the next
    // outermost Budget clears it.
    std::string stopReason;
    // Number of Budgets alive on this thread; 0 means that no activation is running.
    int depth = 0;
};
thread_local Run tRun;

// Asks the engine to call the interrupt callback every few milliseconds
// while an activation runs.
class Watchdog {
public:
    // Takes the engine thread's Run by pointer: tRun is thread-local, so naming it inside loop
    // would reach the watchdog thread's own copy.
    Watchdog(JSContext* cx, Run* run) : cx_(cx), run_(run), thread_([this] { loop(); }) {}
    ~Watchdog() {
        {
            std::lock_guard<std::mutex> l(m_);
            quit_ = true;
        }
        cv_.notify_all();
        // After the join no further interrupt request can reach the context, so the owner must
        // destroy the watchdog before the context.
        thread_.join();
    }

private:
    void loop() {
        std::unique_lock<std::mutex> l(m_);
        while (!quit_) {
            // The wait gives up the mutex, which lets the destructor set quit_. An early wakeup
            // merely asks for one more check.
            cv_.wait_for(l, std::chrono::milliseconds(10));
            if (!quit_ && run_->active.load())
                JS_RequestInterruptCallback(cx_);
        }
    }
    JSContext* cx_;
    Run* run_;
    std::mutex m_;
    std::condition_variable cv_;
    bool quit_ = false;
    // Declared last because members are initialised in order: the mutex, the condition variable
    // and quit_ must exist before loop starts.
    std::thread thread_;
};
thread_local std::unique_ptr<Watchdog> tWatchdog;

// Called by the engine on its own thread, at a point where the program can be ended. Returning
// true lets the program go on, and a request that arrives after the activation has ended is
// ignored.
bool Interrupt(JSContext* cx) {
    Run& r = tRun;
    if (!r.active.load())
        return true;
    double seconds = std::chrono::duration<double>(Clock::now() - r.start).count();
    char why[160] = "";
    if (seconds > r.limit) {
        if (r.byWorld)
            std::snprintf(why, sizeof why, "the world's scripts ran longer than %g s",
                          2 * gBudgetSeconds);
        else
            std::snprintf(why, sizeof why, "it ran longer than %g s", gBudgetSeconds);
    } else {
        std::size_t heap = JS_GetGCParameter(cx, JSGC_BYTES);
        std::size_t now = ResidentBytes();
        // Guards the unsigned subtraction: resident memory may have shrunk since the start. From
        // 100 MB to 380 MB is a growth of 280 MB, which exceeds the default 256 MB even if the
        // engine's heap is small.
        std::size_t grown = now > r.resident0 ? now - r.resident0 : 0;
        if (heap > gBudgetBytes || grown > gBudgetBytes)
            std::snprintf(why, sizeof why, "it took more than %zu MB of memory",
                          gBudgetBytes >> 20);
    }
    if (!*why)
        return true;
    r.stopReason = why;
    return false; // ends the program without an exception it could catch
}

void InitOnce() {
    static std::once_flag once;
    // The engine library is initialised once per process, while contexts are made per thread, so
    // two threads starting together must not both get here. Shutdown is registered just when
    // initialisation succeeded.
    std::call_once(once, [] {
        if (!JS_Init())
            theVrmlServices->reportError("javascript: the engine could not be initialised\n");
        else
            std::atexit(JS_ShutDown);
    });
}

std::string Utf8(const char16_t* s, size_t n) {
    std::string out;
    for (size_t i = 0; i < n; ++i) {
        char16_t c = s[i];
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            // Two bytes: U+00E9 becomes C3 A9, its top five bits in the first and the low six in
            // the second.
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        } else {
            // Three bytes: U+20AC becomes E2 82 AC.
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// The getter and setter of an eventOut property; the eventOut's name is in
// the function's reserved slot.
bool EventOutName(JSContext* cx, const JS::CallArgs& args, std::string& name) {
    // defineInterface stored the name in slot 0 of each getter and setter, so one pair of native
    // functions serves all the eventOuts.
    JS::RootedValue v(cx, ::js::GetFunctionNativeReserved(&args.callee(), 0));
    return ToText(cx, v, name);
}

JSObject* EventOutHolder(JSContext* cx) {
    return Hidden(cx, SLOT_EVENT_OUTS);
}

bool GetEventOut(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    std::string name;
    JS::RootedObject holder(cx, EventOutHolder(cx));
    if (!holder || !EventOutName(cx, args, name))
        return false;
    // Returns the very object last stored in the holder, so a change to one of its members works
    // on the eventOut's current value and not on a copy.
    return JS_GetProperty(cx, holder, name.c_str(), args.rval());
}

bool SetEventOut(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    std::string name;
    JS::RootedObject holder(cx, EventOutHolder(cx));
    VrmlNodeScript* node = NodeOf(cx);
    if (!holder || !node || !EventOutName(cx, args, name))
        return false;
    // The declared type, which also steers the conversion below; 0 means the node has no such
    // eventOut.
    int type = node->hasEventOut(name.c_str());
    if (!type)
        return false;
    JS::RootedValue v(cx, args.get(0));
    // The converted field stays owned here and is deleted on return, whether or not the assignment
    // succeeds.
    std::unique_ptr<VrmlField> f(jsvalToVrmlField(cx, v, type));
    if (!f) {
        theVrmlServices->reportError("Error: invalid type in assignment to eventOut %s\n",
                                     name.c_str());
        // Besides the message, the program gets an exception it can catch. The node and the holder
        // still have the previous value at this point.
        JS_ReportErrorUTF8(cx, "invalid type in assignment to eventOut %s", name.c_str());
        return false;
    }
    node->setEventOut(name.c_str(), f.get());
    // The assigned object itself is marked, not a copy, so later changes to its members through
    // any variable of the program are passed on to this eventOut.
    if (v.isObject())
        MarkEventOut(&v.toObject(), name.c_str());
    args.rval().setUndefined();
    return JS_SetProperty(cx, holder, name.c_str(), v);
}

const JSClassOps kGlobalOps = JS::DefaultGlobalClassOps;
// The address of this class identifies the binding's globals: ScriptOf and Hidden compare against
// it before they read the reserved slots.
const JSClass kGlobalClass = {"global", JSCLASS_GLOBAL_FLAGS_WITH_SLOTS(GLOBAL_SLOTS), &kGlobalOps};

} // namespace

// ---------------------------------------------------------------- engine

Engine& Engine::get() {
    thread_local Engine e;
    return e;
}

bool Engine::start() {
    // Already running for an earlier script of the thread, which is the usual case.
    if (cx)
        return true;
    InitOnce();
    // The heap limit is a 32-bit number, so larger budgets are clamped. It is fixed here: a later
    // setBudget changes what Interrupt checks, not this limit.
    cx = JS_NewContext(uint32_t(std::min<std::size_t>(gBudgetBytes, 0xFFFFFFFFu)));
    if (!cx)
        return false;
    if (!JS::InitSelfHostedCode(cx)) {
        JS_DestroyContext(cx);
        // Back to null, so that the next script object tries the start again instead of using a
        // destroyed context.
        cx = nullptr;
        return false;
    }
    // Endless recursion ends in the engine's "too much recursion" well before
    // the thread's stack does.
    JS_SetNativeStackQuota(cx, 512 * 1024);
    JS_AddInterruptCallback(cx, Interrupt);
    StartJobs(cx);
    // Comes after the interrupt callback is registered, as its thread starts requesting interrupts
    // as soon as an activation is active.
    tWatchdog = std::make_unique<Watchdog>(cx, &tRun);
    ++gStarts;
    return true;
}

void Engine::stop() {
    if (!cx)
        return;
    // The order matters: the watchdog thread uses the context, and the job queue holds roots
    // registered with it, so both go before the context does.
    tWatchdog.reset();
    StopJobs(cx);
    JS_DestroyContext(cx);
    cx = nullptr;
    collectPending = false;
    // Destroying the context finalises the remaining value objects, which may add to the released
    // list; hence the drain comes last.
    drainReleased();
}

void Engine::drainReleased() {
    while (!released.empty()) {
        std::vector<VrmlField*> batch;
        // Deleting a value may run code that releases more. Swapping the list out keeps this
        // iteration valid, and the outer loop picks up what was added meanwhile.
        batch.swap(released);
        for (VrmlField* f : batch)
            delete f;
    }
}

namespace {

// The turn of the world whose script runs in the current global, if any.
vrmlscene::detail::ScriptTurn* TurnOf(JSContext* cx) {
    // Depends on the current realm, so a Budget has to be made after the script's global has been
    // entered.
    VrmlNodeScript* node = NodeOf(cx);
    VrmlScene* scene = node ? node->scene() : nullptr;
    return scene ? &scene->scriptTurn() : nullptr;
}

} // namespace

// The old depth decides: 0 makes this the outermost. A nested Budget leaves start time and limit
// untouched, so nesting gains a program no extra time.
Budget::Budget(JSContext* cx) : outer_(tRun.depth++ == 0) {
    if (outer_) {
        Run& r = tRun;
        r.stopReason.clear();
        r.turn = TurnOf(cx);
        r.worldSpent = false;
        // With the defaults, a world that has spent 3.5 s of its 4 has 0.5 left; that is below 2,
        // so the limit becomes 0.5 s and the stop message blames the world.
        const double left =
            r.turn ? VrmlScriptObject::worldBudgetSeconds() - r.turn->spent : gBudgetSeconds;
        r.byWorld = left < gBudgetSeconds;
        r.limit = r.byWorld ? left : gBudgetSeconds;
        r.start = Clock::now();
        r.resident0 = ResidentBytes();
        r.active = true;
    }
}
Budget::~Budget() {
    --tRun.depth;
    if (!outer_)
        return;
    Run& r = tRun;
    r.active = false;
    if (!r.turn)
        return;
    // Charges the whole outermost activation to its world, including nested activations and the
    // jobs run before this destructor.
    r.turn->spent += std::chrono::duration<double>(Clock::now() - r.start).count();
    // The refused flag makes this happen once per turn, so worldSpent leads to a single message
    // from afterRun.
    if (!r.turn->refused && r.turn->spent >= VrmlScriptObject::worldBudgetSeconds()) {
        r.turn->refused = true;
        r.worldSpent = true;
    }
}
const std::string& Budget::stopReason() {
    return tRun.stopReason;
}
void Budget::clearStop() {
    tRun.stopReason.clear();
}

ScriptJS* ScriptOf(JSContext* cx) {
    JSObject* g = JS::CurrentGlobalOrNull(cx);
    if (!g || JS::GetClass(g) != &kGlobalClass)
        return nullptr;
    JS::Value v = JS::GetReservedSlot(g, SLOT_SCRIPT);
    // The slot is undefined once the script object has been destroyed, although the global itself
    // may live on until a collection.
    return v.isUndefined() ? nullptr : static_cast<ScriptJS*>(v.toPrivate());
}

bool ScriptRuns(JSContext* cx) {
    ScriptJS* s = ScriptOf(cx);
    return s && !s->stopped();
}

// Whether the world of node refuses its scripts: their turn ran for the
// world's budget.
bool WorldRefuses(const VrmlNodeScript* node) {
    VrmlScene* scene = node ? node->scene() : nullptr;
    return scene && scene->scriptTurn().refused;
}

VrmlNodeScript* NodeOf(JSContext* cx) {
    ScriptJS* s = ScriptOf(cx);
    return s ? s->node() : nullptr;
}

// The result is not rooted; a caller that goes on to use the engine has to root it, as GetEventOut
// does with the holder.
JSObject* Hidden(JSContext* cx, int element) {
    JSObject* g = JS::CurrentGlobalOrNull(cx);
    if (!g || JS::GetClass(g) != &kGlobalClass)
        return nullptr;
    JS::Value h = JS::GetReservedSlot(g, SLOT_HIDDEN);
    if (!h.isObject())
        return nullptr;
    JS::RootedObject hidden(cx, &h.toObject());
    JS::RootedValue v(cx);
    if (!JS_GetElement(cx, hidden, uint32_t(element), &v))
        return nullptr;
    return v.isObject() ? &v.toObject() : nullptr;
}

bool SetHidden(JSContext* cx, int element, JSObject* value) {
    JSObject* g = JS::CurrentGlobalOrNull(cx);
    JS::Value h = g ? JS::GetReservedSlot(g, SLOT_HIDDEN) : JS::UndefinedValue();
    if (!h.isObject())
        return false;
    JS::RootedObject hidden(cx, &h.toObject());
    JS::RootedObject v(cx, value);
    return JS_SetElement(cx, hidden, uint32_t(element), v);
}

double LatestTimeStamp() {
    return Engine::get().latestTimeStamp;
}

bool ToText(JSContext* cx, JS::HandleValue v, std::string& out) {
    // For an object this may call the program's own toString, so it can run code and can fail with
    // an exception pending.
    JS::RootedString s(cx, JS::ToString(cx, v));
    if (!s)
        return false;
    JS::UniqueChars chars = JS_EncodeStringToUTF8(cx, s);
    if (!chars)
        return false;
    out = chars.get();
    return true;
}

// The engine's error, in the form of the engine's own reporter: file, line,
// the message, and the source line with a row of dots up to the error.
void ReportPending(JSContext* cx) {
    // A stop by the budget leaves no exception, so nothing is printed for it here; afterRun
    // reports it.
    if (!JS_IsExceptionPending(cx))
        return;
    JS::ExceptionStack stack(cx);
    // Taking the exception also clears it, which leaves the context ready for the next call.
    if (!JS::StealPendingExceptionStack(cx, &stack))
        return;
    JS::ErrorReportBuilder builder(cx);
    // NoSideEffects keeps the builder from running the program's code while it describes the
    // error.
    if (!builder.init(cx, stack, JS::ErrorReportBuilder::NoSideEffects)) {
        JS_ClearPendingException(cx);
        theVrmlServices->reportError("javascript: %s\n", "an error the engine cannot describe");
        return;
    }
    std::string text = "javascript: ";
    JSErrorReport* r = builder.report();
    if (!r) {
        text += builder.toStringResult().c_str() ? builder.toStringResult().c_str() : "";
        text += "\n";
    } else {
        if (r->filename && *r->filename)
            text += std::string(r->filename) + ", ";
        if (r->lineno)
            text += "line " + std::to_string(r->lineno) + ": ";
        text += r->message().c_str() ? r->message().c_str() : "";
        if (!r->linebuf()) {
            text += "\n";
        } else {
            text += ":\n" + Utf8(r->linebuf(), r->linebufLength()) + "\n";
            size_t column = 0;
            for (size_t i = 0; i < r->tokenOffset() && i < r->linebufLength(); ++i) {
                // A tab advances to the next multiple of 8: from column 3 it goes to (3 + 8) & ~7
                // = 8 and adds 5 dots, so the row lines up with the source line above.
                size_t next = r->linebuf()[i] == '\t' ? (column + 8) & ~size_t(7) : column + 1;
                text.append(next - column, '.');
                column = next;
            }
            text += "\n";
        }
    }
    // Passed as an argument because the text may contain percent signs from the program.
    theVrmlServices->reportError("%s", text.c_str());
}

// ---------------------------------------------------------------- script object

VrmlScriptObject* NewScript(VrmlNodeScript* node, const char* program) {
    return new ScriptJS(node, program);
}

ScriptJS::ScriptJS(VrmlNodeScript* node, const char* program) : node_(node) {
    Engine& e = Engine::get();
    // Counted before the start is tried, because the destructor decrements on every path, a failed
    // start included.
    ++e.live;
    if (!e.start()) {
        theVrmlServices->reportError("javascript: the engine could not be started\n");
        return;
    }
    cx_ = e.cx;
    JS::RealmOptions options;
    JS::RootedObject global(
        cx_, JS_NewGlobalObject(cx_, &kGlobalClass, nullptr, JS::FireOnNewGlobalHook, options));
    if (!global) {
        JS_ClearPendingException(cx_);
        theVrmlServices->reportError("javascript: no global object\n");
        cx_ = nullptr;
        return;
    }
    global_ = std::make_unique<JS::PersistentRootedObject>(cx_, global);
    JSAutoRealm realm(cx_, global);
    // Set before anything that looks up the script or its node through the current global, such as
    // the Budget below.
    JS::SetReservedSlot(global, SLOT_SCRIPT, JS::PrivateValue(this));
    // Has to exist before the value classes and defineInterface, which keep their objects in it
    // through SetHidden.
    if (JSObject* hidden = JS_NewPlainObject(cx_))
        JS::SetReservedSlot(global, SLOT_HIDDEN, JS::ObjectValue(*hidden));
    if (!JS::InitRealmStandardClasses(cx_))
        ReportPending(cx_);
    // The engine's own file-less standard classes only: no file, process or
    // network access is defined.
    JS::RootedValue no(cx_, JS::FalseValue()), yes(cx_, JS::TrueValue());
    const unsigned fixed = JSPROP_READONLY | JSPROP_PERMANENT;
    if (!JS_DefineProperty(cx_, global, "FALSE", no, fixed))
        theVrmlServices->reportError("JS_DefineProp FALSE failed\n");
    if (!JS_DefineProperty(cx_, global, "TRUE", yes, fixed))
        theVrmlServices->reportError("JS_DefineProp TRUE failed\n");
    DefineBrowser(cx_, global);
    InitValueClasses(cx_, global);
    // Runs before the program is evaluated, so top-level code can already use the fields and
    // eventOuts. If it fails, the program is not evaluated.
    if (!defineInterface()) {
        JS_ClearPendingException(cx_);
        return;
    }
    if (WorldRefuses(node_)) {
        stopped_ = true;
        return;
    }
    JS::CompileOptions co(cx_);
    // With no file name, ReportPending prints just the line number, counted from 1 at the start of
    // the program text.
    co.setFileAndLine(nullptr, 1);
    JS::SourceText<mozilla::Utf8Unit> source;
    JS::RootedValue rv(cx_);
    bool ok = source.init(cx_, program, std::strlen(program), JS::SourceOwnership::Borrowed);
    if (!ok) {
        ReportPending(cx_);
        theVrmlServices->reportError("JS_EvaluateScript failed\n");
    } else {
        // The inner block ends the Budget before afterRun is called; the jobs still run inside it
        // and share its time.
        Budget b(cx_);
        if (!JS::Evaluate(cx_, co, source, &rv)) {
            ReportPending(cx_);
            theVrmlServices->reportError("JS_EvaluateScript failed\n");
        }
        if (b.outer())
            RunJobs(cx_);
    }
    afterRun("its program");
}

bool ScriptJS::defineInterface() {
    // Fields become plain data properties: the program can assign to them but not delete them. One
    // that cannot be defined is reported and the rest still are.
    JS::RootedObject global(cx_, *global_);
    const unsigned attrs = JSPROP_PERMANENT | JSPROP_ENUMERATE;
    for (const auto& f : node_->fields()) {
        JS::RootedValue v(cx_);
        if (!vrmlFieldToJSVal(cx_, f.type, f.value, &v) ||
            !JS_DefineProperty(cx_, global, f.name.c_str(), v, attrs)) {
            theVrmlServices->reportError("JS_DefineProp %s failed\n", f.name.c_str());
            JS_ClearPendingException(cx_);
        }
    }
    JS::RootedObject holder(cx_, JS_NewPlainObject(cx_));
    if (!holder)
        return false;
    // The accessors defined below find their values through this element, so it is set first.
    if (!SetHidden(cx_, SLOT_EVENT_OUTS, holder))
        return false;
    for (const auto& f : node_->eventOuts()) {
        JS::RootedValue v(cx_);
        if (!vrmlFieldToJSVal(cx_, f.type, f.value, &v)) {
            JS_ClearPendingException(cx_);
            continue;
        }
        // Marks the initial value as well, so changing one of its members counts for the eventOut
        // even before the program has assigned anything to it.
        if (v.isObject())
            MarkEventOut(&v.toObject(), f.name.c_str());
        JS::RootedId id(cx_);
        JS::RootedString name(cx_, JS_NewStringCopyZ(cx_, f.name.c_str()));
        if (!name || !JS_StringToId(cx_, name, &id))
            return false;
        JS::RootedObject getter(cx_), setter(cx_);
        if (JSFunction* g = ::js::NewFunctionByIdWithReserved(cx_, GetEventOut, 0, 0, id))
            getter = JS_GetFunctionObject(g);
        if (JSFunction* s = ::js::NewFunctionByIdWithReserved(cx_, SetEventOut, 1, 0, id))
            setter = JS_GetFunctionObject(s);
        if (!getter || !setter)
            return false;
        ::js::SetFunctionNativeReserved(getter, 0, JS::StringValue(name));
        ::js::SetFunctionNativeReserved(setter, 0, JS::StringValue(name));
        // Writes straight to the holder rather than through the setter, so giving an eventOut its
        // initial value does not call setEventOut on the node.
        if (!JS_SetProperty(cx_, holder, f.name.c_str(), v) ||
            !JS_DefinePropertyById(cx_, global, id, getter, setter, attrs)) {
            theVrmlServices->reportError("JS_DefineProp %s failed\n", f.name.c_str());
            JS_ClearPendingException(cx_);
        }
    }
    return true;
}

// A program stopped for its budget is not run again: the world goes on
// without it.
void ScriptJS::afterRun(const char* what) {
    // When the outermost run was stopped, it prints the reason and clears it. A nested run that
    // was stopped takes the branch below: its script is marked too, but the reason stays for the
    // outer run, which is ending for the same cause.
    if (!Budget::stopReason().empty() && tRun.depth == 0) {
        theVrmlServices->reportError("Script %s stopped in %s: %s; it is not run again.\n",
                                     *node_->name() ? node_->name() : "(unnamed)", what,
                                     Budget::stopReason().c_str());
        Budget::clearStop();
        stopped_ = true;
    } else if (!Budget::stopReason().empty()) {
        stopped_ = true;
    }
    if (tRun.depth == 0 && tRun.worldSpent) {
        tRun.worldSpent = false;
        theVrmlServices->reportError(
            "The world's scripts ran for their budget of %g s: none of them is run again.\n",
            VrmlScriptObject::worldBudgetSeconds());
    }
    // Values are deleted only once no activation is left on the thread, since releasing a node may
    // run further code.
    if (tRun.depth == 0)
        Engine::get().drainReleased();
}

ScriptJS::~ScriptJS() {
    Engine& e = Engine::get();
    if (global_) {
        // The jobs are matched by their global, so this comes while the global is still rooted.
        DropJobs(cx_, *global_);
        // The global may outlive this object until a collection; with the slot cleared, ScriptOf
        // returns null instead of a dangling pointer.
        JS::SetReservedSlot(*global_, SLOT_SCRIPT, JS::UndefinedValue());
        global_.reset();
    }
    // What the program held goes with the next collection: a world that
    // goes asks for one (collect), not each of its scripts.
    if (--e.live == 0)
        e.stop();
    else if (cx_)
        e.collectPending = true;
}

void ScriptJS::activate(double ts, const char* fname, int argc, const VrmlField* const argv[]) {
    if (!cx_ || !global_ || stopped_ || WorldRefuses(node_))
        return;
    JS::RootedObject global(cx_, *global_);
    JSAutoRealm realm(cx_, global);
    bool found = false;
    if (!JS_HasProperty(cx_, global, fname, &found)) {
        JS_ClearPendingException(cx_);
        theVrmlServices->reportError("JS_LookupProperty %s failed\n", fname);
        return;
    }
    JS::RootedValue fval(cx_);
    // A program need not define a function for each event: a missing or undefined one is passed
    // over without a message, and the time stamp stays as it was.
    if (!found || !JS_GetProperty(cx_, global, fname, &fval) || fval.isUndefined()) {
        JS_ClearPendingException(cx_);
        return;
    }
    timeStamp_ = ts;
    Engine::get().latestTimeStamp = ts;
    JS::RootedValueVector args(cx_);
    for (int i = 0; i < argc; ++i) {
        // Starts as null, so an absent argument reaches the program as null and the ones after it
        // keep their positions.
        JS::RootedValue v(cx_, JS::NullValue());
        if (argv[i] && !vrmlFieldToJSVal(cx_, argv[i]->fieldType(), argv[i], &v))
            JS_ClearPendingException(cx_);
        if (!args.append(v))
            return;
    }
    JS::RootedValue rv(cx_);
    {
        Budget b(cx_);
        // The global serves as the function's this object.
        if (!JS_CallFunctionValue(cx_, global, fval, args, &rv)) {
            ReportPending(cx_);
            theVrmlServices->reportError("JS_CallFunctionName(%s) failed\n", fname);
        }
        if (b.outer())
            RunJobs(cx_);
    }
    // The Budget has ended by now, so for an outermost activation the depth is 0 and any stop is
    // reported under this function's name.
    afterRun(fname);
}

} // namespace vrmlscene::jsb

// The budget is the same for every script of the process.
void VrmlScriptObject::setBudget(double seconds, std::size_t bytes) {
    // A running activation keeps the time limit computed at its start, while the byte limit is
    // read afresh at each check.
    vrmlscene::jsb::gBudgetSeconds = seconds;
    vrmlscene::jsb::gBudgetBytes = bytes;
}
double VrmlScriptObject::budgetSeconds() {
    return vrmlscene::jsb::gBudgetSeconds;
}
double VrmlScriptObject::worldBudgetSeconds() {
    return 2 * vrmlscene::jsb::gBudgetSeconds;
}
void VrmlScriptObject::collect() {
    using vrmlscene::jsb::Engine;
    Engine& e = Engine::get();
    // Values released may take scripts with them, whose programs go next.
    while (e.cx && e.collectPending && vrmlscene::jsb::tRun.depth == 0) {
        // Cleared before collecting, so that a script destroyed by drainReleased can set it again
        // and cause another round. If the last script goes that way, the engine stops, its context
        // becomes null and the loop ends.
        e.collectPending = false;
        JS_GC(e.cx);
        e.drainReleased();
    }
}
std::size_t VrmlScriptObject::budgetBytes() {
    return vrmlscene::jsb::gBudgetBytes;
}
int VrmlScriptObject::engineStarts() {
    return vrmlscene::jsb::gStarts.load();
}
