#pragma once
// Texture images: one image loaded from the first loadable url of a list,
// and the readers for the file kinds textures come in. Pixels are rows from
// the top, each pixel's components together: 1 grey, 2 grey and alpha,
// 3 red green blue, 4 red green blue alpha. Blocks are malloc'ed.
#include <cstdio>

#include "vrmlscene/vrmlscene_export.h"

class Doc;

class VRMLSCENE_EXPORT VrmlImage {
public:
    explicit VrmlImage(const char* url = nullptr, const Doc* relative = nullptr);
    ~VrmlImage();
    VrmlImage(const VrmlImage&) = delete;
    VrmlImage& operator=(const VrmlImage&) = delete;

    bool load(const char* url, const Doc* relative = nullptr);
    bool tryUrls(int count, const char* const* urls, const Doc* relative = nullptr);

    int w() const { return w_; }
    int h() const { return h_; }
    int nc() const { return nc_; }
    int nFrames() const { return nFrames_; }
    const unsigned char* pixels() const { return pixels_; }
    const unsigned char* frame(int index) const;
    const char* url() const;
    // The size after the pixels were scaled in place to a smaller one.
    void setSize(int w, int h) {
        w_ = w;
        h_ = h;
    }

private:
    void clear();

    Doc* url_ = nullptr;
    int w_ = 0, h_ = 0, nc_ = 0, nFrames_ = 0;
    unsigned char* pixels_ = nullptr;
    unsigned char** frames_ = nullptr;
};

// 1 GIF, 2 JPEG, 3 PNG, 0 anything else (by the name's extension).
VRMLSCENE_EXPORT int ImageFileKind(const char* fileName);

VRMLSCENE_EXPORT unsigned char* ReadGifImage(std::FILE* fp, int* w, int* h, int* nc, int* nFrames,
                                             unsigned char*** frames);
VRMLSCENE_EXPORT unsigned char* ReadPngImage(std::FILE* fp, int* w, int* h, int* nc);
VRMLSCENE_EXPORT unsigned char* ReadJpegImage(std::FILE* fp, int* w, int* h, int* nc);
