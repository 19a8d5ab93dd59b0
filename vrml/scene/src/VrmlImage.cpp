#include "vrmlscene/VrmlImage.h"

#include <cstdlib>
#include <cstring>

#include "vrmlscene/VrmlScene.h"

VrmlImage::VrmlImage(const char* url, const Doc* relative) {
    if (url)
        load(url, relative);
}

VrmlImage::~VrmlImage() {
    clear();
}

void VrmlImage::clear() {
    delete url_;
    url_ = nullptr;
    if (frames_) {
        for (int i = 0; i < nFrames_; ++i)
            std::free(frames_[i]);
        std::free(frames_);
    } else {
        std::free(pixels_);
    }
    w_ = h_ = nc_ = nFrames_ = 0;
    pixels_ = nullptr;
    frames_ = nullptr;
}

const char* VrmlImage::url() const {
    return url_ ? url_->url() : nullptr;
}

const unsigned char* VrmlImage::frame(int index) const {
    return index >= 0 && index < nFrames_ && frames_ ? frames_[index] : nullptr;
}

// The url is read against the document that named it, and through Doc, so a
// texture of a world can reach only what the world's own documents can.
bool VrmlImage::load(const char* url, const Doc* relative) {
    clear();
    if (!url)
        return true;
    url_ = new Doc(url, relative);
    std::FILE* fp = url_->fopen("rb");
    if (!fp)
        return false;
    switch (ImageFileKind(url)) {
    case 1:
        pixels_ = ReadGifImage(fp, &w_, &h_, &nc_, &nFrames_, &frames_);
        break;
    case 2:
        pixels_ = ReadJpegImage(fp, &w_, &h_, &nc_);
        break;
    case 3:
        pixels_ = ReadPngImage(fp, &w_, &h_, &nc_);
        break;
    default:
        std::fprintf(stderr, "Error: unrecognized image file format (%s).\n", url);
        break;
    }
    if (!pixels_) {
        std::fprintf(stderr, "Error: unable to read image file (%s).\n", url);
        w_ = h_ = nc_ = nFrames_ = 0;
    }
    url_->fclose();
    return pixels_ != nullptr;
}

bool VrmlImage::tryUrls(int count, const char* const* urls, const Doc* relative) {
    for (int i = 0; i < count; ++i)
        if (urls[i] && load(urls[i], relative))
            return true;
    return false;
}

int ImageFileKind(const char* fileName) {
    if (!fileName)
        return 0;
    const char* dot = std::strrchr(fileName, '.');
    if (!dot || std::strchr(dot, '/'))
        return 0;
    const char* ext = dot + 1;
    for (const char* e : {"gif", "GIF"})
        if (std::strcmp(ext, e) == 0)
            return 1;
    for (const char* e : {"jpg", "JPG", "jpeg", "JPEG"})
        if (std::strcmp(ext, e) == 0)
            return 2;
    for (const char* e : {"png", "PNG"})
        if (std::strcmp(ext, e) == 0)
            return 3;
    return 0;
}
