#pragma once
// A plain X client of the tests, for what a window manager asks of the
// program's windows: which top-level windows a process shows, which one has
// the input focus, whether a window answers a ping (the test a desktop makes
// before it calls a program "not responding") and closing a window as its
// close button does.
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace xt {

class XClient {
public:
    XClient() : c_(xcb_connect(nullptr, nullptr)) {
        if (xcb_connection_has_error(c_))
            return;
        root_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
        // The answers to pings come to the root window (Qt sends them to
        // those who listen for its structure).
        const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_change_window_attributes(c_, root_, XCB_CW_EVENT_MASK, &mask);
        protocols_ = Atom("WM_PROTOCOLS");
        ping_ = Atom("_NET_WM_PING");
        delete_ = Atom("WM_DELETE_WINDOW");
        pid_ = Atom("_NET_WM_PID");
        xcb_flush(c_);
    }
    ~XClient() { xcb_disconnect(c_); }
    XClient(const XClient&) = delete;
    XClient& operator=(const XClient&) = delete;

    bool Ready() const { return root_ != 0; }

    // The shown top-level windows of the process, largest first.
    std::vector<xcb_window_t> Windows(long pid) {
        std::vector<std::pair<long, xcb_window_t>> found;
        auto* tree = xcb_query_tree_reply(c_, xcb_query_tree(c_, root_), nullptr);
        if (!tree)
            return {};
        const xcb_window_t* children = xcb_query_tree_children(tree);
        for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
            const xcb_window_t w = children[i];
            if (Cardinal(w, pid_) != pid)
                continue;
            auto* attributes =
                xcb_get_window_attributes_reply(c_, xcb_get_window_attributes(c_, w), nullptr);
            auto* geometry = xcb_get_geometry_reply(c_, xcb_get_geometry(c_, w), nullptr);
            if (attributes && geometry && attributes->map_state == XCB_MAP_STATE_VIEWABLE)
                found.push_back({-long(geometry->width) * geometry->height, w});
            std::free(attributes);
            std::free(geometry);
        }
        std::free(tree);
        std::sort(found.begin(), found.end());
        std::vector<xcb_window_t> out;
        for (const auto& [area, w] : found)
            out.push_back(w);
        return out;
    }

    xcb_window_t Focus() {
        auto* f = xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr);
        const xcb_window_t w = f ? f->focus : 0;
        std::free(f);
        return w;
    }

    // Asks the window to close, as its close button does.
    void Close(xcb_window_t w) {
        Send(w, delete_, 0);
        xcb_flush(c_);
    }

    // True when the window answers a ping within ms.
    bool Answers(xcb_window_t w, int ms) {
        const uint32_t stamp = ++stamp_;
        Send(w, ping_, stamp, w);
        xcb_flush(c_);
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < end) {
            while (xcb_generic_event_t* e = xcb_poll_for_event(c_)) {
                bool answer = false;
                if ((e->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
                    auto* m = reinterpret_cast<xcb_client_message_event_t*>(e);
                    answer = m->type == protocols_ && m->data.data32[0] == ping_ &&
                             m->data.data32[1] == stamp && m->data.data32[2] == w;
                }
                std::free(e);
                if (answer)
                    return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

private:
    xcb_atom_t Atom(const char* name) {
        auto* r = xcb_intern_atom_reply(
            c_, xcb_intern_atom(c_, 0, uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t a = r ? r->atom : 0;
        std::free(r);
        return a;
    }
    long Cardinal(xcb_window_t w, xcb_atom_t property) {
        auto* r = xcb_get_property_reply(
            c_, xcb_get_property(c_, 0, w, property, XCB_ATOM_CARDINAL, 0, 1), nullptr);
        long value = -1;
        if (r && xcb_get_property_value_length(r) >= 4)
            value = *static_cast<const uint32_t*>(xcb_get_property_value(r));
        std::free(r);
        return value;
    }
    void Send(xcb_window_t w, xcb_atom_t protocol, uint32_t stamp, uint32_t extra = 0) {
        xcb_client_message_event_t m{};
        m.response_type = XCB_CLIENT_MESSAGE;
        m.format = 32;
        m.window = w;
        m.type = protocols_;
        m.data.data32[0] = protocol;
        m.data.data32[1] = stamp ? stamp : XCB_CURRENT_TIME;
        m.data.data32[2] = extra;
        xcb_send_event(c_, 0, w, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&m));
    }

    xcb_connection_t* c_;
    xcb_window_t root_ = 0;
    xcb_atom_t protocols_ = 0, ping_ = 0, delete_ = 0, pid_ = 0;
    uint32_t stamp_ = 0;
};

} // namespace xt
