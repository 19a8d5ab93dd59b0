#pragma once
// The model's drawing pass as a plain thread procedure: the draw thread runs
// it with the model as its argument, and VcModel::Draw and printing call it
// directly for a pass in line. Sets the context's "done" event as its last
// act. 0.
#include <cstdint>

class VcModel;

uint32_t VgDrawPassProc(void* model);
// Stops the model's pass and closes its last draw thread.
void VgCloseDrawThread(VcModel& model);
// The model is going: VgCloseDrawThread, and its context no longer points
// at it (whichever of model and context goes first detaches the other).
void VgModelGone(VcModel& model);
