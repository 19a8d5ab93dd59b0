#pragma once
// What the contract recorder's entries were handed, one record per call, for
// the load entry tests.
#include <string>

#include "dvplatform/DvModule.h"

class VcFile;
class VcGL;
class VcModel;

namespace kt {

struct EntryCall {
    std::string entry;
    std::string path;   // the path (or the converter's source) as handed over
    std::string target; // the converter's target
    VcFile** out = nullptr;
    VcGL* gl = nullptr;
    bool hasGl = false;
    void* window = nullptr;
    bool hasWindow = false;
    VcModel* model = nullptr;
    dvp::DvModule module = nullptr;
    int number = 0; // the last int argument (restricted, type, flag)
    bool hasNumber = false;
    void* data = nullptr;
    unsigned int size = 0;
};

// The recorder's exported accessors.
using CallCountFunc = int (*)();
using CallFunc = const EntryCall* (*)(int index);
using ResetFunc = void (*)();

} // namespace kt
