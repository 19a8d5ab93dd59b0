#pragma once
#include <type_traits>

#include "pnshape/pnshape_export.h"
#include "pnshape/PnGeTypes.h"
#include "pnshape/PnGePoint.h"

class PnGeLine;
class PnGeMatrix;

// Root of every geometry object that is transformed, compared or copied
// through a base pointer. Other libraries call these operations through the
// virtual table: keep the declaration order.
class PNSHAPE_EXPORT PnGeEntity {
public:
    PnGeEntity() = default;
    PnGeEntity(const PnGeEntity&) = default;
    virtual ~PnGeEntity();

    // 1 exactly when t is this class's own type code.
    virtual short IsKindOf(PeEntityType t) const;
    virtual PeEntityType EntType() const;
    // The sub-kind (line type, arc kind), else the type code.
    virtual short _EntType() const;
    // A new object equal to this one; the caller deletes it.
    virtual PnGeEntity* Copy() const;
    virtual PnGeEntity& operator=(const PnGeEntity& e);
    virtual short operator==(const PnGeEntity& e) const;
    virtual short operator!=(const PnGeEntity& e) const;
    virtual short IsEqualTo(const PnGeEntity& e, double tol) const;
    // Transforms in place and returns this, or returns a new object of another
    // class (owned by the caller) when this class cannot hold the result; null
    // when the class does not transform.
    virtual PnGeEntity* Xform(const PnGeMatrix& m);
    virtual PnGeEntity& TranslateBy(const PnGeVector& v);
    virtual PnGeEntity& RotateBy(double angle, const PnGePoint& centre);
    virtual PnGeEntity& MirrorBy(const PnGeLine& line);
    virtual PnGeEntity& MirrorBy(const PnGePoint& centre);
    virtual PnGeEntity& ScaleBy(double factor, const PnGePoint& centre);
    // Leaves min and max alone unless the class knows its box.
    virtual void GetMBox(PnGePoint& min, PnGePoint& max) const;
};

// Two entities of different classes compare through the left operand's
// virtual operators. Without these, C++20's reversed candidates would make
// such comparisons ambiguous.
template <class A, class B>
requires(std::is_base_of_v<PnGeEntity, A>&& std::is_base_of_v<PnGeEntity, B>) short
operator==(const A& a, const B& b) {
    return static_cast<const PnGeEntity&>(a).operator==(static_cast<const PnGeEntity&>(b));
}

template <class A, class B>
requires(std::is_base_of_v<PnGeEntity, A>&& std::is_base_of_v<PnGeEntity, B>) short
operator!=(const A& a, const B& b) {
    return static_cast<const PnGeEntity&>(a).operator!=(static_cast<const PnGeEntity&>(b));
}
