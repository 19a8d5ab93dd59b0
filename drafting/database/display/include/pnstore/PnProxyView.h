#pragma once
#include "PnDisplayLayer.h"
// The default view provider, built by the display, which owns surfaces.
#include "pnstore/PnSystem.h"
#include "pnstore/pnstore_export.h"

// One surface (none until a host stores one), given for every view number.
class PNSTORE_EXPORT PnProxyView : public PnViewProvider {
public:
    PnProxyView() = default;
    // Deletes the surface it holds.
    ~PnProxyView() override;
    PnProxyView(const PnProxyView&) = delete;
    PnProxyView& operator=(const PnProxyView&) = delete;
    void* ActiveView() override { return nullptr; }
    PnGL* ViewGL(int, int) override { return m_pGL; }
    double PickTolerance() override { return 0.001; }
    void* ThumbnailView() override { return nullptr; }
    void Invalidate(int) override {}
    // Takes the surface as its own (the previous one is deleted).
    void SetGL(PnGL* gl);
    // Gives the surface back to the caller without deleting it.
    PnGL* ReleaseGL();

private:
    PnGL* m_pGL = nullptr;
};

// The library's own view provider, made at library load.
PNSTORE_EXPORT PnProxyView* GfProxyView();
