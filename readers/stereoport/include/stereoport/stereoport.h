#pragma once
// The STL plug-in's entries (ids and types in corvane/VcPluginContract.h).
//
// LoadSTL(path, out, gl): a text or binary STL file as a plain document of
// type VD_DOC_STL holding one facet list with every facet of the file, in
// the file's millimetres. 0 with *out set; 1 when the file cannot be read or
// is no STL file, 2 when it is malformed or holds no facet (*out null). What
// was passed over (facets with a coordinate that is not a number, the rest
// of a cut file) is traced.
//
// SaveSTL / SaveSTLB(path, documentCount, model): the visible entities of
// the shown documents as one text or binary STL file. 0 when written; 1
// when nothing could be written or no entity had triangles (the target is
// left as it was). Entities without triangles are passed over and counted
// in the trace.
