#pragma once
#include "VcControlPrivate.h"
// The control's look at keys before its windows take them: the paging keys
// turn the pages of a shown web page or office document, and while a
// document is shown in secure mode the copy and screen-print keys do
// nothing in the control's windows. Only this process's own windows are
// watched; nothing reaches into other programs' input.
#include <QtCore/QObject>

class DravelinX;

class VcControlKeys : public QObject {
public:
    // Watches the application's events from now on.
    explicit VcControlKeys(DravelinX& control);
    ~VcControlKeys() override;
    VcControlKeys(const VcControlKeys&) = delete;
    VcControlKeys& operator=(const VcControlKeys&) = delete;

    // What this process put on the clipboard is taken back, so that a
    // picture of a secured document is not left there; what other programs
    // put there stays.
    static void TakeClipboard();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    DravelinX& control_;
};
