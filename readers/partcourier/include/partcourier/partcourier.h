#pragma once
// The STEP reader plug-in (id 15). Its load entry, from the plug-in contract:
//
//     short LoadSTEP(const char* path, VcFile** document, VcGL* view);
//
// reads an ISO 10303-21 file written in the AP203 schema
// (config_control_design) or the AP214 schema (automotive_design, also its
// _cc1/_cc2 forms), the name matched without regard to case. The new
// document (file type 2, format "STEP", detail "AP 203" or "AP 214") is
// stored into *document before anything is read; the caller owns it from
// then on. An assembly gives one group per root product with a group per
// product occurrence inside, each placed as the file says; a single part
// gives one group named "Part". Lengths are converted from the file's
// length unit into millimetres.
//
// 0: the document holds what could be converted. A file cut short or with
// records that cannot be read loads with what could be read; entities that
// cannot be converted are left out. 17: the file cannot be read as an
// ISO 10303-21 file, its header does not name exactly one schema, the
// schema is neither of the two (nothing is converted then), or no face or
// surface of it gives an entity.
//
// Nothing is written to the standard streams and the current directory is
// never changed: each load writes its log (what was skipped and why, and on
// 17 the reason) to a new file "partcourier-XXXXXX.log" (six random
// characters) in the program's private temporary folder, of which the 16
// newest are kept, and a one-line summary naming that file to the trace
// function. The view may be
// null (no progress is shown). Loads on two threads do not share state.
