/*
 * Answers the reader's kit calls from maps, so that a load can run on a model a test writes down
 * in a few lines. New hands out a tag and records its class, the test fills the map that fits, and
 * the ask methods look the tag up during the load. The frustrum has to be registered before the
 * session starts, because start, receive and stop all call through it. Options and received text
 * are recorded for the test to check afterwards, and Installed ties the kit's registration to a
 * scope.
 */
#pragma once
// A Parasolid kit of the tests' own. Its model is a table of entities the
// test fills; a receive reads its file through the frustrum the reader
// registered and serves the parts the file's text names ("PARTS name").
#include <array>
#include <map>
#include <string>
#include <vector>

#include "ugfile/Parasolid.h"

namespace kernport::testkit {

using namespace kernport::detail;

// The failure codes differ by lookup, for example 7 for a class, 9 for a body and 13 for geometry,
// so a code reported by the reader tells which table lacked the tag.
struct PkTestKit : PkKit {
    struct Face {
        int surface = 0;
        bool orientation = true;
        std::vector<int> loops;
        int bsurf = 0; // the trimmed output
        PK_SURF_trim_data_t trim;
        int failTrimmed = 0; // the code of the first tries that fail
        int triesFailing = 0;
        // The values are served as they are, so a wrong number of them can be set to test a
        // malformed colour.
        std::vector<double> colour; // none: no attribute
    };
    struct Loop {
        int type = 5412;
        std::vector<int> fins, vertices;
    };
    struct Fin {
        int bcurve = 0;
        bool sense = true;
    };
    struct Instance {
        // 0 means no transform: the reader then does not ask for one.
        int transf = 0;
        int part = 0;
    };

    PK_SESSION_frustrum_t frustrum;
    bool started = false, stopped = false;
    std::map<std::string, std::vector<int>> served; // by the name in the file
    std::map<int, int> classes;
    std::map<int, std::vector<int>> bodies;     // faces
    std::map<int, std::vector<int>> assemblies; // instances
    std::map<int, Instance> instances;
    // Rows of a 4 by 4 matrix with the translation in the last column, in metres. std::array is
    // used because a built-in array cannot be assigned as a map value.
    std::map<int, std::array<std::array<double, 4>, 4>> transforms;
    std::map<int, Face> faces;
    std::map<int, Loop> loops;
    std::map<int, Fin> fins;
    std::map<int, PK_VECTOR_t> points; // vertex -> point
    std::map<int, PK_PLANE_sf_t> planes;
    std::map<int, PK_CYL_sf_t> cylinders;
    std::map<int, PK_CONE_sf_t> cones;
    std::map<int, PK_SPHERE_sf_t> spheres;
    std::map<int, PK_TORUS_sf_t> tori;
    std::map<int, PK_BCURVE_sf_t> bcurves;
    std::map<int, PK_BSURF_sf_t> bsurfs;
    std::map<int, PK_SPCURVE_sf_t> spcurves;
    std::vector<PK_PART_receive_o_t> receives;
    std::vector<std::string> receivedText;
    std::vector<PK_FACE_output_surf_trimmed_o_t> trimTries;
    // New counts up before use, so the first tag is 101. Tag 0 is never given out and can mean
    // "none" in the tables.
    int next = 100;

    // Only the class is recorded. The caller still has to fill the table that belongs to the
    // entity, or its lookup fails or answers with defaults.
    int New(int cls) {
        classes[++next] = cls;
        return next;
    }

    int PK_SESSION_register_frustrum(const PK_SESSION_frustrum_t& f) override {
        // Keeps a copy of the function table. Starting, receiving and stopping call through it, so
        // none of them may come before this.
        frustrum = f;
        return 0;
    }
    int PK_SESSION_start(const PK_SESSION_start_o_t&) override {
        int fail = 0;
        frustrum.fstart(&fail);
        started = true;
        return fail;
    }
    int PK_ERROR_register_callbacks(PK_ERROR_handler_t) override { return 0; }
    int PK_SESSION_stop() override {
        int fail = 0;
        frustrum.fstop(&fail);
        stopped = true;
        return fail;
    }
    int PK_PART_receive(const std::string& key, const PK_PART_receive_o_t& o,
                        std::vector<int>& parts) override {
        // Recorded before the file is opened, so a receive that fails is also counted.
        receives.push_back(o);
        // Text is passed as 2 and each other transmit format as 1.
        const int guise = 4, format = o.transmit_format == PK_transmit_format_text ? 2 : 1;
        const int length = int(key.size()), skip = 1;
        int id = 0, fail = 0;
        frustrum.ffoprd(&guise, &format, key.c_str(), &length, &skip, &id, &fail);
        // Codes above 900 mean that the reader's frustrum could not open the key. They stay apart
        // from the 5001 and 5002 for the text's content.
        if (fail)
            return 900 + fail;
        std::string text;
        char buffer[256];
        const int max = sizeof buffer;
        // Reads pieces of up to 256 bytes until the frustrum reports a non-zero code, which is
        // also how the end of the file ends the loop. The bytes of that last call are not added.
        for (int n = 0; fail == 0;) {
            frustrum.ffread(&guise, &id, &max, buffer, &n, &fail);
            if (fail == 0)
                text.append(buffer, std::size_t(n));
        }
        const int action = 1;
        frustrum.ffclos(&guise, &id, &action, &fail);
        receivedText.push_back(text);
        const std::size_t at = text.find("PARTS ");
        if (at == std::string::npos)
            return 5001;
        // The name runs from behind "PARTS " to the next space or newline. In "PARTS box\n" it
        // starts at 6 and the newline is at 9, so 3 characters are taken. Without a terminator the
        // length is huge and substr cuts it at the end of the text.
        auto it = served.find(text.substr(at + 6, text.find_first_of("\n ", at + 6) - at - 6));
        if (it == served.end())
            return 5002;
        parts = it->second;
        return 0;
    }
    int PK_ENTITY_ask_class(int e, int& cls) override {
        auto it = classes.find(e);
        if (it == classes.end())
            return 7;
        cls = it->second;
        return 0;
    }
    int PK_ASSEMBLY_ask_instances(int a, std::vector<int>& out) override {
        // An unknown tag is no failure here: operator[] adds an empty entry and the assembly has
        // no instances. The instance, face, loop and fin lookups below behave alike.
        out = assemblies[a];
        return 0;
    }
    int PK_INSTANCE_ask(int i, PK_INSTANCE_sf_t& out) override {
        out.transf = instances[i].transf;
        out.part = instances[i].part;
        return 0;
    }
    int PK_TRANSF_ask(int t, double m[4][4]) override {
        auto it = transforms.find(t);
        if (it == transforms.end())
            return 8;
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j)
                m[i][j] = it->second[std::size_t(i)][std::size_t(j)];
        return 0;
    }
    int PK_BODY_ask_faces(int b, std::vector<int>& out) override {
        // Uses find, so a tag that is no body fails with 9, while a body entered with an empty
        // list succeeds with no faces.
        auto it = bodies.find(b);
        if (it == bodies.end())
            return 9;
        out = it->second;
        return 0;
    }
    int PK_FACE_ask_oriented_surf(int f, int& s, bool& o) override {
        s = faces[f].surface;
        o = faces[f].orientation;
        return 0;
    }
    int PK_FACE_ask_loops(int f, std::vector<int>& out) override {
        out = faces[f].loops;
        return 0;
    }
    int PK_LOOP_ask_type(int l, int& t) override {
        t = loops[l].type;
        return 0;
    }
    int PK_LOOP_ask_fins(int l, std::vector<int>& out) override {
        out = loops[l].fins;
        return 0;
    }
    int PK_LOOP_ask_vertices(int l, std::vector<int>& out) override {
        out = loops[l].vertices;
        return 0;
    }
    int PK_FIN_ask_geometry(int f, int, int& curve, PK_INTERVAL_t& interval, bool& sense) override {
        curve = fins[f].bcurve;
        // A fixed interval, which matches the knots 0 and 1 of the curves the tests build.
        interval = {0, 1};
        sense = fins[f].sense;
        return 0;
    }
    int PK_VERTEX_ask_point(int v, int& p) override {
        // A vertex and its point share one tag, so the points table serves both this call and
        // PK_POINT_ask.
        p = v;
        return points.count(v) ? 0 : 11;
    }
    int PK_POINT_ask(int p, PK_VECTOR_t& out) override {
        out = points[p];
        return 0;
    }
    int PK_PLANE_ask(int s, PK_PLANE_sf_t& out) override { return Ask(planes, s, out); }
    int PK_CYL_ask(int s, PK_CYL_sf_t& out) override { return Ask(cylinders, s, out); }
    int PK_CONE_ask(int s, PK_CONE_sf_t& out) override { return Ask(cones, s, out); }
    int PK_SPHERE_ask(int s, PK_SPHERE_sf_t& out) override { return Ask(spheres, s, out); }
    int PK_TORUS_ask(int s, PK_TORUS_sf_t& out) override { return Ask(tori, s, out); }
    int PK_CURVE_make_bcurve(int curve, PK_INTERVAL_t, int, int, double, int& out) override {
        // The curve tag is itself the B-curve's tag. Interval, options and tolerance are ignored,
        // so nothing is approximated.
        out = curve;
        return bcurves.count(curve) ? 0 : 12;
    }
    int PK_BCURVE_ask(int c, PK_BCURVE_sf_t& out) override { return Ask(bcurves, c, out); }
    int PK_BSURF_ask(int s, PK_BSURF_sf_t& out) override { return Ask(bsurfs, s, out); }
    int PK_FACE_output_surf_trimmed(int f, const PK_FACE_output_surf_trimmed_o_t& o, int& bsurf,
                                    PK_SURF_trim_data_t& trim) override {
        trimTries.push_back(o);
        Face& face = faces[f];
        // The count covers all faces of the kit, not this face alone. With triesFailing at 2,
        // calls 1 and 2 fail and call 3 succeeds, provided no other face was asked before.
        if (int(trimTries.size()) <= face.triesFailing)
            return face.failTrimmed;
        bsurf = face.bsurf;
        trim = face.trim;
        return 0;
    }
    int PK_SPCURVE_ask(int s, PK_SPCURVE_sf_t& out) override { return Ask(spcurves, s, out); }
    int PK_ATTDEF_find(const std::string& name, int& def) override {
        // An unknown name succeeds with definition 0. The 77 is this kit's own number and only has
        // to match the test in the next method.
        def = name == "SDL/TYSA_COLOUR" ? 77 : 0;
        return 0;
    }
    int PK_ENTITY_ask_first_attrib(int e, int def, int& attrib) override {
        // The face's tag doubles as its attribute's tag, which lets PK_ATTRIB_ask_doubles look the
        // colour up by it. The count test keeps faces[e] from adding an entry.
        attrib = def == 77 && faces.count(e) && !faces[e].colour.empty() ? e : 0;
        return 0;
    }
    int PK_ATTRIB_ask_doubles(int a, int, std::vector<double>& out) override {
        out = faces[a].colour;
        return 0;
    }

    template <class T> static int Ask(std::map<int, T>& m, int k, T& out) {
        // find instead of operator[], so that a missing entry is reported and out stays untouched.
        auto it = m.find(k);
        if (it == m.end())
            return 13;
        out = it->second;
        return 0;
    }
};

// Holds the kit installed for one scope and takes it out at the end, so later tests do not reach a
// destroyed kit. The kit must outlive this object.
struct Installed {
    explicit Installed(PkKit* kit) { VgSetParasolidKit(kit); }
    ~Installed() { VgSetParasolidKit(nullptr); }
};

} // namespace kernport::testkit
