#include "pnshape/PnGeEntity.h"

PnGeEntity::~PnGeEntity() = default;

short PnGeEntity::IsKindOf(PeEntityType) const {
    return 0;
}

PeEntityType PnGeEntity::EntType() const {
    return kPeUndefinedEnt;
}

short PnGeEntity::_EntType() const {
    return -1;
}

// A real copy: callers delete what Copy returns, so handing out the object
// itself would free it twice.
PnGeEntity* PnGeEntity::Copy() const {
    return new PnGeEntity(*this);
}

PnGeEntity& PnGeEntity::operator=(const PnGeEntity&) {
    return *this;
}

short PnGeEntity::operator==(const PnGeEntity&) const {
    return 0;
}

short PnGeEntity::operator!=(const PnGeEntity&) const {
    return 0;
}

short PnGeEntity::IsEqualTo(const PnGeEntity&, double) const {
    return 0;
}

PnGeEntity* PnGeEntity::Xform(const PnGeMatrix&) {
    return nullptr;
}

PnGeEntity& PnGeEntity::TranslateBy(const PnGeVector&) {
    return *this;
}

PnGeEntity& PnGeEntity::RotateBy(double, const PnGePoint&) {
    return *this;
}

PnGeEntity& PnGeEntity::MirrorBy(const PnGeLine&) {
    return *this;
}

PnGeEntity& PnGeEntity::MirrorBy(const PnGePoint&) {
    return *this;
}

PnGeEntity& PnGeEntity::ScaleBy(double, const PnGePoint&) {
    return *this;
}

void PnGeEntity::GetMBox(PnGePoint&, PnGePoint&) const {}
