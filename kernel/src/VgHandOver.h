#pragma once
// The draw thread's side of VgDrawThread.h: which thread draws, its handle,
// and the hand-over of messages and reports to the user-interface thread.
#include <functional>

namespace corvane::detail {

// Marks the calling thread as the draw thread for the rest of its life.
void EnterDrawThread();
// Waits for the end of a thread of VgStartThread and frees its handle; null
// does nothing.
void CloseThread(void* handle);
// True on the draw thread while the program has installed its hand-over:
// reports must then be handed over instead of called here.
bool MustHandOver();
// Queues f for the user-interface thread (MustHandOver must hold).
void HandOver(std::function<void()> f);
// A message box raised on the draw thread: handed over, or without a
// hand-over written to stderr as one line. The answer: 0.
int MessageFromDrawThread(const char* text, unsigned type);

} // namespace corvane::detail
