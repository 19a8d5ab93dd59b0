#pragma once
// The OpenGL side of a rendering context: one EGL context on Mesa's
// surfaceless platform (no window system), rendering into off-screen
// targets (framebuffer objects with colour and depth) that are read back
// into bitmaps of the 2D drawing layer. A context is current on one thread
// at a time; every call here except Create and the destructor needs it
// current on the calling thread.
#include <cstdint>
#include <vector>

namespace dvp {
class DvImage;
}

// An off-screen colour and depth buffer of the context.
class VgGLTarget {
public:
    unsigned framebuffer = 0;
    unsigned color = 0;
    unsigned depth = 0;
    int width = 0;
    int height = 0;
};

class VgGLContext {
public:
    // A new compatibility-profile context, or null (with a trace) when the
    // machine offers none.
    static VgGLContext* Create();
    // Destroys the context with every target and list it holds.
    ~VgGLContext();
    VgGLContext(const VgGLContext&) = delete;
    VgGLContext& operator=(const VgGLContext&) = delete;

    // Current on the calling thread; false when it is current elsewhere.
    bool MakeCurrent();
    // Nothing current on the calling thread.
    static void Release();
    bool IsCurrent() const;

    // Binds the target for drawing, making it (or remaking it at a new size)
    // first, and sets the viewport to its size; false when the target cannot
    // be made.
    bool Bind(VgGLTarget*& target, int width, int height);
    // Frees a target made by Bind; null does nothing.
    void Delete(VgGLTarget*& target);
    // The bound target's pixels into the image, which must have its size.
    bool ReadPixels(const VgGLTarget* target, dvp::DvImage* image);

    VgGLTarget* screen = nullptr; // the window's picture
    VgGLTarget* bound = nullptr;  // the target drawn into now
    bool fontLists = false;       // the bitmap font's display lists exist

private:
    VgGLContext() = default;
    void* context_ = nullptr;
    std::vector<std::uint8_t> rows_;
};
