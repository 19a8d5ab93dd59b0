#pragma once
// Driving the markup tools as a user does, for the view's and the program's
// tests: mouse and key events on the view's window at device points, the
// markup the view's current markup file shows, and the markup dialogs
// answered through their controls.
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "dvplatform/DvMessageBox.h"

#include "corvane/VcEntity.h"
#include "corvane/VcFile.h"
#include "corvane/VcListWalk.h"
#include "corvane/VcMarkupDB.h"
#include "corvane/VcMarkupFile.h"
#include "corvane/VcMarkupLayer.h"
#include "corvane/VcUndoList.h"

#include "dvui/DvControls.h"
#include "dvui/DvDialog.h"
#include "dvui/DvQt.h"
#include "dravelin_view/VcView.h"

namespace at {

// The device point of a model point.
inline QPoint Dev(VcView* v, VcPoint3D p) {
    const VcPoint2D d = v->gl.view.GC2DC(p);
    return {int(std::lround(d.x)), int(std::lround(d.y))};
}

// A device point at fractions of the view's size.
inline QPoint Part(VcView* v, double fx, double fy) {
    return {int(v->gl.view.WIDTH * fx), int(v->gl.view.HEIGHT * fy)};
}

inline void Mouse(VcView* v, QEvent::Type type, QPoint p, Qt::MouseButton button,
                  Qt::MouseButtons held, Qt::KeyboardModifiers keys = Qt::NoModifier) {
    QWidget* w = dvui::DvClientWidget(v);
    QMouseEvent e(type, QPointF(p), w->mapToGlobal(QPointF(p)), button, held, keys);
    QApplication::sendEvent(w, &e);
}

inline void Move(VcView* v, QPoint p, Qt::KeyboardModifiers keys = Qt::NoModifier,
                 Qt::MouseButtons held = Qt::NoButton) {
    Mouse(v, QEvent::MouseMove, p, Qt::NoButton, held, keys);
}

inline void Click(VcView* v, QPoint p, Qt::KeyboardModifiers keys = Qt::NoModifier) {
    Move(v, p, keys);
    Mouse(v, QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton, keys);
    Mouse(v, QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton, keys);
}

// The second click of a double click arrives as the double-click event.
inline void DoubleClick(VcView* v, QPoint p) {
    Click(v, p);
    Mouse(v, QEvent::MouseButtonDblClick, p, Qt::LeftButton, Qt::LeftButton);
    Mouse(v, QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton);
}

inline void Drag(VcView* v, QPoint from, QPoint to, int steps = 4) {
    Move(v, from);
    Mouse(v, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    for (int i = 1; i <= steps; ++i)
        Move(v, from + (to - from) * i / steps, Qt::NoModifier, Qt::LeftButton);
    Mouse(v, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
}

inline void Key(VcView* v, int key) {
    QWidget* w = dvui::DvClientWidget(v);
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(w, &release);
}

// The shown markup of the view's current markup file, in layer order.
inline std::vector<VcEntity*> Shown(VcView* v) {
    std::vector<VcEntity*> out;
    VcMarkupFile* f = v->model.markup ? v->model.markup->GetCurMarkupFile() : nullptr;
    if (f)
        VgForEach<VcMarkupLayer>(f->layers, [&](VcMarkupLayer* layer) {
            VgForEach<VcEntity>(layer->entList, [&](VcEntity* e) {
                if (e->visible)
                    out.push_back(e);
            });
        });
    return out;
}

inline std::map<short, int> Kinds(VcView* v) {
    std::map<short, int> out;
    for (VcEntity* e : Shown(v))
        ++out[e->GetEntType()];
    return out;
}

// The markup records of a saved markup file (the frame's header left out).
inline std::string Records(const std::string& mrk) {
    std::ifstream in(mrk, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    const size_t at = text.find("MODEL_BEGIN");
    return at == std::string::npos ? std::string() : text.substr(at);
}

// The markup file of the view's first document.
inline std::string MarkupPath(VcView* v) {
    VcString p;
    auto* doc = static_cast<VcFile*>(v->model.files.GetHead());
    return doc && VgGetMarkupPath(doc, &p) == 0 && p.GetString() ? p.GetString() : "";
}

inline std::string Describe(const std::map<short, int>& kinds) {
    std::string s;
    for (const auto& [type, n] : kinds)
        s += std::to_string(type) + "x" + std::to_string(n) + " ";
    return s;
}

// The vertices of a polyline or circle markup (the undo list's shape view).
inline std::vector<VcPoint3D> Vertices(VcEntity* e) {
    std::vector<VcPoint3D> out;
    if (auto* shape = dynamic_cast<VcMarkupShape*>(e))
        for (int i = 0; i < shape->GetVertexCount(); ++i)
            out.push_back(shape->GetVertices()[i]);
    return out;
}

inline double Radius(VcEntity* e) {
    auto* shape = dynamic_cast<VcMarkupShape*>(e);
    double* r = shape ? shape->GetRadius() : nullptr;
    return r ? *r : -1.0;
}

// The member lines of a markup dimension or complex markup, in order.
inline std::vector<std::vector<VcPoint3D>> Members(VcEntity* e) {
    std::vector<std::vector<VcPoint3D>> out;
    if (VcList* list = e ? e->GetEntList() : nullptr)
        VgForEach<VcEntity>(*list, [&](VcEntity* m) {
            if (dynamic_cast<VcMarkupShape*>(m))
                out.push_back(Vertices(m));
        });
    return out;
}

inline bool Selected(VcEntity* e) {
    return (e->visible & 4) != 0;
}

// The control of a dialog, as the user reaches it.
template <class T> T* Control(dvui::DvDialog* d, unsigned id) {
    return dynamic_cast<T*>(d->GetDlgItem(id));
}

// Types into the edit and presses OK.
inline bool TypeAndAccept(dvui::DvDialog* d, unsigned id, const std::string& text) {
    auto* edit = Control<dvui::DvEdit>(d, id);
    if (!edit)
        return false;
    edit->SetText(text.c_str());
    d->SendMessage(dvui::WM_COMMAND, dvp::IDOK, 0);
    return true;
}

} // namespace at
