/*
 * Defines the global host interfaces and their built-in defaults, so that the database can run
 * with no host attached: the window calls do nothing, messages come from a fixed table, and
 * tracing is silent until gfTraceFunc is set.
 */
#include "pnstore/PnSystem.h"

#include <filesystem>
#include <system_error>

namespace {

PnSystem gvDefaultSystem;
PnProxyGUIManager gvProxyGUIManager;
PnProxyMessage gvProxyMessage;

} // namespace

// These pointers start at the static defaults and are not null unless someone clears them.
PnSystem* gp = &gvDefaultSystem;
PnGUIManager* gpGUIManager = &gvProxyGUIManager;
PnMessage* gpMessage = &gvProxyMessage;
PnTraceFuncType gfTraceFunc = nullptr;

PnHostWindow::~PnHostWindow() = default;
bool PnHostWindow::PeekEscape() {
    return false;
}
void PnHostWindow::DispatchTimer(int) {}
void PnHostWindow::Regenerate() {}
void PnHostWindow::RefreshLayers() {}
void PnHostWindow::SetFullRedraw() {}
void PnHostWindow::Redraw() {}

PnSystem::PnSystem() = default;
PnSystem::~PnSystem() = default;

// An unknown number gives an empty string, not an error.
std::string PnSystem::GetString(int n) const {
    switch (n) {
    case 29:
        return "XTDP tables [";
    case 50:
        return "There is nothing to undo.";
    case 51:
        return "The undo step could not be applied; the undo history was cleared.";
    case 53:
        return "Solid line";
    case 54:
        return "Dashed line";
    case 55:
        return "Dotted line";
    case 77:
        return "tarNEL.mln";
    case 87:
        return "tarNEL.lin";
    case 103:
        return "There is nothing to redo.";
    default:
        return std::string();
    }
}

void PnSystem::ResetInteraction(int) {}

PnGUIManager::~PnGUIManager() = default;

std::string PnProxyGUIManager::GetEnvPath() {
    if (!m_envPath.empty())
        return m_envPath;
    // With the error code a failed look-up gives an empty path and does not throw.
    std::error_code ec;
    return std::filesystem::current_path(ec).string();
}

PnMessage::~PnMessage() = default;

void GfShowHostMessage(int n) {
    // The temporary string lives until Message returns, so the pointer must not be kept beyond the
    // call.
    if (gpMessage && gp)
        gpMessage->Message(gp->GetString(n).c_str(), 1);
}

void GfTrace(const std::string& text) {
    if (gfTraceFunc)
        gfTraceFunc(text.c_str());
}
