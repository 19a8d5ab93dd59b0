#include "cellplan/VcDGN.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <memory>
#include <new>

#include "corvane/VcEntity.h"
#include "corvane/VgReaderKit.h"
#include "corvane/VcListWalk.h"

using namespace cellplan::detail;

namespace {

constexpr short kDesignFileLoading = VD_DOC_DGN;
// Design files of more than this are not read.
constexpr uint64_t kLargestFile = uint64_t(1) << 31;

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
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || uint64_t(st.st_size) > kLargestFile) {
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
    DgnElement e;
    if (!skip.Next(e))
        return -1;
    return ++elementTotal;
}

short VcDGN::ReadHeaderElement() {
    // The file model reads the header with the first pass; this gives its
    // outcome for the bytes read.
    return scanStatus == DgnReadStatus::NoHeader || file.HeaderElement().empty() ? 1 : 0;
}

short VcDGN::CheckDimension() {
    if (dimension == 0) {
        displayKind = 2;
        return 0;
    }
    return dimension == 1 ? 0 : 1;
}

short VcDGN::Scan() {
    // The file is read as the walks reach it, and what they passed is given
    // back: a large file is never held whole.
    DgnBytes bytes;
    const DgnBytes::Opened opened = bytes.Open(static_cast<const char*>(path), kLargestFile);
    if (opened != DgnBytes::Opened::Ok) {
        problem = opened == DgnBytes::Opened::TooLarge ? "The design file cannot be read."
                                                       : "The design file cannot be opened.";
        return 1;
    }
    scanStatus = file.Read(std::move(bytes));
    skip = DgnElementCursor(&file.Bytes());
    elementTotal = file.ElementCount();
    if (scanStatus != DgnReadStatus::Ok) {
        problem = DgnFile::StatusText(scanStatus);
        return 1;
    }
    const DgnHeader& h = file.Header();
    dimension = h.threeD ? 1 : 0;
    std::copy(&h.levelDisplay[0][0], &h.levelDisplay[0][0] + 8 * 64, &levelDisplay[0][0]);
    std::copy(h.viewPresent, h.viewPresent + 8, viewPresent);
    std::copy(&h.viewRotation[0][0], &h.viewRotation[0][0] + 8 * 9, &viewRotation[0][0]);
    subUnits = h.subUnits;
    resolution = h.resolution;
    std::copy(h.masterUnitName, h.masterUnitName + 3, masterUnitName);
    std::copy(h.subUnitName, h.subUnitName + 3, subUnitName);
    globalOrigin = VcPoint2D(h.originX, h.originY);
    return CheckDimension();
}

void VcDGN::ApplyViewLevels(int view) {
    if (view < 0 || view > 7)
        return;
    for (int i = 0; i < 64; ++i)
        VgForEach<VcEntity>(
            levelLists[i], [&](VcEntity& e) { e.visible = uint8_t(levelDisplay[view][i] & 0xff); });
}
