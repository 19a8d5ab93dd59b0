#pragma once
// What the draw thread needs of its host.
//
// A pass that runs on the draw thread must never wait for the user-interface
// thread: that thread may itself be waiting for the pass (KillDrawThread,
// WaitUntilDrawThread). Message boxes (VgAfxMessageBox and the functions
// built on it) and the rendering context's report callbacks (PrintOn...)
// raised on the draw thread are therefore handed to the user-interface
// thread through VgPostToUiFunc, which the program installs: it queues the
// task and returns at once. The message box then answers 0, as when no
// message-box function is installed; the report functions answer 0 as
// usual. The task owns copies of the texts, so the draw thread's buffers
// may go at once; it calls the program's functions with the values they
// had when the report was raised.
//
// Without a hand-over function (a headless run) a message box raised on the
// draw thread is written to stderr as one line, in line, and the report
// callbacks run in line on the draw thread. Calls on any other thread are
// not affected.
#include <cstdint>

#include "corvane/corvane_export.h"

// Work for the user-interface thread: the task runs once, with its data, and
// frees that data itself.
using VgUiTask = void (*)(void* data);
// Runs task(data) later on the user-interface thread; never waits for it.
using VgPostToUiFuncType = void (*)(VgUiTask task, void* data);
// The program's hand-over; null until installed.
CORVANE_EXPORT extern VgPostToUiFuncType VgPostToUiFunc;

// True while the calling thread runs a pass as the draw thread.
CORVANE_EXPORT bool VgOnDrawThread();

// The body of a pass, as the draw thread runs it: the model is its argument.
using VgThreadProc = uint32_t (*)(void* model);
// Starts proc(model) on a new thread and gives its handle in *handle; false
// (and no handle) when the system gives no thread. VgStartThreadFunc is
// what the model calls: VgStartThread by default; tests put a function in
// its place that fails, to see that a failed start leaves no view waiting.
// A replacement that succeeds must give a handle of VgStartThread.
using VgStartThreadFuncType = bool (*)(VgThreadProc proc, void* model, void** handle);
CORVANE_EXPORT bool VgStartThread(VgThreadProc proc, void* model, void** handle);
CORVANE_EXPORT extern VgStartThreadFuncType VgStartThreadFunc;
