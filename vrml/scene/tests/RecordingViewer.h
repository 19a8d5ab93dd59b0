#pragma once
// A viewer for the scene library's tests: it records what the nodes hand
// it, in a compact text.
#include <sstream>

#include "vrmlscene/VrmlNode.h"
#include "vrmlscene/VrmlViewer.h"

namespace vst {

class Recorder : public VrmlViewer {
public:
    std::ostringstream log;
    long next = 1;

    void getPosition(float* x, float* y, float* z) override {
        *x = position[0], *y = position[1], *z = position[2];
    }
    void getOrientation(float* o) override { o[0] = o[1] = o[3] = 0, o[2] = 1; }
    int drawingMode() override { return 0; }
    float position[3] = {0, 0, 0};
    Object openObject(const char* name, int) override {
        log << "open " << name << "; ";
        return next++;
    }
    void closeObject() override { log << "; close"; }
    Object addBox(float x, float y, float z) override {
        log << "box " << x << ' ' << y << ' ' << z;
        return next++;
    }
    Object addCone(float h, float r, bool b, bool s) override {
        log << "cone " << h << ' ' << r << ' ' << b << s;
        return next++;
    }
    Object addCylinder(float h, float r, bool b, bool s, bool t) override {
        log << "cylinder " << h << ' ' << r << ' ' << b << s << t;
        return next++;
    }
    Object addElevationGrid(unsigned flags, int xd, int zd, const float* height, float xs, float zs,
                            const float* tc, const float* n, const float* c) override {
        log << "grid " << std::hex << flags << std::dec << ' ' << xd << 'x' << zd << " h0 "
            << height[0] << " spacing " << xs << ' ' << zs << " tc " << !!tc << " n " << !!n
            << " c " << !!c;
        return next++;
    }
    Object addExtrusion(unsigned flags, int no, const float* o, int ns, const float*, int nc,
                        const float* cs, int nsp, const float* sp) override {
        log << "extrusion " << std::hex << flags << std::dec << " o " << no << " s " << ns << " cs "
            << nc << " (" << cs[0] << ' ' << cs[1] << ") spine " << nsp << " (" << sp[3 * nsp - 2]
            << ")";
        return next++;
    }
    Object addLineSet(int n, const float*, int ni, const int*, bool cpv, const float* c, int nci,
                      const int* ci) override {
        log << "lines " << n << ' ' << ni << " cpv " << cpv << " c " << !!c << ' ' << nci;
        return next++;
    }
    Object addPointSet(int n, const float* p, const float* c) override {
        log << "points " << n << " c " << !!c;
        return next++;
    }
    Object addFaceSet(unsigned flags, int n, const float*, int ni, const int* index,
                      const float* tc, int ntci, const int* tci, const float* normals, int nni,
                      const int* ni2, const float* colors, int nci, const int* ci) override {
        log << "faces " << std::hex << flags << std::dec << ' ' << n << ' ' << ni << " tc " << !!tc
            << ' ' << ntci << !!tci << " n " << !!normals << ' ' << nni << !!ni2 << " c "
            << !!colors << ' ' << nci << !!ci;
        return next++;
    }
    Object addSphere(float r) override {
        log << "sphere " << r;
        return next++;
    }
    Object addText(const int* j, float size, int n, const char* const* s) override {
        log << "text " << j[0] << ' ' << j[1] << ' ' << size << ' ' << n << ' ' << s[0];
        return next++;
    }
    Object addDirectionalLight(float, float i, const float*, const float*) override {
        log << "directional " << i << "; ";
        return 0;
    }
    Object addPointLight(float, const float*, const float*, float, const float*, float r) override {
        log << "point " << r << "; ";
        return 0;
    }
    Object addSpotLight(float, const float*, float, const float*, float, const float*, float,
                        const float*, float r) override {
        log << "spot " << r << "; ";
        return 0;
    }
    void reuseObject(Object o) override { log << "reuse " << o; }
    void dropObject(Object o) override { log << "drop " << o << "; "; }
    void setLighting(int on) override { log << "lighting " << on << "; "; }
    void setPlainColor(float r, float g, float b, float a) override {
        log << "plain " << r << g << b << a << "; ";
    }
    void setMaterial(float a, const float* d, const float*, float, const float*, float t) override {
        log << "material " << a << ' ' << d[0] << d[1] << d[2] << ' ' << t << "; ";
    }
    void setColorMode(int t, bool g) override { log << "mode " << t << g << "; "; }
    void setPointerTarget(VrmlNode* n) override {
        log << "target " << (n ? n->name() : "-") << "; ";
    }
    void resizeTexture(int w, int h, int nw, int nh, int, unsigned char*) override {
        log << "resize " << w << 'x' << h << '>' << nw << 'x' << nh << "; ";
    }
    TextureObject addTexture(int w, int h, int nc, bool, bool, const unsigned char*,
                             bool) override {
        log << "texture " << w << 'x' << h << 'x' << nc << "; ";
        return next++;
    }
    void reuseTexture(TextureObject t, int) override { log << "reuse texture " << t << "; "; }
    void dropTexture(TextureObject t) override { log << "drop texture " << t << "; "; }
    void setTextureTransform(const float* c, float, const float*, const float*) override {
        log << "texture transform " << (c ? "set" : "none") << "; ";
    }
    void pushTransform(const float*, const float*, const float*, const float*,
                       const float* t) override {
        log << "push " << t[0] << "; ";
    }
    void popTransform(const float*, const float*, const float*, const float*,
                      const float*) override {
        log << "; pop";
    }
    void pushBillboard(const float* a) override { log << "billboard " << a[1] << "; "; }
    void popBillboard(const float*) override {}
    void mapPoints(int, float*) override {}
};

} // namespace vst
