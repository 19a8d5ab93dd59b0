#pragma once
// What the pictures against view3dscene need: an X display of one's own for
// it, and the silhouette of a picture cut to its own box, so that framing
// (window size, margins, zoom) does not count when two are laid over each
// other.
//
// Each XServer starts its own Xvfb, which picks a free display and tells
// which (-displayfd): servers started at the same time never share or race
// for one, and the display is ready once its number arrives.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "dvpaint/DvPaint.h"

namespace worldpictures {

// An Xvfb of its own, gone with the object.
class XServer {
public:
    XServer() {
        int fds[2];
        if (pipe(fds) != 0)
            return;
        pid_ = fork();
        if (pid_ == 0) {
            close(fds[0]);
            const std::string fd = std::to_string(fds[1]);
            const int null = open("/dev/null", O_RDWR);
            dup2(null, 0);
            dup2(null, 1);
            dup2(null, 2);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1280x24",
                   "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        // The display number arrives once the server takes clients; wait
        // for it, however long a busy machine takes.
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        while (pid_ > 0 && poll(&p, 1, 120000) > 0) {
            char c;
            if (read(fds[0], &c, 1) != 1 || c == '\n')
                break;
            number += c;
        }
        close(fds[0]);
        if (!number.empty())
            display_ = ":" + number;
    }
    ~XServer() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;
    const std::string& Display() const { return display_; }

private:
    pid_t pid_ = -1;
    std::string display_;
};

// Pixels unlike the top-left corner (the background) within the box of
// the silhouette.
struct Silhouette {
    int x0 = 0, y0 = 0, width = 0, height = 0; // the box, in pixels
    std::unique_ptr<dvp::DvImage> image;
    dvp::DvColorRef back = 0;
    // At (u, v) of the box, each from 0 to 1.
    bool At(double u, double v) const {
        const int x = x0 + std::min(width - 1, int(u * width));
        const int y = y0 + std::min(height - 1, int(v * height));
        return image->Pixel(x, y) != back;
    }
};

inline bool Silhouetted(const std::string& png, Silhouette& s, std::string& why) {
    s.image.reset(dvp::DvImage::LoadPng(png.c_str()));
    if (!s.image) {
        why = "cannot read " + png;
        return false;
    }
    const dvp::DvImage& image = *s.image;
    s.back = image.Pixel(0, 0);
    int x0 = image.Width(), y0 = image.Height(), x1 = -1, y1 = -1;
    for (int y = 0; y < image.Height(); ++y)
        for (int x = 0; x < image.Width(); ++x)
            if (image.Pixel(x, y) != s.back) {
                x0 = std::min(x0, x), y0 = std::min(y0, y);
                x1 = std::max(x1, x), y1 = std::max(y1, y);
            }
    if (x1 < 0) {
        why = png + " shows nothing";
        return false;
    }
    if (x0 == 0 || y0 == 0 || x1 == image.Width() - 1 || y1 == image.Height() - 1) {
        why = png + ": the silhouette reaches the picture's border";
        return false;
    }
    s.x0 = x0, s.y0 = y0, s.width = x1 - x0 + 1, s.height = y1 - y0 + 1;
    return true;
}

// The share of the cells that both cover among those either covers, on a
// grid as fine as the smaller of the two boxes.
inline double Overlap(const Silhouette& a, const Silhouette& b) {
    const int w = std::min(a.width, b.width), h = std::min(a.height, b.height);
    long both = 0, either = 0;
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
            const double u = (i + 0.5) / w, v = (j + 0.5) / h;
            const bool p = a.At(u, v), q = b.At(u, v);
            both += p && q;
            either += p || q;
        }
    return either ? double(both) / double(either) : 0.0;
}

} // namespace worldpictures
