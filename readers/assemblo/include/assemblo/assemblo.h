#pragma once
// The Inventor plug-in's entry (id and types in corvane/VcPluginContract.h).
//
// LoadInventor(path, out, gl): by the path's extension a part (.ipt) or an
// assembly (.iam) as a plain document of type VD_DOC_INVENTOR holding one
// group of faces per body (an assembly's occurrences as groups moved into
// place), or a drawing (.idw) as the DWF plug-in's document of its last
// sheet, of type VD_DOC_INVENTOR_DRAWING. Read through the Inventor
// Apprentice Server (apprentice/Apprentice.h). 0 with *out set; 23 when no
// server is installed for a part or an assembly; 2 when a call to the
// server fails part way; 1 for every other failure: another extension, a
// file the server cannot open, an assembly stored for an older version, a
// model without a face, a drawing without its server, its sheets or the DWF
// plug-in (*out null). What the load left out and why it failed are traced.
