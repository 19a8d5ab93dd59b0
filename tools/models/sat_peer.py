# sat_peer.py FILE: ezdxf's reading of an ACIS SAT file of planar faces, as
# oriented triangles. One line per triangle, "t" and its three corners and
# the unit normal of its face's outside (a fan of a concave face may turn
# its triangles; the face's normal tells the side), then "closed=C" with C 1
# when every body's mesh is closed. Exit 1 when the file gives no body.
import sys

from ezdxf.acis import api


def main(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        bodies = api.load(f.read())
    closed = bool(bodies)
    count = 0
    for body in bodies:
        for mesh in api.mesh_from_body(body):
            closed = closed and mesh.diagnose().is_closed_surface
            for face in mesh.faces:
                pts = [mesh.vertices[i] for i in face]
                nx = ny = nz = 0.0
                for k in range(len(pts)):
                    a, b = pts[k], pts[(k + 1) % len(pts)]
                    nx += (a.y - b.y) * (a.z + b.z)
                    ny += (a.z - b.z) * (a.x + b.x)
                    nz += (a.x - b.x) * (a.y + b.y)
                length = (nx * nx + ny * ny + nz * nz) ** 0.5
                if length == 0.0:
                    continue
                for k in range(1, len(pts) - 1):
                    corners = (pts[0], pts[k], pts[k + 1])
                    print("t " + " ".join("%.17g %.17g %.17g" % (p.x, p.y, p.z) for p in corners)
                          + " %.17g %.17g %.17g" % (nx / length, ny / length, nz / length))
                    count += 1
    print("closed=%d" % (1 if closed else 0))
    return 0 if count else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
