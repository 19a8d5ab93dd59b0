#pragma once
#include "VcViewPrivate.h"
// The wait cursor for as long as one operation runs.
#include <QtGui/QGuiApplication>

class VcWaitCursor {
public:
    VcWaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~VcWaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    VcWaitCursor(const VcWaitCursor&) = delete;
    VcWaitCursor& operator=(const VcWaitCursor&) = delete;
};
