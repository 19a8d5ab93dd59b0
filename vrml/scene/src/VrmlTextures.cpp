// ImageTexture and PixelTexture: images brought to power-of-two sizes and
// handed to the viewer once, then reused.
#include <cstring>
#include <memory>
#include <sstream>
#include <string>

#include "DocTrust.h"
#include "NodeClasses.h"
#include "vrmlscene/VrmlImage.h"
#include "vrmlscene/VrmlNodeAppearance.h"
#include "vrmlscene/VrmlScene.h"

using namespace vrmlscene::detail;

namespace {

VrmlNode* CreateImageTexture(VrmlScene* s) {
    return new VrmlNodeImageTexture(s);
}
VrmlNode* CreatePixelTexture(VrmlScene* s) {
    return new VrmlNodePixelTexture(s);
}

// The largest of 2, 4 … 256 not above n, or 0 below 2.
int TextureSize(int n) {
    if (n < 2)
        return 0;
    int s = 2;
    while (s < 256 && s * 2 <= n)
        s *= 2;
    return s;
}

void DefineTextureFlags(VrmlNodeType* t) {
    t->addField("repeatS", SFBOOL);
    t->addField("repeatT", SFBOOL);
}

} // namespace

// ---------------------------------------------------------------- ImageTexture

VrmlNodeImageTexture::VrmlNodeImageTexture(const VrmlNodeImageTexture& o)
    : VrmlNodeTexture(o), FieldHolder(o), url_(o.url_), repeatS_(o.repeatS_), repeatT_(o.repeatT_) {
}

VrmlNodeImageTexture::~VrmlNodeImageTexture() {
    delete image_;
}

VrmlNodeType* VrmlNodeImageTexture::defineType(VrmlNodeType* t) {
    static VrmlNodeType* st = nullptr;
    if (VrmlNodeType* done = StartType(st, t, "ImageTexture", CreateImageTexture))
        return done;
    VrmlNodeTexture::defineType(t);
    t->addExposedField("url", MFSTRING);
    DefineTextureFlags(t);
    return t;
}
VrmlNodeType* VrmlNodeImageTexture::nodeType() const {
    return defineType(nullptr);
}
VrmlNode* VrmlNodeImageTexture::duplicate() const {
    return new VrmlNodeImageTexture(*this);
}

std::ostream& VrmlNodeImageTexture::printFields(std::ostream& os, int indent) const {
    if (url_.size() > 0)
        printField(os, indent + 4, "url", url_);
    if (!repeatS_.get())
        printField(os, indent + 4, "repeatS", repeatS_);
    if (!repeatT_.get())
        printField(os, indent + 4, "repeatT", repeatT_);
    return os;
}
void VrmlNodeImageTexture::setField(const char* name, const VrmlField& v) {
    if (std::strcmp(name, "url") == 0) {
        delete image_;
        image_ = nullptr;
    }
    if (SetTyped(this, name, v, "url", url_) || SetTyped(this, name, v, "repeatS", repeatS_) ||
        SetTyped(this, name, v, "repeatT", repeatT_))
        return;
    VrmlNode::setField(name, v);
}
const VrmlField* VrmlNodeImageTexture::fieldValue(const char* name) const {
    for (const VrmlField* f : {Pick(name, "url", url_), Pick(name, "repeatS", repeatS_),
                               Pick(name, "repeatT", repeatT_)})
        if (f)
            return f;
    return nullptr;
}
int VrmlNodeImageTexture::nComponents() {
    return image_ ? image_->nc() : 0;
}
int VrmlNodeImageTexture::width() {
    return image_ ? image_->w() : 0;
}
int VrmlNodeImageTexture::height() {
    return image_ ? image_->h() : 0;
}
const unsigned char* VrmlNodeImageTexture::pixels() {
    return image_ ? image_->pixels() : nullptr;
}

void VrmlNodeImageTexture::render(VrmlViewer* viewer) {
    if (isModified()) {
        delete image_;
        image_ = nullptr;
        if (texObject_) {
            viewer->dropTexture(texObject_);
            texObject_ = 0;
        }
    }
    if (!image_ && url_.size() > 0) {
        const char* base = relativeUrl_.get();
        const Doc* world = scene_ ? scene_->urlDoc() : nullptr;
        if (!base && world)
            base = world->url();
        Doc relative(base);
        // Texture urls reach only what the world's own documents may: the
        // folder of the world the user opened, as when it was read.
        std::string worldPath;
        if (world && world->url())
            worldPath = Doc::stripProtocol(world->url());
        else if (base)
            worldPath = Doc::stripProtocol(base);
        bool scoped = !TrustScope::active() && !worldPath.empty();
        std::unique_ptr<TrustScope> trust;
        if (scoped)
            trust = std::make_unique<TrustScope>(worldPath);
        image_ = new VrmlImage;
        if (!image_->tryUrls(url_.size(), url_.get(), base ? &relative : nullptr)) {
            std::ostringstream text;
            url_.print(text);
            std::fprintf(stderr, "Error: couldn't read ImageTexture from URL %s\n",
                         text.str().c_str());
        }
    }
    if (texObject_ && image_) {
        viewer->reuseTexture(texObject_, image_->nc());
        modified_ = false;
        return;
    }
    if (image_ && image_->pixels()) {
        int w = image_->w(), h = image_->h();
        int tw = TextureSize(w), th = TextureSize(h);
        if (tw && th) {
            auto* px = const_cast<unsigned char*>(image_->pixels());
            if (tw != w || th != h) {
                viewer->resizeTexture(w, h, tw, th, image_->nc(), px);
                image_->setSize(tw, th);
            }
            texObject_ =
                viewer->addTexture(tw, th, image_->nc(), repeatS_.get(), repeatT_.get(), px, true);
        }
    }
    modified_ = false;
}

// ---------------------------------------------------------------- PixelTexture

VrmlNodePixelTexture::VrmlNodePixelTexture(const VrmlNodePixelTexture& o)
    : VrmlNodeTexture(o), FieldHolder(o), image_(o.image_), repeatS_(o.repeatS_),
      repeatT_(o.repeatT_) {}

VrmlNodeType* VrmlNodePixelTexture::defineType(VrmlNodeType* t) {
    static VrmlNodeType* st = nullptr;
    if (VrmlNodeType* done = StartType(st, t, "PixelTexture", CreatePixelTexture))
        return done;
    VrmlNodeTexture::defineType(t);
    t->addExposedField("image", SFIMAGE);
    DefineTextureFlags(t);
    return t;
}
VrmlNodeType* VrmlNodePixelTexture::nodeType() const {
    return defineType(nullptr);
}
VrmlNode* VrmlNodePixelTexture::duplicate() const {
    return new VrmlNodePixelTexture(*this);
}

std::ostream& VrmlNodePixelTexture::printFields(std::ostream& os, int indent) const {
    if (image_.width() || image_.height() || image_.nComponents())
        printField(os, indent + 4, "image", image_);
    if (!repeatS_.get())
        printField(os, indent + 4, "repeatS", repeatS_);
    if (!repeatT_.get())
        printField(os, indent + 4, "repeatT", repeatT_);
    return os;
}
void VrmlNodePixelTexture::setField(const char* name, const VrmlField& v) {
    if (SetTyped(this, name, v, "image", image_)) {
        theVrmlServices->reportDebug("image w h c %dx%dx%d", image_.width(), image_.height(),
                                     image_.nComponents());
        const unsigned char* p = image_.pixels();
        int nc = image_.nComponents();
        for (int y = 0; p && y < image_.height(); ++y)
            for (int x = 0; x < image_.width(); ++x)
                for (int j = 0; j < nc; ++j)
                    theVrmlServices->reportDebug("pixel %d, %d byte %d: 0x%x", x, y, j,
                                                 p[(size_t(y) * image_.width() + x) * nc + j]);
        return;
    }
    if (SetTyped(this, name, v, "repeatS", repeatS_) ||
        SetTyped(this, name, v, "repeatT", repeatT_))
        return;
    VrmlNode::setField(name, v);
}
const VrmlField* VrmlNodePixelTexture::fieldValue(const char* name) const {
    for (const VrmlField* f : {Pick(name, "image", image_), Pick(name, "repeatS", repeatS_),
                               Pick(name, "repeatT", repeatT_)})
        if (f)
            return f;
    return nullptr;
}

void VrmlNodePixelTexture::render(VrmlViewer* viewer) {
    if (isModified() && texObject_) {
        viewer->dropTexture(texObject_);
        texObject_ = 0;
    }
    if (image_.pixels()) {
        if (texObject_) {
            viewer->reuseTexture(texObject_, image_.nComponents());
        } else {
            int w = image_.width(), h = image_.height(), nc = image_.nComponents();
            int tw = TextureSize(w), th = TextureSize(h);
            if (tw && th) {
                if (tw != w || th != h) {
                    viewer->resizeTexture(w, h, tw, th, nc, image_.pixels());
                    auto* kept = new unsigned char[size_t(tw) * th * nc];
                    std::memcpy(kept, image_.pixels(), size_t(tw) * th * nc);
                    image_ = VrmlSFImage(tw, th, nc, kept);
                }
                texObject_ = viewer->addTexture(tw, th, nc, repeatS_.get(), repeatT_.get(),
                                                image_.pixels(), true);
            }
        }
    }
    modified_ = false;
}

// ---------------------------------------------------------------- MovieTexture

namespace {
VrmlNode* CreateMovieTexture(VrmlScene* s) {
    return new VrmlNodeMovieTexture(s);
}
} // namespace

VrmlNodeMovieTexture::VrmlNodeMovieTexture(VrmlScene* scene) : VrmlNodeTexture(scene) {
    if (scene)
        scene->addMovie(this);
}
VrmlNodeMovieTexture::VrmlNodeMovieTexture(const VrmlNodeMovieTexture& o)
    : VrmlNodeTexture(o), FieldHolder(o), loop_(o.loop_), speed_(o.speed_),
      startTime_(o.startTime_), stopTime_(o.stopTime_), url_(o.url_), repeatS_(o.repeatS_),
      repeatT_(o.repeatT_), duration_(o.duration_), isActive_(o.isActive_) {
    scene_ = nullptr;
}
VrmlNodeMovieTexture::~VrmlNodeMovieTexture() {
    if (scene_)
        scene_->removeMovie(this);
    delete image_;
}

VrmlNodeType* VrmlNodeMovieTexture::defineType(VrmlNodeType* t) {
    static VrmlNodeType* st = nullptr;
    if (VrmlNodeType* done = StartType(st, t, "MovieTexture", CreateMovieTexture))
        return done;
    VrmlNodeTexture::defineType(t);
    t->addExposedField("loop", SFBOOL);
    t->addExposedField("speed", SFFLOAT);
    t->addExposedField("startTime", SFTIME);
    t->addExposedField("stopTime", SFTIME);
    t->addExposedField("url", MFSTRING);
    DefineTextureFlags(t);
    t->addEventOut("duration_changed", SFTIME);
    t->addEventOut("isActive", SFBOOL);
    return t;
}
VrmlNodeType* VrmlNodeMovieTexture::nodeType() const {
    return defineType(nullptr);
}
VrmlNode* VrmlNodeMovieTexture::duplicate() const {
    return new VrmlNodeMovieTexture(*this);
}

// A movie that moves to another scene leaves the old scene's list.
void VrmlNodeMovieTexture::addToScene(VrmlScene* scene, const char* relativeUrl) {
    if (scene != scene_) {
        if (scene_)
            scene_->removeMovie(this);
        if (scene)
            scene->addMovie(this);
    }
    VrmlNodeTexture::addToScene(scene, relativeUrl);
}

std::ostream& VrmlNodeMovieTexture::printFields(std::ostream& os, int indent) const {
    int in = indent + 4;
    if (loop_.get())
        printField(os, in, "loop", loop_);
    if (!Near(speed_.get(), 1))
        printField(os, in, "speed", speed_);
    if (startTime_.get() != 0)
        printField(os, in, "startTime", startTime_);
    if (stopTime_.get() != 0)
        printField(os, in, "stopTime", stopTime_);
    if (url_.size() > 0)
        printField(os, in, "url", url_);
    if (!repeatS_.get())
        printField(os, in, "repeatS", repeatS_);
    if (!repeatT_.get())
        printField(os, in, "repeatT", repeatT_);
    return os;
}
void VrmlNodeMovieTexture::setField(const char* name, const VrmlField& v) {
    if (SetTyped(this, name, v, "loop", loop_) || SetTyped(this, name, v, "speed", speed_) ||
        SetTyped(this, name, v, "startTime", startTime_) ||
        SetTyped(this, name, v, "stopTime", stopTime_) || SetTyped(this, name, v, "url", url_) ||
        SetTyped(this, name, v, "repeatS", repeatS_) ||
        SetTyped(this, name, v, "repeatT", repeatT_))
        return;
    VrmlNode::setField(name, v);
}
const VrmlField* VrmlNodeMovieTexture::fieldValue(const char* name) const {
    for (const VrmlField* f : {Pick(name, "loop", loop_), Pick(name, "speed", speed_),
                               Pick(name, "startTime", startTime_),
                               Pick(name, "stopTime", stopTime_), Pick(name, "url", url_),
                               Pick(name, "repeatS", repeatS_), Pick(name, "repeatT", repeatT_)})
        if (f)
            return f;
    return nullptr;
}
void VrmlNodeMovieTexture::eventIn(double ts, const char* name, const VrmlField* value) {
    const char* base = std::strncmp(name, "set_", 4) == 0 ? name + 4 : name;
    if (std::strcmp(base, "speed") == 0) {
        if (isActive_.get() || !value)
            return;
        setField("speed", *value);
        eventOut(ts, "speed_changed", *value);
        setModified();
        return;
    }
    VrmlNode::eventIn(ts, name, value);
}
int VrmlNodeMovieTexture::nComponents() {
    return image_ ? image_->nc() : 0;
}
int VrmlNodeMovieTexture::width() {
    return image_ ? image_->w() : 0;
}
int VrmlNodeMovieTexture::height() {
    return image_ ? image_->h() : 0;
}
int VrmlNodeMovieTexture::nFrames() {
    return image_ ? image_->nFrames() : 0;
}
const unsigned char* VrmlNodeMovieTexture::pixels() {
    return image_ ? image_->pixels() : nullptr;
}
void VrmlNodeMovieTexture::render(VrmlViewer* viewer) {
    if (!image_ || frame_ < 0)
        return;
    auto* px = const_cast<unsigned char*>(image_->frame(frame_));
    if (frame_ != lastFrame_ && texObject_) {
        viewer->dropTexture(texObject_);
        texObject_ = 0;
    }
    if (px) {
        if (texObject_) {
            viewer->reuseTexture(texObject_, image_->nc());
        } else {
            int w = image_->w(), h = image_->h();
            int tw = TextureSize(w), th = TextureSize(h);
            if (tw && th) {
                if (tw != w || th != h) {
                    // Every frame shares the size: scale them all alike.
                    for (int i = 0; i < image_->nFrames(); ++i)
                        viewer->resizeTexture(w, h, tw, th, image_->nc(),
                                              const_cast<unsigned char*>(image_->frame(i)));
                    image_->setSize(tw, th);
                }
                texObject_ = viewer->addTexture(tw, th, image_->nc(), repeatS_.get(),
                                                repeatT_.get(), px, !isActive_.get());
            }
        }
    } else {
        frame_ = -1;
    }
    lastFrame_ = frame_;
    modified_ = false;
}
