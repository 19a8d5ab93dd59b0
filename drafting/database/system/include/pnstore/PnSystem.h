#pragma once
// What the drafting database asks of its host's system library (pnsystem):
// the settings object `gp` with the host's state and numbered strings, the
// user-interface manager `gpGUIManager`, the message channel `gpMessage`, the
// host's main window, and the trace channel for diagnostics. The library
// holds default bodies for each, so that it works without a host; a host
// stores its own objects in the globals at start.
#include <cstdint>
#include <string>

#include "pnstore/pnstore_export.h"

class PnGL;

// The host's main window as the database reaches it: the Escape test and the
// timer dispatch of long walks, and the view operations after undo.
class PNSTORE_EXPORT PnHostWindow {
public:
    virtual ~PnHostWindow();
    // True while an Escape key press waits in the queue (it stays there).
    virtual bool PeekEscape();
    // Removes and dispatches one waiting timer message of the timer id.
    virtual void DispatchTimer(int timerId);
    // The view operations: regenerate the views, refresh the layer display,
    // mark for a full redraw, redraw.
    virtual void Regenerate();
    virtual void RefreshLayers();
    virtual void SetFullRedraw();
    virtual void Redraw();
};

// The host's settings and state.
class PNSTORE_EXPORT PnSystem {
public:
    PnSystem();
    virtual ~PnSystem();

    // A host text by number: 27, 28, 29 (prefix of the XTDP table list), 50
    // ("nothing to undo"), 51 (undo failed), 103 ("nothing to redo"), 53, 54
    // and 55 (default line type descriptions), 77 and 87 (file names of the
    // multi-line style and line type files).
    virtual std::string GetString(int n) const;
    // Clears the host's interaction state (before undo and redo); `command`
    // other than 0 also cancels that command's state.
    virtual void ResetInteraction(int command);

    // The host's main window; null when the host has none (undo and redo then
    // do nothing).
    PnHostWindow* m_pMainWnd = nullptr;
    // The current display surface.
    PnGL* m_pCurGL = nullptr;
    // Current command number (27, 77 and 175 change picking and lists; 167
    // picks on locked layers) and the command mode (8: window picks only).
    int m_nCurCommand = 0;
    std::int16_t m_nCurCommandMode = 0;
    // Set while plotting: frozen layers are not drawn.
    std::int16_t m_bPlotting = 0;
    // Set while OpenGL selection names the entities drawn.
    std::int16_t m_bGLSelectName = 0;
    std::int16_t m_bPickLock = 0;
    // 2: long redraws dispatch the model's redraw timer.
    std::int16_t m_nRedrawMode = 0;
    // 1: only text, hatch, multi-line and OLE entities are drawn.
    std::int16_t m_nDispFilter = 0;
    // Bits of the entity kinds whose geometry an enquiry hands out.
    std::int32_t m_nEnqMask = 0xFFFF;
    // 8: chain dimensions are picked by their centre point.
    std::int16_t m_nDimPick = 0;
    // -9: symbol instances update their layers recursively.
    std::int16_t m_nCurLayerSet = 0;
    // The undo switch and the view-undo switch.
    std::int16_t m_bUndo = 1;
    std::int16_t m_bViewUndo = 0;
    // 110: merging layers takes the other layer's data.
    std::int16_t m_nAppMode = 0;
    // 102: fonts of archived text styles are found again by name.
    std::int16_t m_nAppKind = 0;
    // Set: copying records between models reuses same-named layers.
    std::int16_t m_bCopyFlag = 0;
    // 1: line types get GDI pens.
    std::int16_t m_nPenMode = 0;
    // Written by the hatch pattern table.
    double m_dHatchFactor = 1.0;
    // The thickness new entities take.
    double m_dCurThickness = 0.0;
};

// The host's user-interface manager.
class PNSTORE_EXPORT PnGUIManager {
public:
    virtual ~PnGUIManager();
    // The drafting environment folder (line type, hatch pattern and
    // multi-line style files are looked for there).
    virtual std::string GetEnvPath() = 0;
    // Refreshes the host's layer display.
    virtual void UpdateLayerProperty() = 0;
};

// The default user-interface manager: a stored environment folder, or the
// current folder; no layer display.
class PNSTORE_EXPORT PnProxyGUIManager : public PnGUIManager {
public:
    std::string GetEnvPath() override;
    void UpdateLayerProperty() override {}
    void SetEnvPath(const std::string& path) { m_envPath = path; }

private:
    std::string m_envPath;
};

// The host's message channel: shows a text to the user.
class PNSTORE_EXPORT PnMessage {
public:
    virtual ~PnMessage();
    virtual void Message(const char* text, int mode) = 0;
};

// The default message channel shows nothing (there is no user interface).
class PNSTORE_EXPORT PnProxyMessage : public PnMessage {
public:
    void Message(const char*, int) override {}
};

PNSTORE_EXPORT extern PnSystem* gp;
PNSTORE_EXPORT extern PnGUIManager* gpGUIManager;
PNSTORE_EXPORT extern PnMessage* gpMessage;

// Shows host message n through gpMessage (mode 1).
PNSTORE_EXPORT void GfShowHostMessage(int n);

// Diagnostics of the library go to the trace function the host installs,
// never to the standard output; without one they are dropped.
using PnTraceFuncType = void (*)(const char* text);
PNSTORE_EXPORT extern PnTraceFuncType gfTraceFunc;
PNSTORE_EXPORT void GfTrace(const std::string& text);
