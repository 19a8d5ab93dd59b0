/*
 * Owns the markup files of a set of documents and passes saving, drawing, picking and box requests
 * on to them. Loading links a document and its markup file to each other, and DeleteAll undoes
 * that link before deleting. One file is the current one, which limits picking unless pickAll is
 * set.
 */
#include "corvane/VcMarkupDB.h"

#include <cstdint>

#include "corvane/VcFile.h"
#include "corvane/VcListWalk.h"
#include "corvane/VcMarkupFile.h"
#include "VcGLBridge.h"

namespace {

// The context's display type for the length of one drawing call.
class DisplayTypeScope {
public:
    // The swap returns the previous type, which the destructor puts back however the call ends. A
    // copy would put it back twice, hence the deleted copies.
    DisplayTypeScope(VcGL* gl, short type)
        : gl_(gl), was_(corvane::detail::SwapDisplayType(gl, type)) {}
    ~DisplayTypeScope() { corvane::detail::SwapDisplayType(gl_, was_); }
    DisplayTypeScope(const DisplayTypeScope&) = delete;
    DisplayTypeScope& operator=(const DisplayTypeScope&) = delete;

private:
    VcGL* gl_;
    short was_;
};

constexpr short kDisplayGDI = 2;
constexpr short kDisplayOpenGL = 1;

} // namespace

VcMarkupDB::VcMarkupDB() = default;

VcMarkupDB::~VcMarkupDB() {
    DeleteAll();
}

short VcMarkupDB::AddTail(void* markupFile) {
    if (!markupFile)
        return 1;
    files.AddTail(markupFile);
    return 0;
}

short VcMarkupDB::SetCurMarkupFile(VcMarkupFile* file) {
    if (!file)
        return 1;
    curFile = file;
    return 0;
}

short VcMarkupDB::LoadMarkupFile(VcFile* document, VcGL* gl) {
    if (!document)
        return 1;
    // A second load is a no-op only if the document's markup file is in this list; otherwise a new
    // file takes its place in the document.
    if (document->markupFile && files.Find(document->markupFile))
        return 0;
    auto* file = new VcMarkupFile(document, gl);
    AddTail(file);
    file->pickAllLayers = pickAll;
    // The first file loaded becomes current; later loads leave the choice alone.
    if (!curFile)
        curFile = file;
    document->markupFile = file;
    return 0;
}

short VcMarkupDB::SaveMarkupDB() {
    VgForEach<VcMarkupFile>(files, [](VcMarkupFile* file) { file->SaveMarkupFile(); });
    return 0;
}

short VcMarkupDB::Draw(VcGL* gl) {
    if (corvane::detail::MarkupMode(gl) == 0)
        return 0;
    DisplayTypeScope gdi(gl, kDisplayGDI);
    VgForEach<VcMarkupFile>(files, [&](VcMarkupFile* file) {
        if (file->shown)
            file->Draw(gl);
    });
    return 0;
}

short VcMarkupDB::DrawForPicking(VcGL* gl) {
    DisplayTypeScope openGL(gl, kDisplayOpenGL);
    uint32_t index = 0;
    VgForEach<VcMarkupFile>(files, [&](VcMarkupFile* file) {
        // A name is pushed for skipped files too, so it equals the file's place in the list: with
        // the second of three hidden, the third is still 2.
        corvane::detail::LoadPushName(gl, index++);
        if (file->shown && (pickAll || file == curFile))
            file->DrawForPicking(gl);
        corvane::detail::PopName(gl);
    });
    return 0;
}

short VcMarkupDB::SetMBox(int page) {
    VgForEach<VcMarkupFile>(files, [&](VcMarkupFile* file) { file->SetMBox(page); });
    return 0;
}

short VcMarkupDB::GetMBox(VcMinMax* box, int page) {
    if (!box)
        return 1;
    // The boxes are recomputed for the page first. They are then added to box without resetting
    // it, so the caller must initialise it.
    SetMBox(page);
    VgForEach<VcMarkupFile>(files, [&](VcMarkupFile* file) { box->AddToMinMax(&file->mbox); });
    return 0;
}

short VcMarkupDB::IsEntity(VcEntity* entity) {
    return VgFindIf<VcMarkupFile>(files, [&](VcMarkupFile* f) { return f->IsEntity(entity); }) ? 1
                                                                                               : 0;
}

short VcMarkupDB::DeleteAll() {
    VgForEach<VcMarkupFile>(files, [](VcMarkupFile* file) {
        // The link is cleared only if it still leads to this file. The document must still be
        // alive at this point.
        if (file->document && file->document->markupFile == file)
            file->document->markupFile = nullptr;
        delete file;
    });
    files.RemoveAll();
    curFile = nullptr;
    return 0;
}
