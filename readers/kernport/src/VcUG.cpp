// The Unigraphics and Parasolid load: the kit's session around it, the
// partitions of a part file received one by one from a scratch folder,
// and the walks over parts, assemblies, instances and bodies.
#include "kernport/VcUG.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <system_error>

#include "corvane/VcGL.h"
#include "corvane/VcGroup.h"
#include "corvane/VcList.h"
#include "corvane/VcString.h"
#include "corvane/VcTMat.h"
#include "corvane/VgGVariable.h"
#include "corvane/VgKitText.h"
#include "corvane/VgReaderKit.h"
#include "corvane/VcListWalk.h"
#include "ugfile/PkFrustrum.h"
#include "ugfile/UgPartScanner.h"

using namespace kernport::detail;
namespace fs = std::filesystem;

namespace {

// The failure code for a load that ends without a face and without a kit code to explain it.
constexpr int kNoPartition = 10;
// Compared with the whole scratch path. A longer one has the part's own stem replaced by the fixed
// name part.x_b.
constexpr std::size_t kKeyLimit = 255;

std::string Lower(std::string s) {
    // The lambda takes unsigned char because std::tolower is undefined for a negative char, which
    // a non-ASCII byte of a file name can be.
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

void Title(VcGL* gl, const char* text) {
    if (!gl)
        return;
    VcString t(text);
    gl->PrintTitleOnProgressDlg(t, 0);
}

// The instance's placement: the kit's matrix transposed, its translation
// from metres to millimetres.
VcTMat InstanceMatrix(PkKit& kit, int transf) {
    VcTMat m;
    double t[4][4] = {};
    // Instance tag 0 and a failed ask both leave the matrix as its constructor made it.
    if (transf == 0 || kit.PK_TRANSF_ask(transf, t) != 0)
        return m;
    // The kit holds the translation in the last column and VcTMat in elements 12 to 14. For a
    // shift of 0.1 m along x this loop puts 0.1 into m.m[12] and the next replaces it with 100.0.
    // The rotation part has no unit, so it is only transposed.
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            m.m[i * 4 + j] = t[j][i];
    for (int j = 0; j < 3; ++j)
        m.m[12 + j] = t[j][3] * 1000.0;
    m.m[15] = t[3][3];
    return m;
}

} // namespace

VcUG::VcUG() {
    kindText = "UniGraphics";
}

VcUG::~VcUG() {
    // The document owns the entities in its list: each is deleted first, then the list is emptied
    // so that it keeps no dangling pointers.
    VgForEach<VcEntity>(entList, [](VcEntity* e) { delete e; });
    entList->RemoveAll();
}

// Remembers the latest non-zero code. A later success does not clear it, so Load can still report
// it when no face was made.
void VcUG::ErrorControl(int code) {
    if (code != 0)
        lastKitCode = code;
}

// The answer is in the members, not in the return value, which is 0 on every path. When
// colourMissing is 1, faceColour still holds an earlier face's values, so test the flag before
// using the colour.
int VcUG::GetFaceColor(int face) {
    // The definition is looked up once and kept. While it is 0 the lookup is repeated for each
    // face.
    if (colourDefinition == 0 && kit_->PK_ATTDEF_find("SDL/TYSA_COLOUR", colourDefinition) != 0)
        colourDefinition = 0;
    int attrib = 0;
    if (colourDefinition == 0 ||
        kit_->PK_ENTITY_ask_first_attrib(face, colourDefinition, attrib) != 0 || attrib == 0) {
        colourMissing = 1;
        return 0;
    }
    std::vector<double> rgb;
    // Only exactly three values count as a colour. An attribute holding {1, 0} is treated like no
    // attribute at all.
    if (kit_->PK_ATTRIB_ask_doubles(attrib, 0, rgb) == 0 && rgb.size() == 3) {
        faceColour = VcPoint3D(rgb[0], rgb[1], rgb[2]);
        colourMissing = 0;
    } else {
        colourMissing = 1;
    }
    return 0;
}

// Converts the faces one at a time into list, and a failing face does not stop the others. The
// return value is the code of the last face, so a failure in the middle shows only in facesFailed
// and lastKitCode.
int VcUG::TransData(const std::vector<int>& faces, VcList* list) {
    int result = 0;
    const int count = int(faces.size());
    for (int i = 0; i < count; ++i) {
        if (progress) {
            const double P = std::max(progressPartCount, 1), I = std::max(instanceCount, 1);
            const int p = int(100.0 * (double(i) / (P * I * count) + currentInstance / (P * I) +
                                       currentPart / P));
            if (partitionCount > 0) {
                progress->PrintOnProgressDlg(1, p, 100, currentPartition + 1, partitionCount);
                // A body of one face passes here only with i at 0, so the formula alone would
                // never move past the start of its share.
                if (count == 1)
                    progress->PrintOnProgressDlg(1, 100, 100, currentPartition + 1, partitionCount);
            } else {
                progress->PrintOnProgressDlg(1, p, 100, 1, 1);
            }
        }
        const int face = faces[std::size_t(i)];
        // The colour members are shared by all faces of the document, so they are set afresh
        // before this face's surface is converted.
        GetFaceColor(face);
        int surface = 0, cls = 0;
        bool orientation = true;
        int code = kit_->PK_FACE_ask_oriented_surf(face, surface, orientation);
        if (code == 0)
            code = kit_->PK_ENTITY_ask_class(surface, cls);
        if (code != 0) {
            ErrorControl(code);
            ++facesFailed;
            result = code;
            continue;
        }
        const unsigned char o = orientation ? 1 : 0;
        switch (cls) {
        case PK_CLASS_plane:
            code = TransPlane(face, surface, list, o, cls);
            break;
        case PK_CLASS_cyl:
            code = TransCylinder(face, surface, list, o, cls);
            break;
        case PK_CLASS_cone:
            code = TransCone(face, surface, list, o, cls);
            break;
        case PK_CLASS_sphere:
            code = TransSphere(face, surface, list, o, cls);
            break;
        case PK_CLASS_torus:
            code = TransTorus(face, surface, list, o, cls);
            break;
        default:
            // This range test relies on the numeric order of the class codes. The classes between
            // the two ends go the same way as a B-surface, and the orientation is not passed on.
            if (cls >= PK_CLASS_bsurf && cls <= PK_CLASS_foreignsf) {
                code = TransNurbSurf(face, surface, list, cls);
            } else {
                // A surface of another class is counted apart and is no error: code goes back to
                // 0, so it touches neither facesFailed nor lastKitCode.
                ++facesOfOtherSurfaces;
                code = 0;
            }
        }
        if (code != 0) {
            ErrorControl(code);
            ++facesFailed;
        }
        result = code;
    }
    return result;
}

namespace {

// The faces of a body into a new group; the group is kept while it holds
// a face, whatever became of the others.
std::unique_ptr<VcGroup> BodyGroup(VcUG& doc, PkKit& kit, int body, int& code) {
    auto group = std::make_unique<VcGroup>();
    std::vector<int> faces;
    // A null result does not by itself mean failure: a body without faces gives null with code 0.
    // In turn a group can come back with a non-zero code when its last face failed.
    code = kit.PK_BODY_ask_faces(body, faces);
    if (code != 0) {
        doc.ErrorControl(code);
        ++doc.facesFailed;
        return nullptr;
    }
    code = doc.TransData(faces, &group->children);
    if (group->children.GetSize() == 0)
        return nullptr;
    // The box is taken from the children, so this has to follow TransData.
    group->SetMBox();
    return group;
}

// The instances of an assembly, each a group moved into place, into list.
int ConvertInstances(VcUG& doc, PkKit& kit, int assembly, VcList& list) {
    std::vector<int> instances;
    int code = kit.PK_ASSEMBLY_ask_instances(assembly, instances);
    if (code != 0) {
        doc.ErrorControl(code);
        return code;
    }
    // These two members feed the percentage in TransData while the instances are walked.
    doc.instanceCount = int(instances.size());
    for (std::size_t j = 0; j < instances.size(); ++j) {
        doc.currentInstance = int(j);
        PK_INSTANCE_sf_t inst;
        code = kit.PK_INSTANCE_ask(instances[j], inst);
        if (code != 0) {
            doc.ErrorControl(code);
            continue;
        }
        // The body is converted again for each instance. Two instances of one body therefore get
        // separate groups, and moving one leaves the other where it is.
        std::unique_ptr<VcGroup> group = BodyGroup(doc, kit, inst.part, code);
        if (!group)
            continue;
        VcTMat m = InstanceMatrix(kit, inst.transf);
        group->Transform(m);
        list.AddTail(group.release());
    }
    // Back to a single instance, so that a plain body after this assembly is not measured against
    // the assembly's instance count.
    doc.instanceCount = 1;
    doc.currentInstance = 0;
    return code;
}

} // namespace

// Unlike SetDataPK, this wraps each assembly and each body in a group of its own, and a failed
// class query or a failing assembly ends the walk over the partition's parts.
int VcUG::SetDataUG(int) {
    int code = 0;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        currentPart = int(i);
        int cls = 0;
        code = kit_->PK_ENTITY_ask_class(parts[i], cls);
        if (code != 0) {
            ErrorControl(code);
            return code;
        }
        if (cls == PK_CLASS_assembly) {
            auto assembly = std::make_unique<VcGroup>();
            code = ConvertInstances(*this, *kit_, parts[i], assembly->children);
            // What could be converted is kept before the code is looked at, so an assembly whose
            // last instance failed still hands over its other instances.
            if (assembly->children.GetSize() > 0) {
                assembly->SetMBox();
                AddEntity(assembly.release());
            }
            if (code != 0)
                return code;
        } else if (std::unique_ptr<VcGroup> group = BodyGroup(*this, *kit_, parts[i], code)) {
            AddEntity(group.release());
        }
    }
    return code;
}

// Faces of a body and instance groups of an assembly go straight into the document's list without
// an enclosing group. A failing part is passed over, and the code returned is that of the last
// part.
int VcUG::SetDataPK() {
    int code = 0;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        currentPart = int(i);
        int cls = 0;
        code = kit_->PK_ENTITY_ask_class(parts[i], cls);
        if (code != 0) {
            ErrorControl(code);
            continue;
        }
        if (cls == PK_CLASS_assembly) {
            code = ConvertInstances(*this, *kit_, parts[i], *entList);
            continue;
        }
        std::vector<int> faces;
        code = kit_->PK_BODY_ask_faces(parts[i], faces);
        if (code != 0) {
            ErrorControl(code);
            ++facesFailed;
            continue;
        }
        code = TransData(faces, entList);
    }
    return code;
}

// Runs one load from session start to stop. Each return after FrustrumStartSession has to stop the
// session first, and so must any new one.
VdReadResult VcUG::Load(const char* path, VcGL* gl, PkKit& kit) {
    progress = gl;
    kit_ = &kit;
    FrustrumSetApplicationFolder(vgGVariable.appDirectory);
    FrustrumStartSession(kit);
    const fs::path p(path);
    std::string ext = p.extension().string();
    // A name without an extension gives an empty string here, and substr(1) on that would throw.
    if (!ext.empty())
        ext = Lower(ext.substr(1));
    parts.clear();
    PK_PART_receive_o_t options;
    if (ext == "prt") {
        Title(gl, "UniGraphics File");
        fileType = VD_DOC_UG;
        options.transmit_format = PK_transmit_format_binary;
        // The folder object lives to the end of this branch, so the partition files written into
        // it can be received throughout the loop below.
        VgScratchFolder scratch("kernport");
        std::string key = (fs::path(scratch.Path()) / (p.stem().string() + ".x_b")).string();
        if (key.size() > kKeyLimit)
            key = (fs::path(scratch.Path()) / "part.x_b").string();
        UgPartScanner scanner;
        // Set to 0 first, so that a missing scratch folder or an unreadable file ends in the
        // no-partition return below.
        partitionCount = 0;
        if (!scratch.Path().empty()) {
            std::string bytes;
            const VdFileRead read = VgReadWholeFile(path, bytes);
            if (read == VdFileRead::Ok)
                partitionCount = scanner.ScanImage(std::move(bytes));
            else
                scanner.problems.push_back(VgFileReadText(read));
        }
        // Copied before the count is tested, so that a load failing there still reports the cause.
        for (const std::string& m : scanner.problems)
            messages.push_back(m);
        if (partitionCount == 0) {
            messages.push_back("the part file holds no Parasolid partition");
            FrustrumStopSession(kit);
            failureCode = kNoPartition;
            return VdReadResult::NotParsed;
        }
        int skipped = 0, unreadable = 0;
        for (int i = 0; i < partitionCount; ++i) {
            // The call takes no index: the scanner steps on by itself, so it is called once per
            // partition, including those then left out. Every partition is written under the same
            // key.
            const int kind = scanner.ExtractPartitionFile(key);
            if (kind == 14) {
                ++skipped;
                continue;
            }
            if (kind < 0) {
                ++unreadable;
                continue;
            }
            parts.clear();
            const int code = kit.PK_PART_receive(key, options, parts);
            if (code != 0) {
                ErrorControl(code);
                ++unreadable;
                continue;
            }
            progressPartCount = int(parts.size());
            currentPartition = i;
            // A code from one partition is noted and the loop goes on, so the others are still
            // loaded.
            ErrorControl(SetDataUG(kind));
        }
        scanner.FreeScanBuffer();
        if (gl)
            gl->PrintOnProgressDlg(1, 10, 10, 10, 10);
        VgAddCount(messages, skipped, "partition", "partitions", " of kind 14 left out");
        VgAddCount(messages, unreadable, "partition", "partitions", " the kit could not receive");
    } else {
        Title(gl, "Parasolid File");
        fileType = VD_DOC_PARASOLID;
        // With any other extension, or none, the format keeps the default of the options.
        if (ext == "xmt_txt" || ext == "x_t")
            options.transmit_format = PK_transmit_format_text;
        else if (ext == "xmt_bin" || ext == "x_b")
            options.transmit_format = PK_transmit_format_binary;
        const int code = kit.PK_PART_receive(path, options, parts);
        if (code != 0) {
            ErrorControl(code);
            messages.push_back("the kit cannot receive the file (code " + std::to_string(code) +
                               ")");
            FrustrumStopSession(kit);
            failureCode = code;
            return VdReadResult::NotParsed;
        }
        progressPartCount = int(parts.size());
        ErrorControl(SetDataPK());
        if (gl && facesMade > 0)
            gl->PrintOnProgressDlg(1, 10, 10, 1, 1);
    }
    FrustrumStopSession(kit);
    VgAddCount(messages, facesFailed, "face", "faces", " the kit could not convert left out");
    VgAddCount(messages, facesOfOtherSurfaces, "face", "faces",
               " on surfaces of other classes left out");
    VgAddCount(messages, innerLoopsDropped, "inner loop", "inner loops",
               " beyond their face's count left out");
    // Decided by faces, not by codes: one made face is enough for Made even if others failed. With
    // no face and no kit code, as for a body without faces, the failure code is 10.
    if (facesMade == 0) {
        messages.push_back("no face of the model could be made");
        failureCode = lastKitCode ? lastKitCode : kNoPartition;
        return VdReadResult::NothingMade;
    }
    return VdReadResult::Made;
}
