#pragma once
// File-type detection: the document type (a 16-bit code) and the plug-in id
// that reads it, from the path's extension or, when the extension decides
// nothing, from the file's first bytes; and the kind of a document type
// (1 2D drawing, 2 raster image, 3 office document, 4 3D model, 5 facet
// model, 0 unknown).
#include "corvane/VcString.h"
#include "corvane/corvane_export.h"

// By extension; when that gives 0 or 40, by content (-1 when the file cannot
// be examined). A path naming a folder, a FIFO or a device gives -1 at once:
// only regular files are opened. The path is used exactly as given.
CORVANE_EXPORT short VgGetFileType(VcString& path, short* pluginId, short flag);
// By extension (the path is not changed: blanks belong to the name); 40
// when the path has no extension (*pluginId then keeps its value). `flag` matters for pdf
// only; a dwg file is opened to tell AutoCAD from I-DEAS drawings.
CORVANE_EXPORT short VgGetFileTypeByExt(VcString& path, short* pluginId, short flag);
// By the file's first bytes and lines, read as text (CR LF counts as LF);
// -1 with pluginId unchanged when the file does not exist, is not a regular
// file or cannot be opened; 0 with id 0 when nothing matches.
CORVANE_EXPORT short VgGetFileTypeByContent(VcString& path, short& pluginId);
// The kind of a document type.
CORVANE_EXPORT short VgGetDimByFileType(short type);
// 4 for a 3D DGN design file, 1 otherwise (also when it cannot be read).
CORVANE_EXPORT short VgGetDgnDimType(VcString path);
// Whether the file may join a view of that kind: 0 it may, 1 it can never
// join another file's view (pictures, documents, pages, media), 2 its kind
// differs.
CORVANE_EXPORT short VgCheckAddDimension(VcString& path, short currentKind);
// 0 and the full path with the file's long name when that differs from its
// short name; file names here have no short form, so the answer is 1 (also
// for a null longPath or a missing file).
CORVANE_EXPORT short VgMakeLongFileName(const char* path, char* longPath);

// Filters of the save dialogs of the view's exports, in the "text|pattern|"
// form of the file dialogs.
CORVANE_EXPORT extern const char vgSaveRAWType[];
CORVANE_EXPORT extern const char vgSaveSTLType[];
CORVANE_EXPORT extern const char vgSaveVRMLType[];
CORVANE_EXPORT extern const char vgSave3DSType[];
CORVANE_EXPORT extern const char vgSaveSTEPType[];
CORVANE_EXPORT extern const char vgSaveIGESType[];
CORVANE_EXPORT extern const char vgSaveDVSType[];
CORVANE_EXPORT extern const char vgSaveDVZType[];
