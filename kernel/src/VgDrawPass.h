#pragma once
// The model's drawing pass as the rendering context needs it now: every
// pass runs in line on the calling thread. The draw thread (threaded passes,
// the markup database) takes this over.
class VcGL;
class VcModel;

namespace vgdraw {

// A pass of the model through its context: 1 without a context or device
// context, else 0. `threaded` is accepted and the pass runs in line.
short DrawModel(VcModel* model, short threaded);
// The pass body: InitDisplay, the documents, EndDisplay; sets "done" last.
void DrawPass(VcGL* gl);
// The markup laid over the model; there is none yet.
void DrawMarkup(VcModel* model, VcGL* gl);

} // namespace vgdraw
