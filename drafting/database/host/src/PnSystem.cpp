/*
 * Holds the process-wide host objects of the drafting database and the free functions that reach
 * them through global pointers. Callers go through gp, gpGUIManager and gpMessage, so another
 * object put there takes over from the built-in one. Numbered texts flow from GetString to the
 * GfShowHostMessage functions, which hand them to gpMessage, and to GfLoadString, which copies
 * them out. Folder lookups go from a path set in the manager to the key store and then to the
 * current folder. The B-spline library is loaded on demand, and its object lives until the system
 * object is destroyed.
 */
#include "pnstore/PnSystem.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "dvplatform/DvKeyStore.h"
#include "dvplatform/DvPaths.h"
#include "dvplatform/DvModule.h"
#include "pnstore/PnBspInterface.h"
#include "pnstore/PnThreadTimer.h"

// The globals of the host's system library are made in this order at
// library load and go in the reverse order: the settings object, then the
// interfaces. The pointers are set before any code runs (other objects made
// at load may reach them). The layers above make their own globals after
// these: the database system, the default file interface (which installs
// itself in gpFileIO) and the default view.
namespace {

// Made first and so destroyed last: its destructor deletes the B-spline object when the two
// proxies below are gone already.
PnSystem gvDefaultSystem;
PnProxyGUIManager gvProxyGUIManager;
PnProxyMessage gvProxyMessage;

} // namespace

PnSystem* gp = &gvDefaultSystem;
PnGUIManager* gpGUIManager = &gvProxyGUIManager;
PnFileIO* gpFileIO = nullptr;
PnMessage* gpMessage = &gvProxyMessage;
PnTraceFuncType gfTraceFunc = nullptr;

// Gives the built-in manager even while another one is installed in gpGUIManager.
PnProxyGUIManager* GfProxyGUIManager() {
    return &gvProxyGUIManager;
}

dvp::DvModule GfLoadProgramLibrary(const char* name) {
    if (!name || !*name)
        return nullptr;
    // The name is the bare stem: "abc" loads libabc.so from the application's own folder.
    return dvp::LoadModule((dvp::AppDirectory() + "/lib" + name + ".so").c_str());
}

// The view provider is asked first, for view 0; m_pCurGL serves when there is no provider or it
// has no such view. The result can be null.
PnGL* GfCurrentGL() {
    if (gp && gp->m_pViewProvider)
        if (PnGL* gl = gp->m_pViewProvider->ViewGL(0, 0))
            return gl;
    return gp ? gp->m_pCurGL : nullptr;
}

PnHostWindow::~PnHostWindow() = default;
// The base window reports no Escape, so code that polls it sees nothing to stop for.
bool PnHostWindow::PeekEscape() {
    return false;
}
void PnHostWindow::DispatchTimer(int timerId) {
    PnThreadTimer::Dispatch(timerId);
}
void PnHostWindow::Regenerate() {}
void PnHostWindow::RefreshLayers() {}
void PnHostWindow::SetFullRedraw() {}
void PnHostWindow::Redraw() {}

PnViewProvider::~PnViewProvider() = default;

PnHostDocument::~PnHostDocument() = default;

PnGL* PnHostDocument::ViewGL(int view) {
    // Unlike GfCurrentGL this does not fall back to m_pCurGL: without a provider the result is
    // null.
    return gp && gp->m_pViewProvider ? gp->m_pViewProvider->ViewGL(view, 0) : nullptr;
}

PnBspInterface::~PnBspInterface() = default;

PnEhBase::~PnEhBase() = default;
void PnEhBase::Message(int, long) {}

PnSystem::PnSystem() = default;
PnSystem::~PnSystem() {
    // The library stays loaded, so the object's code is still there.
    delete m_pBspInf;
}

// The numbers are fixed by the callers and do not run in order here, so search the whole switch
// before adding one. Numbers 77, 87, 97 and 98 give file or face names instead of messages, and
// must not be reworded as prose. A %s is returned as it stands for the caller to fill; an unknown
// number gives an empty string.
std::string PnSystem::GetString(int n) const {
    switch (n) {
    case 1:
        return "is a double-byte vector font that is not loaded. ";
    case 2:
        return "is a Latin vector font that is not loaded. ";
    case 4:
        return "Choose a font file to draw its texts with?";
    case 5:
        return "Vector fonts (*.vf)|*.vf||";
    case 19:
        return "This part refers to an external drawing and cannot be exploded. Make it an "
               "internal part of this drawing? (This clears the undo history.)";
    case 29:
        return "XTDP tables [";
    case 35:
        return "The window has neither width nor height: the view was not changed.";
    case 36:
        return "The view cannot be zoomed out that far.";
    case 37:
        return "The view cannot be zoomed in that far.";
    case 38:
        return "Zoomed out that far, the view would be too wide.";
    case 39:
        return "Zoomed in that far, the view would be too narrow.";
    case 40:
        return "Zoomed out that far, the view would be too high.";
    case 41:
        return "Zoomed in that far, the view would be too low.";
    case 42:
    case 44:
        return "Zoomed out that far, the view would be too small to show.";
    case 43:
    case 45:
        return "Zoomed in that far, the view would be too small to show.";
    case 46:
        return "The double-byte vector font %s could not be loaded: font 0 is used.";
    case 47:
        return "The Latin vector font %s could not be loaded: font 0 is used.";
    case 49:
        return "Pick the second entity of the intersection.";
    case 50:
        return "There is nothing to undo.";
    case 72:
        return "Dravelin plot";
    case 73:
        return "Add";
    case 74:
        return "Remove";
    case 75:
        return "Local";
    case 76:
        return "Global";
    case 99:
        return "The last entity was selected.";
    case 100:
        return "There is no last entity to select.";
    case 102:
        return "Deleting this many entities takes much undo memory. Clear the undo history "
               "first?";
    case 51:
        return "The undo step could not be applied; the undo history was cleared.";
    case 53:
        return "Solid line";
    case 54:
        return "Dashed line";
    case 55:
        return "Dotted line";
    case 56:
        return "The symbol library %s cannot be opened.";
    case 57:
        return "Loading the symbol library %s";
    case 58:
        return "Reading %s as a symbol library of the older format";
    case 59:
        return "The older symbol library %s could not be read.";
    case 60:
        return "Reading the model database %s as a symbol library";
    case 61:
        return "The symbol library %s could not be read as a model database.";
    case 62:
        return "The symbol library %s could not be read.";
    case 63:
        return "The symbol library %s is loaded.";
    case 64:
        return "Saving the symbol library %s";
    case 65:
    case 68:
        return "The symbol library %s is saved.";
    case 66:
    case 67:
        return "The symbol library %s could not be saved.";
    case 77:
        return "tarNEL.mln";
    case 79:
        return "No entity was found at the pick for an intersection.";
    case 81:
        return "The vector font %s cannot be found.";
    case 84:
        return "The image library pnimage cannot be loaded: raster images are not read.";
    case 85:
        return "The raster library pnpixels cannot be loaded: raster images are not read.";
    case 86:
        return "The metafile %s cannot be placed.";
    case 87:
        return "tarNEL.lin";
    case 95:
        return "The font %s is missing: its texts are drawn in the default face.";
    case 96:
        return "The font %s is missing: %s is used in its place.";
    case 97:
        return "DejaVu Sans";
    case 98:
        return "Gulim";
    case 103:
        return "There is nothing to redo.";
    case 104:
        return "The SHX font %s cannot be used.";
    case 105:
        return "The TrueType face %s is not installed: its texts are not drawn.";
    case 5007:
        return "The drawing %s cannot be opened.";
    case 5008:
        return "The symbol library %s cannot be written.";
    case 5009:
        return "The symbol library %s cannot be read.";
    case 10526:
        return "Dravelin drafting";
    case 13816:
        return "The XTDP table %s exists already: the drawing's XTDP fields and records are not "
               "read.";
    default:
        return std::string();
    }
}

void PnSystem::ResetInteraction(int) {}

// Returns 1 when the B-spline interface is ready, else 0. A failure is not remembered: the next
// call tries again, and a library that did load keeps its handle, so only the lookup is repeated.
short PnSystem::LoadBspInf() {
    if (m_pBspInf)
        return 1;
    if (!m_hPnCurves) {
        // Only beside this library: the B-spline library stands on this one,
        // and a copy of it found elsewhere would bring a second database.
        const std::string self = dvp::ModuleFileNameOf(reinterpret_cast<const void*>(&gp));
        // With this library at /opt/app/libhost.so, the path tried is /opt/app/libpncurves.so. A
        // path without a slash names no folder, so nothing is loaded and the result is 0.
        const auto slash = self.rfind('/');
        if (slash != std::string::npos)
            m_hPnCurves = dvp::LoadModule((self.substr(0, slash + 1) + "libpncurves.so").c_str());
        if (!m_hPnCurves)
            return 0;
    }
    auto make = reinterpret_cast<PnGetBspInterfaceFunc>(
        dvp::ModuleSymbol(m_hPnCurves, "GfGetBspInterface"));
    // The symbol may be absent from the library, hence the test before the call. The object made
    // belongs to this system, whose destructor deletes it.
    m_pBspInf = make ? make() : nullptr;
    return m_pBspInf ? 1 : 0;
}

PnGUIManager::~PnGUIManager() = default;

// Making a manager installs it at once; the one it replaces is not remembered.
PnProxyGUIManager::PnProxyGUIManager() {
    gpGUIManager = this;
}

// Takes over the two folders only. Unlike the default constructor it leaves gpGUIManager alone, so
// a short-lived copy does not displace the installed manager.
PnProxyGUIManager::PnProxyGUIManager(const PnProxyGUIManager& other)
    : PnGUIManager(), m_envPath(other.m_envPath), m_fntPath(other.m_fntPath) {}

PnProxyGUIManager& PnProxyGUIManager::operator=(const PnProxyGUIManager& other) {
    m_envPath = other.m_envPath;
    m_fntPath = other.m_fntPath;
    return *this;
}

PnProxyGUIManager::~PnProxyGUIManager() {
    // A pointer to a manager that is gone would be the next caller's crash.
    if (gpGUIManager == this)
        gpGUIManager = this == &gvProxyGUIManager ? nullptr : &gvProxyGUIManager;
}

namespace {

std::string OrCurrentFolder(std::string path) {
    return path.empty() ? dvp::CurrentDirectory() : path;
}

} // namespace

std::string PnProxyGUIManager::GetRegistryValue(const char* name) {
    if (!name || !gp)
        return std::string();
    // The key is built anew on each call, so a change of product name or version in gp moves the
    // lookup at once.
    const std::string key =
        "SOFTWARE\\KVT\\" + gp->m_strProductName + "\\" + gp->m_strVersion + "\\EnvPath";
    std::string value;
    // A value that cannot be read and one stored empty look alike to the getters below: both lead
    // to the current folder.
    if (!dvp::ReadKeyString(dvp::KeyRoot::LocalMachine, key, name, value))
        return std::string();
    return value;
}

std::string PnProxyGUIManager::GetEnvPath() {
    // A folder set in the manager hides the stored one; the key store is read only while none is
    // set.
    return OrCurrentFolder(m_envPath.empty() ? GetRegistryValue("env") : m_envPath);
}

std::string PnProxyGUIManager::GetFntPath() {
    return OrCurrentFolder(m_fntPath.empty() ? GetRegistryValue("font") : m_fntPath);
}

std::string PnProxyGUIManager::GetTmpPath() {
    // No folder set in the manager comes first here or in GetSymPath; both start at the key store.
    return OrCurrentFolder(GetRegistryValue("tmp"));
}

std::string PnProxyGUIManager::GetSymPath() {
    return OrCurrentFolder(GetRegistryValue("sym"));
}

PnFileIO::~PnFileIO() = default;

PnMessage::~PnMessage() = default;
void PnMessage::MessageId(int, int) {}
void PnMessage::Status(const char*) {}
// Answers 1 without asking, so a caller gets its answer even where there is no user interface.
int PnMessage::AskOkCancel(const char*) {
    return 1;
}

void GfShowHostMessage(int n) {
    // A number GetString does not know still reaches Message, with an empty text.
    if (gpMessage && gp)
        gpMessage->Message(gp->GetString(n).c_str(), 1);
}

void GfShowHostMessage(int n, const std::string& arg) {
    if (!gpMessage || !gp)
        return;
    // The host's text is a format with one %s; nothing else in it is read
    // as a conversion.
    std::string text = gp->GetString(n);
    // Only the first %s is replaced: number 81 with "a.vf" gives "The vector font a.vf cannot be
    // found." A text without %s is shown unchanged and arg is dropped.
    if (const std::size_t at = text.find("%s"); at != std::string::npos)
        text.replace(at, 2, arg);
    gpMessage->Message(text.c_str(), 1);
}

int GfLoadString(char* buffer, int size, unsigned int id) {
    if (!buffer || size <= 0)
        return 0;
    const std::string text = gp ? gp->GetString(static_cast<int>(id)) : std::string();
    // One byte is kept for the terminator, and the test above makes size at least 1, so size - 1
    // cannot go negative. Number 87 has 10 characters: a buffer of 8 takes 7 of them, with the
    // terminator at index 7, and 7 is returned.
    const std::size_t n = std::min(text.size(), static_cast<std::size_t>(size - 1));
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return static_cast<int>(n);
}

void GfLoadString(std::string& text, unsigned int id) {
    text = gp ? gp->GetString(static_cast<int>(id)) : std::string();
}

void GfTrace(const std::string& text) {
    // The pointer is into the caller's string, so a trace function that keeps the text must copy
    // it.
    if (gfTraceFunc)
        gfTraceFunc(text.c_str());
}
