#pragma once
// The markup database of one model: one markup file per document that has
// markup, and the current one. The model creates and deletes it; the
// database owns its markup files.
#include "corvane/VcList.h"
#include "corvane/VcMinMax.h"
#include "corvane/corvane_export.h"

class VcEntity;
class VcFile;
class VcGL;
class VcMarkupFile;

class CORVANE_EXPORT VcMarkupDB {
public:
    VcMarkupDB();
    // DeleteAll.
    ~VcMarkupDB();
    VcMarkupDB(const VcMarkupDB&) = delete;
    VcMarkupDB& operator=(const VcMarkupDB&) = delete;

    // Appends a markup file (the database owns it from then on); 0, or 1
    // for null.
    short AddTail(void* markupFile);
    // 1 for null, else 0.
    short SetCurMarkupFile(VcMarkupFile* file);
    VcMarkupFile* GetCurMarkupFile() const { return curFile; }
    // A new markup file for the document, read from its markup file when
    // there is one, appended with the database's pick-all flag, made
    // current when none is, and linked to the document. A document already
    // linked to a file of this database keeps it. 0, or 1 for null.
    short LoadMarkupFile(VcFile* document, VcGL* gl);
    // Each file's SaveMarkupFile; 0.
    short SaveMarkupDB();

    // Nothing while the context does not show markup; otherwise each shown
    // file with the context switched to GDI for the call. 0.
    short Draw(VcGL* gl);
    // Each file under its index in the list on the name stack; a shown file
    // draws its layers for picking when pickAll is set or it is the current
    // one. The context draws by OpenGL for the call. 0.
    short DrawForPicking(VcGL* gl);
    // The files' boxes on that page; 0.
    short SetMBox(int page);
    // SetMBox(page), then the union of the files' boxes into *box; 0, or 1
    // for null.
    short GetMBox(VcMinMax* box, int page);
    // 1 when a markup file holds the entity, else 0.
    short IsEntity(VcEntity* entity);
    // Unlinks every document from its markup file, deletes the files and
    // empties the list; the current file becomes null. 0.
    short DeleteAll();

    VcMarkupFile* curFile = nullptr; // one of the list's
    void* reserved = nullptr;
    VcList files;      // of VcMarkupFile*, owned
    short pickAll = 1; // 0: only the current file takes part in picking
    int changed = 0;   // set by the markup tools when they add markup
};
