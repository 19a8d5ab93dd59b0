#pragma once
// The DXF writer of section results: the lines that a cutting plane or
// polyline left in each document's intersection list, written as an ASCII
// DXF file of LINE entities (with a header, the line-type, layer and
// text-style tables and an empty block section), either in model
// coordinates or in the 2D coordinates of the section plane. Every entity of
// the lists that answers Get3DLine becomes one LINE.
#include "corvane/corvane_export.h"

class VcModel;

// 0 when written; 1 when the file cannot be created or written (no message;
// nothing is left under path), or when the model holds no section lines
// (message 62876; no file is made).
CORVANE_EXPORT short VgSectionSave2DXF(char* path, VcModel* model);
// The same with every point mapped into the section plane a x + b y + c z +
// d = 0 given as plane[0..3]: with n the unit normal, the second axis r is
// the y axis when n has no y component and otherwise the z axis, made
// orthogonal to n; the first axis is r × n, and a point p is written as
// (p · u, p · r, 0). A normal of length 0 gives 1 (no file).
CORVANE_EXPORT short VgSectionSave2DXF2D(char* path, VcModel* model, double plane[]);
