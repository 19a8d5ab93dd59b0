/*
 * Copies stored light and material values into OpenGL's fixed-function state, so a context must be
 * current. A light's colours and its position are set by separate calls, because OpenGL transforms
 * the position by the modelview matrix in force at that moment.
 */
#include "corvane/VcLight.h"

#include <GL/gl.h>

namespace {

// Only 0 to 2 are valid; 0 is no light's enum value, so callers take it as "do nothing".
GLenum LightName(int n) {
    return n == 0 ? GL_LIGHT0 : n == 1 ? GL_LIGHT1 : n == 2 ? GL_LIGHT2 : 0;
}

} // namespace

short VcLight::Activate(int n) {
    GLenum light = LightName(n);
    if (!light)
        return 0;
    glLightfv(light, GL_AMBIENT, ambient);
    glLightfv(light, GL_DIFFUSE, diffuse);
    glLightfv(light, GL_SPECULAR, specular);
    glEnable(light);
    return 0;
}

short VcLight::Locate(int n) {
    GLenum light = LightName(n);
    if (light)
        glLightfv(light, GL_POSITION, position);
    return 0;
}

short VcMaterial::Activate() {
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, ambient);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, diffuse);
    glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, emission);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, specular);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, shininess);
    return 0;
}

// Red is the lowest byte: 0x000080FF gives 1.0, about 0.502 and 0. Alpha is left to the caller.
short VcMaterial::SetData(uint32_t colour) {
    diffuse[0] = float(colour & 0xFF) / 255.0f;
    diffuse[1] = float((colour >> 8) & 0xFF) / 255.0f;
    diffuse[2] = float((colour >> 16) & 0xFF) / 255.0f;
    return 0;
}

short VcMaterial::ColorSet(uint32_t colour) {
    SetData(colour);
    diffuse[3] = 1.0f;
    glColor3f(diffuse[0], diffuse[1], diffuse[2]);
    return Activate();
}

short VcMaterial::ColorSet(uint32_t colour, float alpha) {
    SetData(colour);
    diffuse[3] = alpha;
    glColor4f(diffuse[0], diffuse[1], diffuse[2], alpha);
    return Activate();
}
