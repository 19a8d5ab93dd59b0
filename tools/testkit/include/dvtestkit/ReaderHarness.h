#pragma once
// Loading files the way the viewer does, for the readers' tests: through
// file-type detection, the plug-in table and the model (the plug-in module
// from the application directory), or straight through an entry linked into
// the test (the reader's objects). Tests call their entries through these,
// one way for every reader.
#include <memory>
#include <string>

#include "corvane/VcFile.h"
#include "corvane/VcGL.h"
#include "corvane/VcModel.h"
#include "corvane/VcPluginContract.h"

namespace dvtest {

// One load through the model.
struct Loaded {
    short type = 0;     // the detected document type
    short pluginId = 0; // the detected plug-in id
    short result = 0;   // the load result
    std::unique_ptr<VcGL> gl;
    std::unique_ptr<VcModel> model; // the model holding what was loaded
    int Documents() const { return model ? model->files.GetSize() : 0; }
    VcFile* First() const;
};

// Detects the file's type and plug-in and loads it into a new model with a
// rendering context, as a view opens a file. With pluginId given (not -1)
// the detected id is replaced by it. With a width and height the context
// is sized so before the load, as a view's window is.
Loaded LoadFile(const std::string& path, short pluginId = -1, int width = 0, int height = 0);

// Serves `pluginId` by the module `library` (a name such as "neutralis.dll")
// while it lives; the table gets its former library back afterwards, with
// no module of the test left loaded.
class ServedBy {
public:
    ServedBy(short pluginId, const char* library);
    ~ServedBy();
    ServedBy(const ServedBy&) = delete;
    ServedBy& operator=(const ServedBy&) = delete;

private:
    short id_;
    std::string previous_;
};

// What a load entry linked into the test handed back: its status and the
// document it made, owned here.
struct Opened {
    short result = 0;
    std::unique_ptr<VcFile> doc;
};

// Calls a path load entry of any of the contract's path signatures as the
// model does: the path as a buffer of its own, the document through the out
// pointer, the context where the signature takes one.
Opened Open(VdLoadFn* entry, const std::string& path, VcGL* gl = nullptr);
Opened Open(VdLoadConstFn* entry, const std::string& path, VcGL* gl = nullptr);
Opened Open(VdLoadNoViewFn* entry, const std::string& path);
Opened Open(VdLoadConstNoViewFn* entry, const std::string& path);
Opened Open(VdLoadIntFn* entry, const std::string& path, VcGL* gl = nullptr);
// Entries that show documents in windows of their own: no window, not
// restricted.
Opened Open(VdLoadWindowFn* entry, const std::string& path, VcGL* gl = nullptr);
// The entries that take the document type detection chose.
Opened Open(VdLoadTypedFn* entry, const std::string& path, int fileType, VcGL* gl = nullptr);
Opened Open(VdLoadTypedIntFn* entry, const std::string& path, int fileType, VcGL* gl = nullptr);

// What a view does with a loaded document past its load, headless: the
// document (taken over) goes into a model, is meshed and drawn, fitted,
// into a small image through the 2D drawing layer. The fuzz targets and the
// damage sweep run hostile documents through it for the sanitizers to see.
void MeshAndDraw(std::unique_ptr<VcFile> doc, int width = 160, int height = 120);
// The same for what a load through the model left in it.
void MeshAndDraw(Loaded& loaded, int width = 160, int height = 120);

} // namespace dvtest
