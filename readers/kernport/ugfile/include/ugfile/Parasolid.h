#pragma once
// The seam to the Parasolid Communicator kit, which reads Parasolid transmit
// files and the partitions of Unigraphics part files and answers questions
// about their topology and geometry. The kit is not part of this system:
// its operations stand here as the reader uses them, and an implementation
// of PkKit places a real kit under the reader. Without one, no Unigraphics
// or Parasolid file can be opened.
//
// Entities are int handles; every operation returns the kit's code, 0 on
// success. Arrays come back as vectors the caller owns. Lengths are metres,
// angles radians.
#include <cstdint>
#include <string>
#include <vector>

namespace kernport::detail {

using PK_ENTITY_t = int;

// Entity classes.
enum : int {
    PK_CLASS_plane = 4001,
    PK_CLASS_cyl = 4002,
    PK_CLASS_cone = 4003,
    PK_CLASS_sphere = 4004,
    PK_CLASS_torus = 4005,
    PK_CLASS_bsurf = 4006,
    PK_CLASS_blendsf = 4007,
    PK_CLASS_offset = 4008,
    PK_CLASS_swept = 4009,
    PK_CLASS_spun = 4010,
    PK_CLASS_foreignsf = 4011,
    PK_CLASS_assembly = 5008
};
// Transmit formats.
enum : int {
    PK_transmit_format_text = 18220,
    PK_transmit_format_binary = 18221,
    PK_transmit_format_applio = 18222
};
// Codes the reader retries on.
enum : int { PK_ERROR_bad_tolerance = 1064, PK_ERROR_cant_get_trimmed = 1008 };
// Knot type of a B-curve whose ends are clamped.
inline constexpr int PK_knot_type_bezier_ends = 8504;

struct PK_INTERVAL_t {
    double low = 0.0;
    double high = 0.0;
};
struct PK_VECTOR_t {
    double coord[3] = {0.0, 0.0, 0.0};
};
// A placement: location, axis, reference direction.
struct PK_AXIS2_sf_t {
    PK_VECTOR_t location, axis, ref_direction;
};
struct PK_PLANE_sf_t {
    PK_AXIS2_sf_t basis_set;
};
struct PK_CYL_sf_t {
    PK_AXIS2_sf_t basis_set;
    double radius = 0.0;
};
struct PK_CONE_sf_t {
    PK_AXIS2_sf_t basis_set;
    double radius = 0.0;
    double semi_angle = 0.0; // radians
};
struct PK_SPHERE_sf_t {
    PK_AXIS2_sf_t basis_set;
    double radius = 0.0;
};
struct PK_TORUS_sf_t {
    PK_AXIS2_sf_t basis_set;
    double major_radius = 0.0;
    double minor_radius = 0.0;
};
// A B-curve: vertex_dim numbers per vertex (2, 3 or 4; with 4 the first
// three are the point times its weight).
struct PK_BCURVE_sf_t {
    int degree = 0;
    int n_vertices = 0;
    int vertex_dim = 3;
    std::vector<double> vertex;
    std::vector<double> knot;   // distinct knots
    std::vector<int> knot_mult; // their multiplicities
    int knot_type = 0;
};
struct PK_BSURF_sf_t {
    int u_degree = 0, v_degree = 0;
    int n_u_vertices = 0, n_v_vertices = 0;
    int vertex_dim = 3;
    std::vector<double> vertex; // row i (u), column j (v): vertex i * n_v + j
    std::vector<double> u_knot, v_knot;
    std::vector<int> u_knot_mult, v_knot_mult;
    bool is_u_closed = false, is_v_closed = false;
};
// The SP-curves of a trimmed surface with their loop and trim-set numbers.
struct PK_SURF_trim_data_t {
    std::vector<PK_ENTITY_t> spcurves;
    std::vector<int> trim_loop;
    std::vector<int> trim_set;
};
struct PK_SPCURVE_sf_t {
    PK_ENTITY_t surf = 0;
    PK_ENTITY_t curve = 0; // a 2D B-curve
};
struct PK_INSTANCE_sf_t {
    PK_ENTITY_t assembly = 0;
    PK_ENTITY_t transf = 0;
    PK_ENTITY_t part = 0;
};
// The options of PK_FACE_output_surf_trimmed, in record order.
struct PK_FACE_output_surf_trimmed_o_t {
    int o_t_version = 1;
    int first_code = 13903;
    uint8_t first_flag = 0;
    uint8_t second_flag = 1;
    double first_tolerance = 1e-7;
    uint8_t third_flag = 1;
    int second_code = 13906;
    double second_tolerance = 1e-6;
    int third_code = 13909;
    uint8_t fourth_flag = 0;
    uint8_t fifth_flag = 0;
};
struct PK_PART_receive_o_t {
    int o_t_version = 1;
    int transmit_format = PK_transmit_format_applio;
    int third = 0;
};
struct PK_SESSION_start_o_t {
    int o_t_version = 1;
    int second = 0;
    int third = 0;
    int fourth = 1;
};

// The frustrum: the kit opens, reads and writes its files only through
// these callbacks (27 slots; those the reader does not fill stay null).
struct PK_SESSION_frustrum_t {
    void (*fstart)(int* ifail) = nullptr;
    void (*fabort)(int* ifail) = nullptr;
    void (*fstop)(int* ifail) = nullptr;
    void (*fmallo)(int* nbytes, char** block, int* ifail) = nullptr;
    void (*fmfree)(int* nbytes, char** block, int* ifail) = nullptr;
    void* slots5to10[6] = {};
    void (*ffoprd)(const int* guise, const int* format, const char* key, const int* keylen,
                   const int* skipHeader, int* strid, int* ifail) = nullptr;
    void (*ffopwr)(const int* guise, const int* format, const char* key, const int* keylen,
                   const char* header, const int* headerlen, int* strid, int* ifail) = nullptr;
    void (*ffclos)(const int* guise, const int* strid, const int* action, int* ifail) = nullptr;
    void (*ffread)(const int* guise, const int* strid, const int* nmax, char* buffer, int* nactual,
                   int* ifail) = nullptr;
    void (*ffwrit)(const int* guise, const int* strid, const int* nchars, const char* buffer,
                   int* ifail) = nullptr;
    void* slots16to26[11] = {};
};

// The kit's error record as the handler receives it: 32 bytes, then the
// code the handler returns.
struct PK_ERROR_sf_t {
    char head[32] = {};
    int32_t code = 0;
};
using PK_ERROR_handler_t = int (*)(const PK_ERROR_sf_t* error);

class PkKit {
public:
    virtual ~PkKit() = default;
    virtual int PK_SESSION_register_frustrum(const PK_SESSION_frustrum_t& frustrum) = 0;
    virtual int PK_SESSION_start(const PK_SESSION_start_o_t& options) = 0;
    virtual int PK_ERROR_register_callbacks(PK_ERROR_handler_t handler) = 0;
    virtual int PK_SESSION_stop() = 0;
    virtual int PK_PART_receive(const std::string& key, const PK_PART_receive_o_t& options,
                                std::vector<PK_ENTITY_t>& parts) = 0;
    virtual int PK_ENTITY_ask_class(PK_ENTITY_t entity, int& cls) = 0;
    virtual int PK_ASSEMBLY_ask_instances(PK_ENTITY_t assembly,
                                          std::vector<PK_ENTITY_t>& instances) = 0;
    virtual int PK_INSTANCE_ask(PK_ENTITY_t instance, PK_INSTANCE_sf_t& out) = 0;
    virtual int PK_TRANSF_ask(PK_ENTITY_t transf, double matrix[4][4]) = 0;
    virtual int PK_BODY_ask_faces(PK_ENTITY_t body, std::vector<PK_ENTITY_t>& faces) = 0;
    virtual int PK_FACE_ask_oriented_surf(PK_ENTITY_t face, PK_ENTITY_t& surf,
                                          bool& orientation) = 0;
    virtual int PK_FACE_ask_loops(PK_ENTITY_t face, std::vector<PK_ENTITY_t>& loops) = 0;
    virtual int PK_LOOP_ask_type(PK_ENTITY_t loop, int& type) = 0;
    virtual int PK_LOOP_ask_fins(PK_ENTITY_t loop, std::vector<PK_ENTITY_t>& fins) = 0;
    virtual int PK_LOOP_ask_vertices(PK_ENTITY_t loop, std::vector<PK_ENTITY_t>& vertices) = 0;
    // want 1: the fin's curve, its interval and its sense.
    virtual int PK_FIN_ask_geometry(PK_ENTITY_t fin, int want, PK_ENTITY_t& curve,
                                    PK_INTERVAL_t& interval, bool& sense) = 0;
    virtual int PK_VERTEX_ask_point(PK_ENTITY_t vertex, PK_ENTITY_t& point) = 0;
    virtual int PK_POINT_ask(PK_ENTITY_t point, PK_VECTOR_t& position) = 0;
    virtual int PK_PLANE_ask(PK_ENTITY_t surf, PK_PLANE_sf_t& out) = 0;
    virtual int PK_CYL_ask(PK_ENTITY_t surf, PK_CYL_sf_t& out) = 0;
    virtual int PK_CONE_ask(PK_ENTITY_t surf, PK_CONE_sf_t& out) = 0;
    virtual int PK_SPHERE_ask(PK_ENTITY_t surf, PK_SPHERE_sf_t& out) = 0;
    virtual int PK_TORUS_ask(PK_ENTITY_t surf, PK_TORUS_sf_t& out) = 0;
    virtual int PK_CURVE_make_bcurve(PK_ENTITY_t curve, PK_INTERVAL_t interval, int first,
                                     int second, double tolerance, PK_ENTITY_t& bcurve) = 0;
    virtual int PK_BCURVE_ask(PK_ENTITY_t bcurve, PK_BCURVE_sf_t& out) = 0;
    virtual int PK_BSURF_ask(PK_ENTITY_t bsurf, PK_BSURF_sf_t& out) = 0;
    virtual int PK_FACE_output_surf_trimmed(PK_ENTITY_t face,
                                            const PK_FACE_output_surf_trimmed_o_t& options,
                                            PK_ENTITY_t& bsurf, PK_SURF_trim_data_t& trim) = 0;
    virtual int PK_SPCURVE_ask(PK_ENTITY_t spcurve, PK_SPCURVE_sf_t& out) = 0;
    virtual int PK_ATTDEF_find(const std::string& name, PK_ENTITY_t& attdef) = 0;
    // attrib 0 when the entity carries none of that definition.
    virtual int PK_ENTITY_ask_first_attrib(PK_ENTITY_t entity, PK_ENTITY_t attdef,
                                           PK_ENTITY_t& attrib) = 0;
    virtual int PK_ATTRIB_ask_doubles(PK_ENTITY_t attrib, int field,
                                      std::vector<double>& values) = 0;
};

// The kit the reader uses; null when none is installed (there is none on
// this system unless a host installs one).
PkKit* VgParasolidKit();
// Installs (or, with null, removes) the kit; not owned.
void VgSetParasolidKit(PkKit* kit);

} // namespace kernport::detail
