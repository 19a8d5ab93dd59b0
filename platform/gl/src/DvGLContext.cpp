#include "dvgl/DvGLContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glx.h>

#include <mutex>

#include "dvpaint/DvPaint.h"

namespace dvp {

namespace {

struct EglDisplay {
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLConfig config = nullptr;
    bool ok = false;
};

struct FboCalls {
    PFNGLGENFRAMEBUFFERSPROC genFramebuffers;
    PFNGLDELETEFRAMEBUFFERSPROC deleteFramebuffers;
    PFNGLBINDFRAMEBUFFERPROC bindFramebuffer;
    PFNGLFRAMEBUFFERRENDERBUFFERPROC framebufferRenderbuffer;
    PFNGLCHECKFRAMEBUFFERSTATUSPROC checkFramebufferStatus;
    PFNGLGENRENDERBUFFERSPROC genRenderbuffers;
    PFNGLDELETERENDERBUFFERSPROC deleteRenderbuffers;
    PFNGLBINDRENDERBUFFERPROC bindRenderbuffer;
    PFNGLRENDERBUFFERSTORAGEPROC renderbufferStorage;
};

template <typename T> bool Load(T& f, const char* name) {
    f = reinterpret_cast<T>(eglGetProcAddress(name));
    return f != nullptr;
}

// The process's one EGL display, initialised on first use and kept.
EglDisplay& TheDisplay() {
    static EglDisplay d;
    static std::once_flag once;
    std::call_once(once, [] {
        auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
            eglGetProcAddress("eglGetPlatformDisplayEXT"));
        if (!getPlatformDisplay)
            return;
        d.display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        EGLint major = 0, minor = 0;
        if (d.display == EGL_NO_DISPLAY || !eglInitialize(d.display, &major, &minor))
            return;
        const EGLint attributes[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_NONE};
        EGLint count = 0;
        if (!eglChooseConfig(d.display, attributes, &d.config, 1, &count) || count < 1)
            d.config = nullptr; // contexts without a config (surfaceless)
        d.ok = true;
    });
    return d;
}

FboCalls& Fbo() {
    static FboCalls f{};
    static bool loaded = false;
    static std::once_flag once;
    std::call_once(once, [] {
        loaded = Load(f.genFramebuffers, "glGenFramebuffers") &&
                 Load(f.deleteFramebuffers, "glDeleteFramebuffers") &&
                 Load(f.bindFramebuffer, "glBindFramebuffer") &&
                 Load(f.framebufferRenderbuffer, "glFramebufferRenderbuffer") &&
                 Load(f.checkFramebufferStatus, "glCheckFramebufferStatus") &&
                 Load(f.genRenderbuffers, "glGenRenderbuffers") &&
                 Load(f.deleteRenderbuffers, "glDeleteRenderbuffers") &&
                 Load(f.bindRenderbuffer, "glBindRenderbuffer") &&
                 Load(f.renderbufferStorage, "glRenderbufferStorage");
        if (!loaded)
            f = FboCalls{};
    });
    return f;
}

void Tell(std::string* problem, const char* text) {
    if (problem)
        *problem = text;
}

// A context of the window system's own (the web engine's, or the toolkit's
// share context behind it) left current on this thread. The GL dispatch
// lets one window-system API at a time own a thread, so ours cannot be made
// current over it: it is set aside and made current again when ours is
// released, as its owner left it.
struct Foreign {
    bool held = false;
    ::Display* glxDisplay = nullptr;
    GLXDrawable draw = 0;
    GLXDrawable read = 0;
    GLXContext glx = nullptr;
    EGLDisplay eglDisplay = EGL_NO_DISPLAY;
    EGLSurface eglDraw = EGL_NO_SURFACE;
    EGLSurface eglRead = EGL_NO_SURFACE;
    EGLContext egl = EGL_NO_CONTEXT;
    EGLenum api = EGL_OPENGL_API;
};
thread_local Foreign tForeign;

} // namespace

void DvGLContext::SetAsideForeign() {
    Foreign& f = tForeign;
    if (f.held)
        return;
    if (GLXContext glx = glXGetCurrentContext()) {
        f.glxDisplay = glXGetCurrentDisplay();
        f.draw = glXGetCurrentDrawable();
        f.read = glXGetCurrentReadDrawable();
        f.glx = glx;
        f.held = f.glxDisplay != nullptr;
        if (f.held)
            glXMakeContextCurrent(f.glxDisplay, None, None, nullptr);
        return;
    }
    const EGLContext egl = eglGetCurrentContext();
    const EGLDisplay display = eglGetCurrentDisplay();
    // Another context of ours is simply replaced.
    if (egl == EGL_NO_CONTEXT || display == TheDisplay().display)
        return;
    f.eglDisplay = display;
    f.eglDraw = eglGetCurrentSurface(EGL_DRAW);
    f.eglRead = eglGetCurrentSurface(EGL_READ);
    f.egl = egl;
    f.api = eglQueryAPI();
    f.held = true;
    eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglBindAPI(EGL_OPENGL_API);
}

void DvGLContext::TakeBackForeign() {
    Foreign& f = tForeign;
    if (!f.held)
        return;
    if (f.glx) {
        glXMakeContextCurrent(f.glxDisplay, f.draw, f.read, f.glx);
    } else {
        eglBindAPI(f.api);
        eglMakeCurrent(f.eglDisplay, f.eglDraw, f.eglRead, f.egl);
        eglBindAPI(EGL_OPENGL_API);
    }
    f = Foreign{};
}

DvGLContext* DvGLContext::Create(std::string* problem) {
    EglDisplay& d = TheDisplay();
    if (!d.ok || !eglBindAPI(EGL_OPENGL_API)) {
        Tell(problem, "OpenGL: no EGL display on the surfaceless platform\n");
        return nullptr;
    }
    const EGLint attributes[] = {EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                 EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT, EGL_NONE};
    EGLContext c = eglCreateContext(d.display, d.config ? d.config : EGL_NO_CONFIG_KHR,
                                    EGL_NO_CONTEXT, attributes);
    if (c == EGL_NO_CONTEXT) {
        Tell(problem, "OpenGL: no compatibility-profile context\n");
        return nullptr;
    }
    auto* gl = new DvGLContext;
    gl->context_ = c;
    return gl;
}

DvGLContext::~DvGLContext() {
    if (IsCurrent())
        Release();
    eglDestroyContext(TheDisplay().display, static_cast<EGLContext>(context_));
    delete screen;
}

bool DvGLContext::MakeCurrent() {
    SetAsideForeign();
    if (eglMakeCurrent(TheDisplay().display, EGL_NO_SURFACE, EGL_NO_SURFACE,
                       static_cast<EGLContext>(context_)) == EGL_TRUE)
        return true;
    TakeBackForeign();
    return false;
}

void DvGLContext::Release() {
    EglDisplay& d = TheDisplay();
    if (d.ok && eglGetCurrentContext() != EGL_NO_CONTEXT)
        eglMakeCurrent(d.display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    TakeBackForeign();
}

bool DvGLContext::IsCurrent() const {
    return eglGetCurrentContext() == static_cast<EGLContext>(context_);
}

bool DvGLContext::Bind(DvGLTarget*& target, int width, int height) {
    FboCalls& f = Fbo();
    if (!f.genFramebuffers || width < 1 || height < 1)
        return false;
    if (target && (target->width != width || target->height != height))
        Delete(target);
    if (!target) {
        auto* t = new DvGLTarget;
        t->width = width;
        t->height = height;
        f.genFramebuffers(1, &t->framebuffer);
        f.genRenderbuffers(1, &t->color);
        f.genRenderbuffers(1, &t->depth);
        f.bindRenderbuffer(GL_RENDERBUFFER, t->color);
        f.renderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
        f.bindRenderbuffer(GL_RENDERBUFFER, t->depth);
        f.renderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
        f.bindFramebuffer(GL_FRAMEBUFFER, t->framebuffer);
        f.framebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, t->color);
        f.framebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t->depth);
        if (f.checkFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            Delete(t);
            return false;
        }
        target = t;
    }
    f.bindFramebuffer(GL_FRAMEBUFFER, target->framebuffer);
    glDrawBuffer(GL_COLOR_ATTACHMENT0);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    glViewport(0, 0, width, height);
    bound = target;
    return true;
}

void DvGLContext::Delete(DvGLTarget*& target) {
    DvGLTarget* t = target;
    if (!t)
        return;
    target = nullptr; // may be `screen` itself
    FboCalls& f = Fbo();
    if (bound == t) {
        f.bindFramebuffer(GL_FRAMEBUFFER, 0);
        bound = nullptr;
    }
    f.deleteFramebuffers(1, &t->framebuffer);
    f.deleteRenderbuffers(1, &t->color);
    f.deleteRenderbuffers(1, &t->depth);
    if (t == screen)
        screen = nullptr;
    delete t;
}

bool DvGLContext::ReadPixels(const DvGLTarget* target, DvImage* image) {
    if (!target || !image || image->Width() != target->width || image->Height() != target->height)
        return false;
    if (!IsCurrent())
        return false;
    const int w = target->width, h = target->height;
    rows_.resize(std::size_t(w) * h * 4);
    // Errors of the drawing before are not the read's.
    for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {
    }
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    // BGRA bytes are the bitmap's native 0xAARRGGBB words on this machine.
    glReadPixels(0, 0, w, h, GL_BGRA, GL_UNSIGNED_BYTE, rows_.data());
    if (glGetError() != GL_NO_ERROR)
        return false;
    auto* bits = reinterpret_cast<std::uint8_t*>(image->Bits());
    const int stride = image->BytesPerLine();
    for (int y = 0; y < h; ++y) {
        auto* dst = reinterpret_cast<std::uint32_t*>(bits + std::size_t(y) * stride);
        const auto* src =
            reinterpret_cast<const std::uint32_t*>(rows_.data()) + std::size_t(h - 1 - y) * w;
        for (int x = 0; x < w; ++x)
            dst[x] = src[x] | 0xFF000000u;
    }
    return true;
}

} // namespace dvp
