#pragma once
// The mesh plug-in's entries (ids and types in corvane/VcPluginContract.h).
//
// LoadRAW(path, out, gl): a triangle file as a plain document holding one
// facet list per object, in the file's units. The path names the format:
// ".3ds" or ".3DS" (or a file that starts as one), ".obj", ".smf", ".raw"
// (letter case as written); any other path gives 6. 0 with *out set; 1 when
// the file cannot be read or is not of its format, 2 when it holds no
// triangle (*out null). What was passed over is traced, kinds and counts.
//
// Save3DS(path, model), SaveRAW(path, documentCount, model): the visible
// entities of the shown documents as one 3D Studio or RAW file. 0 when
// written; 1 when nothing could be written or no entity had triangles (the
// target is left as it was).
