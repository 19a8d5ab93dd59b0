#pragma once
// Small entity and document classes of the kernel tests and of the test
// reader plug-in: a box entity that records what reaches it, and a
// document that counts its instances.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "corvane/VcEntity.h"
#include "corvane/VcFile.h"

namespace kt {

// Deletes a list that a document handed out, with its entities.
inline void FreeList(VcList* list) {
    unsigned int* pos = list->GetHeadPosition();
    while (pos)
        delete static_cast<VcEntity*>(list->GetNext(pos));
    list->RemoveAll();
    delete list;
}

// A 3D entity spanning a box. Its writers leave recognisable records; its
// section operations hand back copies of itself.
class TestBox : public Vc3DEntity {
public:
    TestBox(VcPoint3D a, VcPoint3D b, short type = 311) : Vc3DEntity(type) {
        mbox.AddToMinMax(a);
        mbox.AddToMinMax(b);
        ++Alive();
    }
    ~TestBox() override { --Alive(); }

    static int& Alive() {
        static int alive = 0;
        return alive;
    }

    short SetMBox() override {
        ++boxes;
        return 0;
    }
    short Draw(VcGL*) override {
        ++draws;
        return 0;
    }
    short DrawForPicking(VcGL*) override {
        ++picks;
        return 0;
    }
    short MakeMesh(VcGL*, double tolerance) override {
        ++meshes;
        meshTolerance = tolerance;
        return 0;
    }
    short Transform(VcTMat& m) override {
        m.TransformPoint(&mbox.min);
        m.TransformPoint(&mbox.max);
        return 0;
    }
    int32_t IsSame(VcEntity* other, VcGL*, double tol, unsigned char) override {
        if (!other || other->entType != entType)
            return 1;
        VcMinMax b;
        other->GetMBox(&b);
        return mbox.min.IsSame(&b.min, tol, 0) == 0 && mbox.max.IsSame(&b.max, tol, 0) == 0 ? 0 : 2;
    }
    // One directory pair and one parameter line, or nothing when declining.
    uint32_t ExportToIges(FILE* dir, FILE* param, uint32_t& dirSeq, uint32_t& paramSeq,
                          const char* status, uint32_t) override {
        lastStatus = status ? status : "";
        if (declineIges)
            return 0;
        uint32_t seq = dirSeq;
        std::fprintf(dir, "%8d%8d%8d%8d%8d%8d%8d%8d%8sD%7d\n", 116, static_cast<int>(paramSeq), 0,
                     0, 0, 0, 0, 0, status, static_cast<int>(seq));
        std::fprintf(param, "%-64s%8dP%7d\n", "116,0.,0.,0.;", static_cast<int>(seq),
                     static_cast<int>(paramSeq));
        std::fprintf(dir, "%8d%8d%8d%8d%8d%24s%8dD%7d\n", 116, 0, 0, 1, 0, "POINT", 0,
                     static_cast<int>(seq + 1));
        dirSeq += 2;
        paramSeq += 1;
        return seq;
    }
    // "SOE", the identifier, "EOE".
    short ExportToDVM(std::fstream& out) override {
        char b[12] = {'S', 'O', 'E', 0};
        std::memcpy(b + 4, &id, 4);
        std::memcpy(b + 8, "EOE", 4);
        out.write(b, 12);
        return 0;
    }
    unsigned GetSurfaceInfo(int& surfaces, int& facets, double& area, double& volume,
                            VcPoint3D* moment) override {
        surfaces += 1;
        facets += facetCount;
        area += surfaceArea;
        volume += enclosed;
        if (moment)
            *moment = *moment + volumeMoment;
        return 0;
    }
    short Intersect(VcGL*, double*, VcList* results, VcList* lines) override {
        results->AddTail(new TestBox(mbox.min, mbox.max));
        if (lines && cuts)
            lines->AddTail(new TestBox(mbox.min, mbox.min, 311));
        return 0;
    }
    short Multi_Intersect(VcGL*, VS_POLYLINE poly, VcList* results, VcList* lines) override {
        const VcPoint2D* points = poly.points;
        fences.emplace_back(points, points + poly.count);
        results->AddTail(new TestBox(mbox.min, mbox.max));
        if (lines && cuts)
            lines->AddTail(new TestBox(mbox.min, mbox.min, 311));
        return 0;
    }

    int boxes = 0;
    int draws = 0;
    int picks = 0;
    int meshes = 0;
    double meshTolerance = 0.0;
    bool declineIges = false;
    bool cuts = false;
    std::string lastStatus;
    int facetCount = 0;
    double surfaceArea = 0.0;
    double enclosed = 0.0;
    VcPoint3D volumeMoment;
    std::vector<std::vector<VcPoint2D>> fences;
};

// A document whose pages and sheets answer; counts its instances.
class TestDoc : public VcFile {
public:
    explicit TestDoc(short type) : VcFile(type) { ++Alive(); }
    ~TestDoc() override { --Alive(); }

    static int& Alive() {
        static int alive = 0;
        return alive;
    }

    short SetPage(int page) override {
        if (page < 1 || page > pageCount)
            return 1;
        curPage = page;
        return 0;
    }
    short GetSheetName(int sheet, char* out) override {
        if (sheet < 1 || sheet > pageCount || !out)
            return 1;
        std::snprintf(out, 32, "Sheet %d", sheet);
        return 0;
    }
    short GetPageMBox(int page, VcMinMax* box) override {
        if (page < 1 || page > pageCount || !box)
            return 1;
        box->min.Set(0, 0, 0);
        box->max.Set(10.0 * page, 10.0 * page, 0);
        return 0;
    }
};

} // namespace kt
