#include "cellplan/VcDGN.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <new>

#include "DgnFormat.h"
#include "VcDGNReader2D.h"
#include "corvane/VcEntity.h"
#include "corvane/VcPluginContract.h"
#include "corvane/VgMessage.h"

using namespace cellplan::detail;

namespace {

constexpr short kDesignFileLoading = 38;
constexpr short kDesignFile2D = 92;
// Design files of more than this are not read (the whole file is held).
constexpr off_t kLargestFile = off_t(1) << 31;

} // namespace

VcDGN::VcDGN(const char* file, VcGL* context) : VcFile(kDesignFileLoading), gl(context) {
    path = file ? file : "";
}

VcDGN::~VcDGN() {
    for (VcList& l : levelLists)
        l.RemoveAll();
    CloseDesignFile();
}

short VcDGN::GetDimension() {
    return dimension;
}

short VcDGN::OpenDesignFile() {
    CloseDesignFile();
    // Only a regular file: a FIFO would wait for a writer.
    const int fd = open(static_cast<const char*>(path), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return 1;
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > kLargestFile) {
        close(fd);
        return 1;
    }
    designFile = fdopen(fd, "rb");
    if (!designFile) {
        close(fd);
        return 1;
    }
    return 0;
}

short VcDGN::CloseDesignFile() {
    if (!designFile)
        return 1;
    fclose(designFile);
    designFile = nullptr;
    return 0;
}

int VcDGN::SkipElement() {
    if (cursor + 2 > bytes.size())
        return -1;
    const uint16_t w0 = uint16_t(bytes[cursor] | bytes[cursor + 1] << 8);
    if (w0 == kDgnEndMarker) {
        endMarker = true;
        return -1;
    }
    if (cursor + kDgnHeadSize > bytes.size())
        return -1;
    const size_t length = DgnElementLength(uint16_t(bytes[cursor + 2] | bytes[cursor + 3] << 8));
    if (length == 0 || length > bytes.size() - cursor)
        return -1;
    cursor += length;
    return ++elementTotal;
}

short VcDGN::ReadHeaderElement() {
    cursor = 0;
    if (bytes.size() < kDgnHeadSize)
        return 1;
    const size_t length = DgnElementLength(uint16_t(bytes[2] | bytes[3] << 8));
    if (length == 0 || length > bytes.size())
        return 1;
    const DgnElement e{bytes.data(), length};
    if (e.Type() != kDgnHeaderType || length < kDgnHeaderMinSize) {
        problem = "The file is no design file: it does not start with a design file header.";
        return 1;
    }
    header.assign(bytes.begin(), bytes.begin() + long(length));
    dimension = (bytes[0] & 0x80) ? 1 : 0;
    for (int v = 0; v < 8; ++v)
        for (int level = 0; level < 64; ++level) {
            const uint16_t mask = e.Word(48 + 118 * size_t(v) + 2 * size_t(level / 16));
            levelDisplay[v][level] = short((mask >> (level % 16)) & 1);
        }
    subUnits = int16_t(e.Word(1114));
    resolution = int16_t(e.Word(1118));
    masterUnitName[0] = char(e.Byte(1120));
    masterUnitName[1] = char(e.Byte(1121));
    subUnitName[0] = char(e.Byte(1122));
    subUnitName[1] = char(e.Byte(1123));
    return 0;
}

short VcDGN::CheckDimension() {
    if (dimension == 0) {
        displayKind = 2;
        return 0;
    }
    return dimension == 1 ? 0 : 1;
}

short VcDGN::Scan() {
    if (OpenDesignFile() != 0) {
        problem = "The design file cannot be opened.";
        return 1;
    }
    // The whole file, then closed: the document holds no open file.
    bytes.clear();
    char chunk[65536];
    for (;;) {
        const size_t n = fread(chunk, 1, sizeof chunk, designFile);
        bytes.insert(bytes.end(), chunk, chunk + n);
        if (n < sizeof chunk)
            break;
    }
    const bool failed = ferror(designFile) != 0;
    CloseDesignFile();
    if (failed) {
        problem = "The design file cannot be read.";
        return 1;
    }
    cursor = 0;
    elementTotal = 0;
    endMarker = false;
    while (SkipElement() >= 0) {
    }
    cursor = 0;
    if (ReadHeaderElement() != 0) {
        if (problem.empty())
            problem = "The design file header cannot be read.";
        return 1;
    }
    const double scale = GetScale();
    if (!(scale != 0.0)) {
        problem = "The design file gives no working units.";
        return 1;
    }
    double ox = 0.0, oy = 0.0;
    VgDgnDouble(header.data() + 1240, scale, &ox);
    VgDgnDouble(header.data() + 1248, scale, &oy);
    globalOrigin = std::isfinite(ox) && std::isfinite(oy) ? VcPoint2D(ox, oy) : VcPoint2D(0.0, 0.0);
    cursor = 0;
    return CheckDimension();
}

void VcDGN::ApplyViewLevels(int view) {
    if (view < 0 || view > 7)
        return;
    for (int i = 0; i < 64; ++i) {
        unsigned int* pos = levelLists[i].GetHeadPosition();
        while (pos) {
            auto* e = static_cast<VcEntity*>(levelLists[i].GetNext(pos));
            e->visible = uint8_t(levelDisplay[view][i] & 0xff);
        }
    }
}

DV_PLUGIN_ENTRY(LoadDGN)(const char* path, VcFile** out, VcGL* gl) {
    if (!out)
        return 1;
    *out = nullptr;
    if (!path)
        return 1;
    VcDGN* doc = nullptr;
    try {
        doc = new VcDGN(path, gl);
        if (doc->Scan() != 0) {
            std::string text = doc->Problem() + "\n";
            VgObjTrace(text.data());
            // A file that is a design file but cannot be drawn is told to
            // the user; one that is none is simply refused.
            if (doc->Problem().find("working units") != std::string::npos)
                VgMessageBox(text.data());
            delete doc;
            return 1;
        }
        if (doc->GetDimension() != 0) {
            std::string text = "3D design files are not read by this version: " + std::string(path);
            VgMessageBox(text.data());
            delete doc;
            return 1;
        }
        doc->kindText = "DGN";
        {
            VcDGNReader2D reader(doc, gl);
            reader.Read();
            doc->ApplyViewLevels(0);
            doc->SetMBox();
            reader.FreeSharedCells();
        }
        doc->SetFileType(kDesignFile2D);
    } catch (const std::bad_alloc&) {
        delete doc;
        return 1;
    }
    *out = doc;
    return 0;
}
