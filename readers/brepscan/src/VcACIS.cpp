#include "brepscan/VcACIS.h"

VcACIS::VcACIS() = default;

VcACIS::~VcACIS() = default;
