#pragma once
// The shell of the faces written into one STEP file: the faces' entities
// write their records through it, so that faces meeting along an edge share
// its EDGE_CURVE and vertices, each face running the edge in its own sense.
// The file writer binds one to its file for each document; a face written
// to a file without one uses a shell of its own. Numbers are written the
// same whatever the locale.
//
// One shell per file per thread at a time; shells nest (the newest is
// found), and the destructor unbinds.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "curvanta/types.h"
#include "knotform/knotform_export.h"

class KNOTFORM_EXPORT VcStepShell {
public:
    explicit VcStepShell(FILE* file);
    ~VcStepShell();
    VcStepShell(const VcStepShell&) = delete;
    VcStepShell& operator=(const VcStepShell&) = delete;

    // The shell bound to that file on this thread, or null.
    static VcStepShell* Of(FILE* file);

    // The VERTEX_POINT at p, written on first use (counter + 10 per record).
    int Vertex(const VK_POINT& p, int& counter);
    // The EDGE_CURVE along the curve from its first to its last control
    // point, written on first use; sameSense says whether this use runs
    // along the edge as written. -1 (nothing written) for a curve that has
    // no STEP form: fewer than two points, a knot vector of the wrong length
    // or out of order, a weight that is not positive or a value that is not
    // finite.
    int Edge(const VK_CURVE* curve, int& counter, bool& sameSense);
    // The face record written over the edges used since the previous face.
    void FaceWritten(int face);
    // The face being written was given up: its edge uses stay counted (the
    // shell is open where it is missing) but belong to no face.
    void FaceDropped();
    // Every edge used exactly twice, once in each sense (faces without
    // edges, such as a whole sphere, close on their own).
    bool Closed() const;
    // The faces in groups joined through shared edges, in the order of
    // their first faces; closed when every edge of the group is used
    // exactly twice, once in each sense (a face without edges is closed).
    struct Lump {
        std::vector<int> faces;
        bool closed = false;
    };
    std::vector<Lump> Lumps() const;
    // The edges written so far.
    int EdgeCount() const;

    // A number in the exchange form: the shortest digits that read back
    // exactly, always with a point ("1.", "0.5", "1.E-07"); locale-free.
    static std::string Real(double value);
    // "(x,y,z)" of three reals.
    static std::string Triple(double x, double y, double z);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
