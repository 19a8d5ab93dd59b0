#pragma once
// The OpenGL side of a rendering context: one EGL context on Mesa's
// surfaceless platform (no window system), rendering into off-screen
// targets (framebuffer objects with colour and depth) that are read back
// into bitmaps of the 2D drawing layer. A context is current on one thread
// at a time; every call here except Create and the destructor needs it
// current on the calling thread.
#include <cstdint>
#include <string>
#include <vector>

#include "dvgl/dvgl_export.h"

namespace dvp {

class DvImage;

// An off-screen colour and depth buffer of the context.
class DVGL_EXPORT DvGLTarget {
public:
    unsigned framebuffer = 0;
    unsigned color = 0;
    unsigned depth = 0;
    int width = 0;
    int height = 0;
};

class DVGL_EXPORT DvGLContext {
public:
    // A new compatibility-profile context, or null when the machine offers
    // none (why, in `problem` when given).
    static DvGLContext* Create(std::string* problem = nullptr);
    // Destroys the context with every target and list it holds.
    ~DvGLContext();
    DvGLContext(const DvGLContext&) = delete;
    DvGLContext& operator=(const DvGLContext&) = delete;

    // Current on the calling thread; false when it is current elsewhere.
    // A context of the window system current here (a web page's) is set
    // aside meanwhile.
    bool MakeCurrent();
    // None of ours current on the calling thread; what was set aside is
    // current again.
    static void Release();
    bool IsCurrent() const;

    // Binds the target for drawing, making it (or remaking it at a new size)
    // first, and sets the viewport to its size; false when the target cannot
    // be made.
    bool Bind(DvGLTarget*& target, int width, int height);
    // Frees a target made by Bind; null does nothing.
    void Delete(DvGLTarget*& target);
    // The bound target's pixels into the image, which must have its size;
    // false when the context is not current here or OpenGL refuses the read.
    bool ReadPixels(const DvGLTarget* target, DvImage* image);

    DvGLTarget* screen = nullptr; // the window's picture
    DvGLTarget* bound = nullptr;  // the target drawn into now

private:
    DvGLContext() = default;
    // A window-system context current on this thread, set aside while one
    // of ours is current and taken back when it is released.
    static void SetAsideForeign();
    static void TakeBackForeign();
    void* context_ = nullptr;
    std::vector<std::uint8_t> rows_;
};

} // namespace dvp
