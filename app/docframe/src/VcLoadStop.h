#pragma once
#include "VcDocFramePrivate.h"
// Lets the user stop a load that runs on the user-interface thread. While
// one lives, the reader's stop checks turn the event loop now and then, so
// the progress window shows and Esc or its Cancel is seen; the user's other
// input, timers and sockets are held back meanwhile (they come again after
// the load) and the loading view does not paint, so nothing changes under
// the load.
#include <QtCore/QElapsedTimer>
#include <QtCore/QObject>

#include <string>

class QWidget;
class VcGL;
class VcProgressWnd;

class VcLoadStop : public QObject {
public:
    // Loads into gl's view (its widget view); the progress window shows
    // with the name once the load has gone on a while. Null windows are
    // allowed.
    VcLoadStop(VcGL& gl, QWidget* view, VcProgressWnd* progress, const std::string& name);
    ~VcLoadStop() override;
    VcLoadStop(const VcLoadStop&) = delete;
    VcLoadStop& operator=(const VcLoadStop&) = delete;

    // The user stopped the load.
    bool Stopped() const { return stopped_; }

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override;

private:
    static bool Poll(void* self);
    void Turn();
    bool InProgressWindow(QObject* receiver) const;
    bool InView(QObject* receiver) const;

    VcGL& gl_;
    QWidget* view_;
    VcProgressWnd* progress_;
    std::string name_;
    QElapsedTimer clock_;
    qint64 lastTurn_ = 0;
    bool turning_ = false;
    bool shown_ = false;
    bool resized_ = false;
    bool stopped_ = false;
};
