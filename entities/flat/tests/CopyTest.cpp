// Field-by-field copies of every 2D entity kind and of the dimensions: a copy
// and its source own nothing in common, so changing or deleting one leaves
// the other whole (the sanitizer build reads freed memory as a failure).
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "EntityTestUtil.h"
#include "TextTestSupport.h"
#include "flatwork/FwSpline.h"
#include "flatwork/FwSplineFit.h"
#include "flatwork/VcArc.h"
#include "flatwork/VcDim.h"
#include "flatwork/VcDimEH.h"
#include "flatwork/VcEllipse.h"
#include "flatwork/VcFillArc.h"
#include "flatwork/VcFloatPoly.h"
#include "flatwork/VcHatch.h"
#include "flatwork/VcLine.h"
#include "flatwork/VcPnt.h"
#include "flatwork/VcPolyline.h"
#include "flatwork/VcSpline.h"
#include "flatwork/VcSymbol.h"
#include "flatwork/VcText.h"

namespace {

using P = VcPoint2D;

// What an entity writes and its box: equal for equal entities.
std::string Fingerprint(Vc2DEntity& e) {
    // Works on the exported record rather than on members, so one comparison serves all kinds. The
    // parameter takes a non-const reference, which is why callers pass the entity itself even when
    // they only look at it.
    const fwtest::IgesRecord r = fwtest::ExportIges(e);
    std::string s;
    // Characters 8 to 15 and those from 64 on are left out: in an IGES directory line they include
    // the pointer to the parameter data and the sequence number, which tell of the place in the
    // file and not of the entity. A line shorter than 16 characters would make substr throw.
    for (const std::string& l : r.dir)
        s += l.substr(0, 8) + l.substr(16, 48) + "\n";
    // The first 64 columns carry the parameter data; the back pointer and sequence number follow
    // them.
    for (const std::string& l : r.param)
        s += l.substr(0, 64) + "\n";
    // With %.17g a double takes at most 24 characters, so four of them, three spaces and the
    // terminator need 100 of the 128. Seventeen digits tell any two different finite doubles
    // apart, so even a change in the last bit shows.
    char box[128];
    std::snprintf(box, sizeof box, "%.17g %.17g %.17g %.17g", e.minPt.x, e.minPt.y, e.maxPt.x,
                  e.maxPt.y);
    return s + box;
}

// Copy construction and assignment of a kind: both copies keep the source's
// identifier and picture; moving one copy leaves the other, deleting the
// source leaves both.
template <typename T> void CheckCopies(const std::function<T*()>& make) {
    // A raw pointer, because the source has to die halfway through while its copies live on. The
    // checks up to the delete are EXPECTs, which do not leave the function, so the delete is
    // reached even when one fails.
    T* source = make();
    source->SetEntName(VD_EX_USERNAME, "named");
    const std::string before = Fingerprint(*source);
    auto copy = std::make_unique<T>(*source);
    // The target starts as a complete entity of its own, so the assignment has to replace data
    // already held and not merely fill an empty object.
    std::unique_ptr<T> assigned(make());
    *assigned = *source;
    *assigned = *assigned; // self-assignment keeps it whole
    EXPECT_EQ(copy->GetID(), source->GetID());
    EXPECT_EQ(assigned->GetID(), source->GetID());
    // The third column is the translation: the point (1, 2) goes to (8, -1).
    double shift[3][3] = {{1, 0, 7}, {0, 1, -3}, {0, 0, 1}};
    assigned->Move(shift);
    // Only the assigned copy was moved. Geometry shared through a pointer would have shifted here
    // as well.
    EXPECT_EQ(Fingerprint(*source), before);
    EXPECT_EQ(Fingerprint(*copy), before);
    delete source;
    // Repeated after the delete, since a pointer into the source would still have given the right
    // picture before it.
    EXPECT_EQ(Fingerprint(*copy), before);
    char name[VD_ENTNAME_SIZE];
    copy->GetEntName(name);
    EXPECT_STREQ(name, "named");
    // Shows that Move did change something; if it had no effect, the equalities above would prove
    // nothing.
    EXPECT_NE(Fingerprint(*assigned), before);
}

VS_FLOAT_POLYGON* Loops() {
    auto* loop = static_cast<VS_FLOAT_POLYGON*>(std::malloc(sizeof(VS_FLOAT_POLYGON)));
    VS_LINEKED_FLOAT_PNT* next = nullptr;
    // Each node is put in front of the one before, so the finished list runs backwards: (5, 2.5),
    // (0, 0), (10, 5).
    for (const float xy : {10.0f, 0.0f, 5.0f}) {
        auto* p = static_cast<VS_LINEKED_FLOAT_PNT*>(std::malloc(sizeof(VS_LINEKED_FLOAT_PNT)));
        *p = VS_LINEKED_FLOAT_PNT{xy, xy * 0.5f, next};
        next = p;
    }
    loop->points = next;
    loop->arcs = static_cast<VS_LINEKED_FLOAT_ARC*>(std::malloc(sizeof(VS_LINEKED_FLOAT_ARC)));
    *loop->arcs = VS_LINEKED_FLOAT_ARC{5, 10, 5, 0, 180, nullptr};
    // malloc leaves its memory unset, so the end of the polygon list has to be written explicitly,
    // as the points and arcs were.
    loop->next = nullptr;
    return loop;
}

_HATCH_LOOP* Loop(std::vector<Vc2DEntity*> entities) {
    _HATCH_LOOP* loop = GetHatchLoop();
    for (Vc2DEntity* e : entities)
        AddEntityToHatchEdge(loop, e, 7);
    return loop;
}

// CheckCopies calls each maker twice, for the source and for the target of the assignment, so a
// maker must give a new, equal entity at each call.
TEST(Copies, EveryKindIsIndependentOfItsSource) {
    CheckCopies<VcLine>([] { return new VcLine(P(1, 2), P(3, 5)); });
    CheckCopies<VcPnt>([] { return new VcPnt(P(4, 4), 2); });
    CheckCopies<VcArc>([] { return new VcArc(2, P(1, 1), 3, 10, 80); });
    CheckCopies<VcFillArc>([] { return new VcFillArc(2, P(1, 1), 3, 10, 80); });
    CheckCopies<VcEllipse>([] { return new VcEllipse(P(2, 2), 30, 5, 2, 0, 270); });
    CheckCopies<VcSpline>([] {
        return G_MakeSplineFromEllipse(VS_ELLIPSE{10, 4, 2, 0, 180, P(1, 1)});
    });
    CheckCopies<VcPolyline>([] {
        // The array ends with the lambda, so the polyline must hold its own points by the time it
        // is returned. The same goes for the arrays in the next makers.
        P pts[] = {P(0, 0), P(4, 0), P(4, 3)};
        return new VcPolyline(3, pts, 0);
    });
    CheckCopies<VcPolyCurve>([] {
        const P pts[] = {P(0, 0), P(4, 0), P(4, 3)};
        // Three points make two segments, with one bulge each: the first is curved, the second,
        // with 0, is straight.
        const double bulges[] = {0.5, 0.0};
        return new VcPolyCurve(G_NewPolyCurve(0, 3, pts, bulges));
    });
    CheckCopies<VcFloatPolyLine>([] {
        VS_FLOAT_PNT pts[] = {{0, 0, 0}, {3, 1, 1}, {5, 5, 1}};
        return new VcFloatPolyLine(pts, 3);
    });
    CheckCopies<VcFloatPolyGon>([] { return new VcFloatPolyGon(Loops(), 3); });
    CheckCopies<VcHatch>([] {
        _HATCH* r = NewHatch(P(0, 0), 45, 1.0, 0);
        // The four edges close up: along the bottom to (10, 0), up to (10, 10), over the half
        // circle about (5, 10) to (0, 10), and back down to (0, 0).
        AddLoopAt(r, 1,
                  Loop({new VcLine(P(0, 0), P(10, 0)), new VcLine(P(10, 0), P(10, 10)),
                        new VcArc(2, P(5, 10), 5, 0, 180), new VcLine(P(0, 10), P(0, 0))}));
        return new VcHatch(r);
    });
    CheckCopies<VcSymbol>([] {
        // The list is local but its members are on the heap, so the symbol may keep the members
        // and not the address of the list.
        VcList members;
        members.AddTail(new VcLine(P(0, 0), P(1, 1)));
        members.AddTail(new VcArc(3, P(0, 0), 1, 0, 360));
        return new VcSymbol(&members);
    });
    // One symbol is made outside the lambda and handed to both groups it builds, so deleting the
    // source group must not spoil what the copies draw.
    auto* symbol = new VcSymbol();
    symbol->GetList()->AddTail(new VcLine(P(0, 0), P(2, 1)));
    symbol->SetMBox();
    CheckCopies<VcGroup2D>(
        [symbol] { return new VcGroup2D(10, VcString("block"), symbol, P(5, 5), 30, 1, 1); });
    {
        // Declared before the texts and in a block of its own, so the fonts outlast all the texts
        // that CheckCopies makes and are gone right after.
        fwtext::TestFonts fonts;
        CheckCopies<VcText>([] {
            VS_TEXT r = fwtext::Record("copied\ntext", 3, 4, 2.5, 5);
            r.font = "";
            return new VcText(r);
        });
    }
}

// A ray stays a ray in a field-by-field copy (the virtual Copy gives a
// segment).
TEST(Copies, LineCopiesKeepTheirKind) {
    VcLine ray(P(0, 0), P(1, 0), VD_LINE_RAY_FROM_START);
    VcLine copy(ray);
    EXPECT_EQ(copy.kind, VD_LINE_RAY_FROM_START);
    // With the identity the geometry cannot change, so the segment found below comes from Copy
    // itself and not from the matrix.
    double identity[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    std::unique_ptr<Vc2DEntity> moved(ray.Copy(identity));
    EXPECT_EQ(static_cast<VcLine*>(moved.get())->kind, VD_LINE_SEGMENT);
    EXPECT_EQ(copy.GetLine().kind, VD_LINE_RAY_FROM_START);
}

// The argument must not be null, as strlen reads it at once; a missing string is set to nullptr
// directly, as lowerTol is below.
char* Text(const char* s) {
    char* out = static_cast<char*>(std::malloc(std::strlen(s) + 1));
    std::strcpy(out, s);
    return out;
}

_DTEXT* DimText(const char* value) {
    // The braces zero the fields that are not set below.
    auto* t = new _DTEXT{};
    t->mainText = Text(value);
    t->prefix = Text("R");
    t->suffix = Text("");
    t->upperTol = Text("+0.1");
    // Null beside the empty suffix: a copy must cope with a string that is absent, and CheckDim
    // expects it to stay null.
    t->lowerTol = nullptr;
    t->height = 3.5;
    t->corners[2].Set(10, 3.5);
    return t;
}

// The checks every dimension copy passes: its own arrow, text and strings.
void ExpectOwnText(const VcDim& copy, const VcDim& source) {
    // These two end the function before a null text is dereferenced for its mainText.
    ASSERT_NE(copy.GetArrow(), nullptr);
    ASSERT_NE(copy.GetDText(), nullptr);
    EXPECT_NE(copy.GetArrow(), source.GetArrow());
    EXPECT_NE(copy.GetDText(), source.GetDText());
    // Compares the addresses of the strings, not their letters; the contents are checked in
    // CheckDim once the source is gone.
    EXPECT_NE(copy.GetDText()->mainText, source.GetDText()->mainText);
    EXPECT_EQ(copy.GetDimType(), source.GetDimType());
}

template <typename K>
void CheckDim(const std::function<K*()>& make, const std::function<void(const K&)>& whole) {
    // The maker must use the text "12.5" and an arrow of size 2.5, for these values are fixed in
    // the loop below; whatever is special to the kind goes into whole.
    K* source = make();
    auto copy = std::make_unique<K>(*source);
    std::unique_ptr<K> assigned(make());
    *assigned = *source;
    *assigned = *assigned;
    // Has to come before the delete, because it reads the source's pointers.
    ExpectOwnText(*copy, *source);
    ExpectOwnText(*assigned, *source);
    EXPECT_NE(copy->GetData(), source->GetData());
    delete source;
    for (K* k : {copy.get(), assigned.get()}) {
        EXPECT_STREQ(k->GetDText()->mainText, "12.5");
        EXPECT_STREQ(k->GetDText()->upperTol, "+0.1");
        EXPECT_EQ(k->GetDText()->lowerTol, nullptr);
        EXPECT_EQ(k->GetArrow()->size, 2.5);
        EXPECT_EQ(k->GetDText()->corners[2].x, 10);
        whole(*k);
    }
}

TEST(Copies, DimensionsOwnTheirRecords) {
    _ARROW arrow{1, 4, 0, 0, 2.5};
    _D_SINGLE_ATTR sa{1, 2, 0.5, 30, 1, 1, 0};
    _D_SINGLE single{P(0, 0), P(10, 0), P(5, 5), 0, P(1, 0), 10, 1.25, &sa};
    CheckDim<VcDimSin>([&] { return new VcDimSin(&arrow, DimText("12.5"), &single, 201); },
                       [&](const VcDimSin& d) {
                           EXPECT_EQ(d.GetDimType(), 201);
                           // The attributes hang one level below the data record, so copying the
                           // outer record alone would leave this pointer shared.
                           EXPECT_NE(d.GetData()->attr, &sa);
                           EXPECT_EQ(d.GetData()->attr->obliqueAngle, 30);
                           EXPECT_EQ(d.GetData()->scale, 1.25);
                       });
    _D_DIAMETER_ATTR da{0.5, 1, 0, 2};
    _D_DIAMETER dia{3, P(1, 1), 4, 0, 360, P(9, 9), 8, 1, &da};
    CheckDim<VcDimDia>([&] { return new VcDimDia(207, &arrow, DimText("12.5"), &dia); },
                       [&](const VcDimDia& d) {
                           EXPECT_EQ(d.GetDimType(), 207);
                           EXPECT_EQ(d.GetData()->attr->textLocation, 2);
                       });
    _D_ARC_ATTR aa{1, 2, 3, 4, {5, 6, 7}};
    _D_ARC arc{P(0, 0), 0, 90, 5, 7.85, P(6, 6), 1, &aa};
    // The last element of carried is read, which shows that the array came across to its end.
    CheckDim<VcDimArc>([&] { return new VcDimArc(&arrow, DimText("12.5"), &arc); },
                       [&](const VcDimArc& d) { EXPECT_EQ(d.GetData()->attr->carried[2], 7); });
    _D_ANGLE_ATTR ga{1, 2, 3, 4, 5, {6, 7}};
    _D_ANGLE ang{P(0, 0), {P(1, 0), P(0, 1)}, {P(5, 0), P(0, 5)}, P(3, 3), 90, 1, &ga};
    CheckDim<VcDimAng>([&] { return new VcDimAng(&arrow, DimText("12.5"), &ang); },
                       [&](const VcDimAng& d) { EXPECT_EQ(d.GetData()->attr->textLocation, 5); });
    P leader[] = {P(0, 0), P(5, 5), P(9, 5)};
    CheckDim<VcDimLea>([&] { return new VcDimLea(&arrow, DimText("12.5"), 3, leader); },
                       [&](const VcDimLea& d) {
                           EXPECT_EQ(d.GetTxtFlag(), 1);
                           EXPECT_EQ(d.GetData()->count, 3);
                           // The last of the three points, so a copy that took only the first
                           // would fail.
                           EXPECT_EQ(d.GetData()->points[2].x, 9);
                       });
    _D_BIG_RADIUS_ATTR ba{1.5, 2, 0};
    _D_BIG_RADIUS big{P(0, -500), 500, P(0, 1), P(0, 10), P(5, 5), 3, 1, &ba};
    CheckDim<VcDimBra>([&] { return new VcDimBra(&arrow, DimText("12.5"), &big); },
                       [&](const VcDimBra& d) { EXPECT_EQ(d.GetData()->attr->gap, 1.5); });
    _D_LABEL label{1, P(0, 0), P(5, 5), P(3, 0), 2, 1};
    CheckDim<VcDimLab>([&] { return new VcDimLab(&arrow, DimText("12.5"), &label); },
                       [&](const VcDimLab& d) { EXPECT_EQ(d.GetData()->kneePoint.x, 3); });
    _D_CHAMF_ATTR ca{0.5, 1, 1};
    _D_CHAMF chamf{{P(0, 0), P(2, 2), 151}, P(5, 5), 2, 1, &ca};
    CheckDim<VcDimChm>([&] { return new VcDimChm(&arrow, DimText("12.5"), &chamf); },
                       [&](const VcDimChm& d) { EXPECT_EQ(d.GetData()->attr->alignment, 1); });
    _D_ORIGIN origin{7, "ORG", P(1, 2), 2};
    // Lives on the stack and is only referred to: the dimension's list holds its address, and the
    // copies must list this same line, not a clone.
    VcLine member(P(0, 0), P(1, 1));
    CheckDim<VcDimOrg>(
        [&] {
            auto* o = new VcDimOrg(&arrow, DimText("12.5"), &origin);
            o->m_List.AddTail(&member);
            return o;
        },
        [&](const VcDimOrg& d) {
            EXPECT_STREQ(d.GetData()->name, "ORG");
            // An ASSERT, so that the head is not asked of an empty list.
            ASSERT_EQ(d.m_List.GetSize(), 1);
            EXPECT_EQ(d.m_List.GetHead(), &member);
        });
    // Declared outside the maker so that it outlives the dimensions pointing to it; copies keep
    // this pointer as it is.
    VcDimOrg link;
    CheckDim<VcDimNc>(
        [&] {
            // Built anew at each call, unlike the records above: the dimension takes over both
            // strings, so two dimensions must not be given the same pair.
            _D_NC nc{P(3, 4), P(1, 1), Text("X 3.000"), Text("Y 4.000"), 5, 5};
            auto* d = new VcDimNc(&arrow, DimText("12.5"), &nc); // takes the strings
            d->SetOrigin(&link);
            return d;
        },
        [&](const VcDimNc& d) {
            EXPECT_STREQ(d.GetData()->coordX, "X 3.000");
            EXPECT_STREQ(d.GetData()->coordY, "Y 4.000");
            EXPECT_EQ(d.GetOrigin(), &link);
        });

    VcDim empty;
    EXPECT_EQ(empty.GetDimType(), 0);
    EXPECT_EQ(empty.GetArrow(), nullptr);
    // Copying must also work when there is neither arrow nor text to duplicate.
    VcDim emptyCopy(empty);
    EXPECT_EQ(emptyCopy.GetDText(), nullptr);
    VcDimEH a, b;
    b.m_Instance = 4;
    a = b;
    EXPECT_EQ(a.m_Instance, 4);
}

} // namespace
