#pragma once
// The two OpenGL lights and the material of shaded drawing. Activate and
// Locate send the values to the OpenGL context current on the calling
// thread.
#include <cstdint>

#include "corvane/corvane_export.h"

class CORVANE_EXPORT VcLight {
public:
    float ambient[4] = {0.2f, 0.2f, 0.2f, 1.0f};
    float diffuse[4] = {0.55f, 0.55f, 0.55f, 1.0f};
    float specular[4] = {0.8f, 0.8f, 0.8f, 1.0f};
    float position[4] = {10000.0f, 10000.0f, 20000.0f, 0.0f}; // directional

    // Colours of light n (0 to 2), which is then enabled; other n do nothing.
    short Activate(int n);
    // Position of light n (0 to 2) in the current model-view frame.
    short Locate(int n);
};

class CORVANE_EXPORT VcMaterial {
public:
    float ambient[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    float diffuse[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    float emission[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    float specular[4] = {0.5f, 0.5f, 0.5f, 1.0f};
    float shininess = 100.0f;

    // The material for front and back faces.
    short Activate();
    // The diffuse colour from a colour value (red in the low byte); nothing
    // is sent.
    short SetData(uint32_t colour);
    // The diffuse colour and the current colour, then Activate.
    short ColorSet(uint32_t colour);
    short ColorSet(uint32_t colour, float alpha);
};
