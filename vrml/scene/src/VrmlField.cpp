/*
 * Implements the value types that VRML fields and events carry: their type names, their text form,
 * their copying and a little vector, colour and matrix arithmetic. Text output goes through a few
 * shared helpers that do not depend on the locale, so values look the same everywhere. Strings and
 * images own deep copies of their data, while node values share nodes by reference count, taking
 * new references before dropping old ones. The matrix and vector functions at the end work on
 * plain arrays supplied by the caller.
 */
#include "vrmlscene/VrmlField.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <ostream>

#include "vrmlscene/VrmlNode.h"

namespace {

// The position is the type number minus one: SFFloat at index 2 is type 3. The order therefore has
// to follow the VrmlFieldType enum, and the count of 19 is repeated in typeName and
// fieldTypeFromName.
const char* const kTypeNames[] = {"SFBool",  "SFColor", "SFFloat", "SFInt32",    "SFRotation",
                                  "SFTime",  "SFVec2f", "SFVec3f", "SFImage",    "SFString",
                                  "MFColor", "MFFloat", "MFInt32", "MFRotation", "MFString",
                                  "MFVec2f", "MFVec3f", "SFNode",  "MFNode"};

// Six significant digits, the shorter of fixed and exponent form, whatever
// the locale.
std::ostream& Num(std::ostream& os, double v) {
    // Ample for six digits with sign and exponent, so the error code is not looked at. For example
    // 1234567 becomes 1.23457e+06.
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 6);
    return os.write(buf, r.ptr - buf);
}

// Integers without the locale's digit grouping.
std::ostream& Int(std::ostream& os, long long v) {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return os.write(buf, r.ptr - buf);
}

// Chooses at compile time, so integers never pass through double and keep all their digits.
template <class T> std::ostream& NumT(std::ostream& os, T v) {
    if constexpr (std::is_integral_v<T>)
        return Int(os, v);
    else
        return Num(os, v);
}

// Prints n entries of per numbers each. A single entry has no brackets and an empty list gives [].
// Two colours come out as [1 0 0, 0 1 0 ], with a space before the closing bracket.
template <class T> std::ostream& PrintMF(std::ostream& os, const T* d, int n, int per) {
    if (n != 1)
        os << '[';
    for (int i = 0; i < n; ++i) {
        for (int k = 0; k < per; ++k) {
            if (k)
                os << ' ';
            NumT(os, d[i * per + k]);
        }
        if (n != 1)
            os << (i + 1 < n ? ", " : " ");
    }
    if (n != 1)
        os << ']';
    return os;
}

// Copies with new[], so the owner must free the result with delete[]. Null stays null and is kept
// apart from the empty string.
char* Dup(const char* s) {
    if (!s)
        return nullptr;
    size_t n = std::strlen(s) + 1;
    char* c = new char[n];
    std::memcpy(c, s, n);
    return c;
}

} // namespace

VrmlField::~VrmlField() = default;
VrmlFieldType VrmlField::fieldType() const {
    return NO_FIELD;
}

// Numbers outside 1 to 19 get a placeholder text, so the result can be printed without a null
// check.
const char* VrmlField::typeName(int t) {
    return t >= 1 && t <= 19 ? kTypeNames[t - 1] : "<invalid field type>";
}
const char* VrmlField::fieldTypeName() const {
    return typeName(fieldType());
}

// Inverse of typeName: SFFloat is found at index 2 and gives 3. The comparison is case-sensitive,
// and null or an unknown name gives NO_FIELD.
VrmlFieldType VrmlField::fieldTypeFromName(const char* name) {
    if (name)
        for (int i = 0; i < 19; ++i)
            if (std::strcmp(name, kTypeNames[i]) == 0)
                return static_cast<VrmlFieldType>(i + 1);
    return NO_FIELD;
}

std::ostream& operator<<(std::ostream& os, const VrmlField& f) {
    return f.print(os);
}

// Defines fieldType for one class, tying it to its enum value. Together with kTypeNames this gives
// fieldTypeName its text.
#define VRML_TYPE(T, N)                                                                            \
    VrmlFieldType Vrml##T::fieldType() const {                                                     \
        return N;                                                                                  \
    }
VRML_TYPE(SFBool, SFBOOL)
VRML_TYPE(SFColor, SFCOLOR)
VRML_TYPE(SFFloat, SFFLOAT)
VRML_TYPE(SFInt32, SFINT32)
VRML_TYPE(SFRotation, SFROTATION)
VRML_TYPE(SFTime, SFTIME)
VRML_TYPE(SFVec2f, SFVEC2F)
VRML_TYPE(SFVec3f, SFVEC3F)
VRML_TYPE(SFImage, SFIMAGE)
VRML_TYPE(SFString, SFSTRING)
VRML_TYPE(MFColor, MFCOLOR)
VRML_TYPE(MFFloat, MFFLOAT)
VRML_TYPE(MFInt32, MFINT32)
VRML_TYPE(MFRotation, MFROTATION)
VRML_TYPE(MFString, MFSTRING)
VRML_TYPE(MFVec2f, MFVEC2F)
VRML_TYPE(MFVec3f, MFVEC3F)
VRML_TYPE(SFNode, SFNODE)
VRML_TYPE(MFNode, MFNODE)
#undef VRML_TYPE

std::ostream& VrmlSFBool::print(std::ostream& os) const {
    return os << (v_ ? "TRUE" : "FALSE");
}
std::ostream& VrmlSFFloat::print(std::ostream& os) const {
    return Num(os, v_);
}
std::ostream& VrmlSFTime::print(std::ostream& os) const {
    return Num(os, v_);
}
std::ostream& VrmlSFInt32::print(std::ostream& os) const {
    return Int(os, v_);
}

namespace {
std::ostream& Components(std::ostream& os, const float* v, int n) {
    for (int i = 0; i < n; ++i) {
        if (i)
            os << ' ';
        Num(os, v[i]);
    }
    return os;
}
} // namespace

std::ostream& VrmlSFColor::print(std::ostream& os) const {
    return Components(os, c_, 3);
}
std::ostream& VrmlSFRotation::print(std::ostream& os) const {
    return Components(os, r_, 4);
}
std::ostream& VrmlSFVec2f::print(std::ostream& os) const {
    return Components(os, v_, 2);
}
std::ostream& VrmlSFVec3f::print(std::ostream& os) const {
    return Components(os, v_, 3);
}

// Takes the hue in degrees and the other two in the range 0 to 1. Example: 90, 1, 1 gives sector 1
// with f 0.5, so p is 0, q is 0.5, and the colour is 0.5 1 0.
void VrmlSFColor::setHSV(float h, float s, float v) {
    // Without saturation the hue means nothing and the result is a grey of brightness v.
    if (s == 0) {
        c_[0] = c_[1] = c_[2] = v;
        return;
    }
    // Takes off one full turn only, so 360 becomes 0 and 400 becomes 40.
    if (h >= 360)
        h -= 360;
    h /= 60;
    // i is the 60 degree sector of the colour circle and f the position within it, from 0 up to 1.
    double i = std::floor(h), f = h - i;
    float p = v * (1 - s), q = float(v * (1 - s * f)), t = float(v * (1 - s * (1 - f)));
    switch (int(i)) {
    case 1:
        set(q, v, p);
        break;
    case 2:
        set(p, v, t);
        break;
    case 3:
        set(p, q, v);
        break;
    case 4:
        set(t, p, v);
        break;
    case 5:
        set(v, p, q);
        break;
    default:
        set(v, t, p);
        break;
    }
}

// Inverse of setHSV: 0.5 1 0 has its maximum in green, so h is 2 + 0.5 - 1 = 1.5, which gives 90
// degrees.
void VrmlSFColor::getHSV(float& h, float& s, float& v) const {
    float mx = std::max(c_[0], std::max(c_[1], c_[2]));
    float mn = std::min(c_[0], std::min(c_[1], c_[2]));
    v = mx;
    // The test avoids dividing by zero for black.
    s = mx > 0 ? (mx - mn) / mx : 0;
    h = 0;
    // Greys have no hue and report 0. Returning here also keeps d below from being zero.
    if (s == 0)
        return;
    float d = mx - mn;
    float rc = (mx - c_[0]) / d, gc = (mx - c_[1]) / d, bc = (mx - c_[2]) / d;
    if (c_[0] == mx)
        h = bc - gc;
    else if (c_[1] == mx)
        h = 2 + rc - bc;
    else
        h = 4 + gc - rc;
    h *= 60;
    // Reds leaning towards blue come out negative: 1 0 0.5 gives -30, reported as 330.
    if (h < 0)
        h += 360;
}

double VrmlSFVec2f::dot(const VrmlSFVec2f& o) const {
    return v_[0] * o.v_[0] + v_[1] * o.v_[1];
}
double VrmlSFVec2f::length() const {
    return std::sqrt(dot(*this));
}
void VrmlSFVec2f::add(const VrmlSFVec2f& o) {
    v_[0] += o.v_[0], v_[1] += o.v_[1];
}
void VrmlSFVec2f::subtract(const VrmlSFVec2f& o) {
    v_[0] -= o.v_[0], v_[1] -= o.v_[1];
}
void VrmlSFVec2f::multiply(float s) {
    v_[0] *= s, v_[1] *= s;
}
void VrmlSFVec2f::divide(float s) {
    v_[0] /= s, v_[1] /= s;
}
void VrmlSFVec2f::normalize() {
    double l = length();
    // A vector of almost no length has no usable direction and is left as it is instead of being
    // divided by nearly zero.
    if (std::fabs(l) > 1e-7)
        v_[0] = float(v_[0] / l), v_[1] = float(v_[1] / l);
}

double VrmlSFVec3f::dot(const VrmlSFVec3f& o) const {
    return v_[0] * o.v_[0] + v_[1] * o.v_[1] + v_[2] * o.v_[2];
}
double VrmlSFVec3f::length() const {
    return std::sqrt(dot(*this));
}
void VrmlSFVec3f::add(const VrmlSFVec3f& o) {
    for (int i = 0; i < 3; ++i)
        v_[i] += o.v_[i];
}
void VrmlSFVec3f::subtract(const VrmlSFVec3f& o) {
    for (int i = 0; i < 3; ++i)
        v_[i] -= o.v_[i];
}
void VrmlSFVec3f::cross(const VrmlSFVec3f& o) {
    float c[3];
    VrmlVecCross(c, v_, o.v_);
    std::memcpy(v_, c, sizeof c);
}
void VrmlSFVec3f::multiply(float s) {
    for (float& c : v_)
        c *= s;
}
void VrmlSFVec3f::divide(float s) {
    for (float& c : v_)
        c /= s;
}
void VrmlSFVec3f::normalize() {
    VrmlVecNormalize(v_);
}

// Takes ownership of pixels without copying. The destructor uses delete[], so the buffer must come
// from new[] and hold w * h * nc bytes.
VrmlSFImage::VrmlSFImage(int w, int h, int nc, unsigned char* pixels)
    : w_(w), h_(h), nc_(nc), pixels_(pixels) {}
// The members are set to an empty image first, because the assignment frees pixels_ before it
// copies.
VrmlSFImage::VrmlSFImage(const VrmlSFImage& o) : VrmlField(o), w_(0), h_(0), nc_(0), pixels_() {
    *this = o;
}
VrmlSFImage& VrmlSFImage::operator=(const VrmlSFImage& o) {
    if (this == &o)
        return *this;
    delete[] pixels_;
    w_ = o.w_, h_ = o.h_, nc_ = o.nc_;
    pixels_ = nullptr;
    if (o.pixels_) {
        // Each factor is widened before multiplying, so the product is not computed in int.
        size_t n = size_t(w_) * size_t(h_) * size_t(nc_);
        pixels_ = new unsigned char[n];
        std::memcpy(pixels_, o.pixels_, n);
    }
    return *this;
}
VrmlSFImage::~VrmlSFImage() {
    delete[] pixels_;
}
std::ostream& VrmlSFImage::print(std::ostream& os) const {
    Int(os, w_) << ' ';
    Int(os, h_) << ' ';
    Int(os, nc_) << ' ';
    if (pixels_) {
        size_t n = size_t(w_) * size_t(h_);
        for (size_t i = 0; i < n; ++i) {
            // The components of a pixel are packed into one number, first component highest: bytes
            // 255, 128, 0 print as 16744448.
            unsigned long p = 0;
            for (int k = 0; k < nc_; ++k)
                p = (p << 8) | pixels_[i * nc_ + k];
            Int(os, (long long)p) << ' ';
        }
    }
    return os;
}

VrmlSFString::VrmlSFString(const char* s) : s_(Dup(s)) {}
VrmlSFString::VrmlSFString(const VrmlSFString& o) : VrmlField(o), s_(Dup(o.s_)) {}
VrmlSFString& VrmlSFString::operator=(const VrmlSFString& o) {
    if (this != &o)
        set(o.s_);
    return *this;
}
VrmlSFString::~VrmlSFString() {
    delete[] s_;
}
// Copies before freeing, so s may point into the string this object already holds.
void VrmlSFString::set(const char* s) {
    char* c = Dup(s);
    delete[] s_;
    s_ = c;
}
namespace {
// Quotes and backslashes are escaped so that the text reads back the same.
std::ostream& Quoted(std::ostream& os, const char* s) {
    os << '"';
    // A null string prints as empty quotes.
    for (const char* p = s ? s : ""; *p; ++p) {
        if (*p == '"' || (*p == '\\' && p[1] != 'n'))
            os << '\\';
        os << *p;
    }
    return os << '"';
}
} // namespace

std::ostream& VrmlSFString::print(std::ostream& os) const {
    return Quoted(os, s_);
}

namespace {
// Takes a reference for a value and marks the node as held by one. n must not be null.
VrmlNode* Hold(VrmlNode* n) {
    n->markHeld();
    return n->retain();
}
} // namespace

VrmlSFNode::VrmlSFNode(VrmlNode* n) : n_(n) {
    if (n_)
        Hold(n_);
}
// retain is enough here, since o marked the node when it first took it.
VrmlSFNode::VrmlSFNode(const VrmlSFNode& o) : VrmlField(o), n_(o.n_) {
    if (n_)
        n_->retain();
}
VrmlSFNode& VrmlSFNode::operator=(const VrmlSFNode& o) {
    set(o.n_);
    return *this;
}
VrmlSFNode::~VrmlSFNode() {
    if (n_)
        n_->release();
}
// The new node is held before the old one is released. If both are the same node, its count cannot
// drop to zero in between, which also makes self-assignment work.
void VrmlSFNode::set(VrmlNode* n) {
    if (n)
        Hold(n);
    if (n_)
        n_->release();
    n_ = n;
}
std::ostream& VrmlSFNode::print(std::ostream& os) const {
    if (n_)
        n_->print(os, 0);
    else
        os << "NULL";
    return os << '\n';
}

// PER is the count of floats or ints per entry, which size() does not include: a colour takes 3, a
// rotation 4.
#define VRML_MF_PRINT(T, PER)                                                                      \
    std::ostream& Vrml##T::print(std::ostream& os) const {                                         \
        return PrintMF(os, get(), size(), PER);                                                    \
    }
VRML_MF_PRINT(MFColor, 3)
VRML_MF_PRINT(MFFloat, 1)
VRML_MF_PRINT(MFInt32, 1)
VRML_MF_PRINT(MFRotation, 4)
VRML_MF_PRINT(MFVec2f, 2)
VRML_MF_PRINT(MFVec3f, 3)
#undef VRML_MF_PRINT

VrmlMFString::VrmlMFString(const char* s) : VrmlMFString(1, &s) {}
VrmlMFString::VrmlMFString(int n, const char* const* v) {
    set(n, v);
}
VrmlMFString::VrmlMFString(const VrmlMFString& o) : VrmlField(o) {
    set(o.size_, o.v_);
}
VrmlMFString& VrmlMFString::operator=(const VrmlMFString& o) {
    if (this != &o)
        set(o.size_, o.v_);
    return *this;
}
VrmlMFString::~VrmlMFString() {
    clear();
    delete[] v_;
}
void VrmlMFString::clear() {
    for (int i = 0; i < size_; ++i)
        delete[] v_[i];
    size_ = 0;
}
// Replaces the contents with copies of n strings. A negative n counts as 0, and a null v gives n
// null entries.
void VrmlMFString::set(int n, const char* const* v) {
    if (n < 0)
        n = 0;
    // All copies are made before clear() frees the old strings, so v may point at this object's
    // own array.
    char** copies = new char*[n ? n : 1];
    for (int i = 0; i < n; ++i)
        copies[i] = v ? Dup(v[i]) : nullptr;
    clear();
    // The array only grows; a shorter list reuses it and alloc_ stays as it was.
    if (alloc_ < n) {
        delete[] v_;
        v_ = new char*[n];
        alloc_ = n;
    }
    for (int i = 0; i < n; ++i)
        v_[i] = copies[i];
    delete[] copies;
    size_ = n;
}
std::ostream& VrmlMFString::print(std::ostream& os) const {
    if (size_ != 1)
        os << '[';
    for (int i = 0; i < size_; ++i)
        Quoted(os, v_[i]) << ' ';
    if (size_ != 1)
        os << ']';
    return os;
}

VrmlMFNode::VrmlMFNode(VrmlNode* n) : VrmlMFNode(1, &n) {}
// Null entries are kept as such and take no reference; a null v gives n of them.
VrmlMFNode::VrmlMFNode(int n, VrmlNode* const* v) {
    if (n <= 0)
        return;
    v_ = new VrmlNode*[n];
    alloc_ = size_ = n;
    for (int i = 0; i < n; ++i) {
        v_[i] = v ? v[i] : nullptr;
        if (v_[i])
            Hold(v_[i]);
    }
}
VrmlMFNode::VrmlMFNode(const VrmlMFNode& o) : VrmlField(o) {
    *this = o;
}
VrmlMFNode& VrmlMFNode::operator=(const VrmlMFNode& o) {
    if (this == &o)
        return *this;
    // The incoming nodes are retained before the old ones are released, so a node in both lists
    // survives the exchange.
    for (int i = 0; i < o.size_; ++i)
        if (o.v_[i])
            o.v_[i]->retain();
    releaseAll();
    if (alloc_ < o.size_) {
        delete[] v_;
        v_ = new VrmlNode*[o.size_];
        alloc_ = o.size_;
    }
    for (int i = 0; i < o.size_; ++i)
        v_[i] = o.v_[i];
    size_ = o.size_;
    return *this;
}
VrmlMFNode::~VrmlMFNode() {
    releaseAll();
    delete[] v_;
}
void VrmlMFNode::releaseAll() {
    // Entries are taken out before release, so a node destroyed here that
    // looks at this value sees a consistent one.
    while (size_ > 0) {
        VrmlNode* n = v_[--size_];
        if (n)
            n->release();
    }
}
bool VrmlMFNode::exists(const VrmlNode* n) const {
    for (int i = 0; i < size_; ++i)
        if (v_[i] == n)
            return true;
    return false;
}
// Acts as a set: a node already present is not added again, and there is at most one null entry
// added this way.
void VrmlMFNode::addNode(VrmlNode* n) {
    if (exists(n))
        return;
    // Grows by ten slots at a time. Only the pointers move, so the reference counts stay as they
    // are.
    if (size_ == alloc_) {
        auto** grown = new VrmlNode*[alloc_ + 10];
        for (int i = 0; i < size_; ++i)
            grown[i] = v_[i];
        delete[] v_;
        v_ = grown;
        alloc_ += 10;
    }
    v_[size_++] = n;
    if (n)
        Hold(n);
}
// Removes the first match and closes the gap, keeping the order of the rest. The list is already
// consistent when release may destroy the node.
void VrmlMFNode::removeNode(VrmlNode* n) {
    for (int i = 0; i < size_; ++i)
        if (v_[i] == n) {
            for (int k = i; k + 1 < size_; ++k)
                v_[k] = v_[k + 1];
            --size_;
            if (n)
                n->release();
            return;
        }
}
// An index out of range is ignored. Unlike addNode, this does not look for duplicates.
void VrmlMFNode::replace(int i, VrmlNode* n) {
    if (i < 0 || i >= size_)
        return;
    if (n)
        Hold(n);
    // The slot gets the new node before the old one is released, so the list never shows a node
    // that is being destroyed.
    VrmlNode* old = v_[i];
    v_[i] = n;
    if (old)
        old->release();
}
std::ostream& VrmlMFNode::print(std::ostream& os) const {
    if (size_ != 1)
        os << '[';
    for (int i = 0; i < size_; ++i) {
        if (v_[i])
            v_[i]->print(os, 0);
        else
            os << "NULL";
        os << '\n';
    }
    if (size_ != 1)
        os << ']';
    return os;
}

// Computed in double. Lengths up to 1e-7 are reported as exactly 0, so callers can compare with
// zero.
double VrmlVecLength(const float v[3]) {
    double l = std::sqrt(double(v[0]) * v[0] + double(v[1]) * v[1] + double(v[2]) * v[2]);
    return std::fabs(l) > 1e-7 ? l : 0;
}
void VrmlVecDiff(float out[3], const float a[3], const float b[3]) {
    for (int i = 0; i < 3; ++i)
        out[i] = a[i] - b[i];
}
void VrmlVecCross(float out[3], const float a[3], const float b[3]) {
    // The result is built aside, so out may be the same array as a or b.
    float c[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    std::memcpy(out, c, sizeof c);
}
void VrmlVecNormalize(float v[3]) {
    double l = std::sqrt(double(v[0]) * v[0] + double(v[1]) * v[1] + double(v[2]) * v[2]);
    if (std::fabs(l) > 1e-7)
        for (int i = 0; i < 3; ++i)
            v[i] = float(v[i] / l);
}
void VrmlMatIdentity(double m[4][4]) {
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            m[i][j] = i == j;
}
// Turns axis x y z and angle a[3], in radians, into a matrix for column vectors: about 0 0 1 by a
// quarter turn, 1 0 0 goes to 0 1 0. The axis in a is normalized in place, so the caller's array
// changes.
void VrmlMatRotation(double m[4][4], float a[4]) {
    VrmlVecNormalize(a);
    double x = a[0], y = a[1], z = a[2], c = std::cos(a[3]), s = std::sin(a[3]), t = 1 - c;
    double r[4][4] = {{t * x * x + c, t * x * y - s * z, t * x * z + s * y, 0},
                      {t * x * y + s * z, t * y * y + c, t * y * z - s * x, 0},
                      {t * x * z - s * y, t * y * z + s * x, t * z * z + c, 0},
                      {0, 0, 0, 1}};
    std::memcpy(m, r, sizeof r);
}
void VrmlMatScale(double m[4][4], const float s[3]) {
    VrmlMatIdentity(m);
    for (int i = 0; i < 3; ++i)
        m[i][i] = s[i];
}
// Sets m to m times a. With column vectors, a is therefore applied first. a is read while m is
// being written, so the two must be different arrays.
void VrmlMatMultiply(double m[4][4], const double a[4][4]) {
    double c[4][4];
    // The old m is needed until the last element is done, and the loop overwrites it as it goes.
    std::memcpy(c, m, sizeof c);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            double sum = 0;
            for (int k = 0; k < 4; ++k)
                sum += c[i][k] * a[k][j];
            m[i][j] = sum;
        }
}
