/*
 * Measures, lists and unpacks zip packages through libzip, keeping its state in file-wide
 * variables, so it follows one package at a time. Loading resets that state; the probe counts the
 * entries and sets the byte budget; the allocation step needs that count; listing fills the member
 * names; extraction works on a copy of the budget. The probe, the listing and the extraction each
 * open the archive again by its path and return 1 for success, 0 for failure. The folder helpers
 * at the end make and remove a place to extract into.
 */
#include "VgUnzip.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "dvplatform/DvError.h"
#include "dvplatform/DvPaths.h"

namespace {

std::vector<std::string> gMembers;
// -1 means no entries have been counted; 0 is a package that opened but is empty. Folder entries
// count too, so this can be larger than the size of gMembers.
zip_int64_t gCount = -1;
// Set only when the probe turns a readable package down for its size; empty after a probe that
// could not open it, which lets a caller tell the two failures apart.
std::string gRefusal;
// What the probe allows the extraction to write.
std::uint64_t gBudget = VD_PACKAGE_MAX_BYTES;

zip_t* Open(const char* package) {
    int err = 0;
    return package ? zip_open(package, ZIP_RDONLY, &err) : nullptr;
}

void Report(const std::string& text) {
    dvp::DebugOutput(text.c_str());
    dvp::DebugOutput("\n");
}

// Changes unit at 1 MiB: 2048 bytes give "2 KB", 1572864 give "1.5 MB".
std::string Size(std::uint64_t bytes) {
    char text[32];
    if (bytes < (std::uint64_t(1) << 20))
        std::snprintf(text, sizeof text, "%.0f KB", double(bytes) / 1024.0);
    else
        std::snprintf(text, sizeof text, "%.1f MB", double(bytes) / (1024.0 * 1024.0));
    return text;
}

// Bytes free for this user in the folder (or its nearest existing parent).
std::uint64_t FreeBytes(const std::string& dir) {
    struct statvfs fs {};
    if (statvfs(dir.c_str(), &fs) != 0)
        return ~std::uint64_t(0);
    return std::uint64_t(fs.f_bavail) * fs.f_frsize;
}

// Writes one member below dir, making its folders; *budget is what may
// still be written.
bool WriteMember(zip_t* z, zip_int64_t index, const std::string& dir, const std::string& name,
                 std::uint64_t* budget) {
    std::string path = dir;
    size_t start = 0;
    // Makes one folder per slash: "a/b/c.igs" creates dir/a, then dir/a/b, and leaves "c.igs" for
    // the open below. A folder left by an earlier member is accepted through EEXIST.
    for (size_t slash; (slash = name.find('/', start)) != std::string::npos; start = slash + 1) {
        path += "/" + name.substr(start, slash - start);
        if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    path += "/" + name.substr(start);
    zip_file_t* in = zip_fopen_index(z, static_cast<zip_uint64_t>(index), 0);
    if (!in)
        return false;
    // O_EXCL makes a second member of the same name fail instead of overwriting the first, and
    // O_NOFOLLOW refuses a symbolic link as the last part of the path.
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    bool ok = fd >= 0;
    char buffer[65536];
    while (ok) {
        zip_int64_t n = zip_fread(in, buffer, sizeof buffer);
        if (n < 0)
            ok = false;
        // Zero is the normal end of the member and leaves ok true; a negative count has already
        // cleared it.
        if (n <= 0)
            break;
        // Checked on the bytes really unpacked, before they are written. A block that uses the
        // budget up exactly still passes.
        if (std::uint64_t(n) > *budget) {
            ok = false;
            break;
        }
        *budget -= std::uint64_t(n);
        // write may take fewer bytes than asked, so the rest is offered again until the block is
        // done or a call makes no progress.
        for (zip_int64_t done = 0; ok && done < n;) {
            ssize_t w = write(fd, buffer + done, static_cast<size_t>(n - done));
            ok = w > 0;
            done += w > 0 ? w : 0;
        }
    }
    zip_fclose(in);
    // Some file systems report a failed write only at close, so its result counts too.
    if (fd >= 0 && close(fd) != 0)
        ok = false;
    return ok;
}

} // namespace

short VgIsZipPackage(const char* path) {
    if (!path)
        return 0;
    const char* dot = std::strrchr(path, '.');
    const char* slash = std::strrchr(path, '/');
    // A dot before the last slash belongs to a folder: "/a.dvz/plan" is no package, while
    // "/a/PLAN.DVZ" is one, as case is ignored.
    if (!dot || (slash && dot < slash))
        return 0;
    std::string ext(dot + 1);
    for (char& c : ext)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext == "dvz" ? 1 : 0;
}

bool VgIsSafeMemberName(const std::string& name) {
    if (name.empty() || name[0] == '/' || name[0] == '\\')
        return false;
    if (name.size() >= 2 && std::isalpha(static_cast<unsigned char>(name[0])) && name[1] == ':')
        return false; // a drive letter
    size_t start = 0;
    // Compares whole parts between separators of either kind: "a/../b" and "a\..\b" are refused,
    // "a..b" passes. Running while start equals the size covers an empty last part, as in "a/".
    while (start <= name.size()) {
        size_t end = name.find_first_of("/\\", start);
        if (end == std::string::npos)
            end = name.size();
        if (name.compare(start, end - start, "..") == 0)
            return false;
        start = end + 1;
    }
    return name.find('\0') == std::string::npos;
}

short VgLoadUnzip(const char*) {
    gMembers.clear();
    gCount = -1;
    gRefusal.clear();
    gBudget = VD_PACKAGE_MAX_BYTES;
    return 1;
}

short VgUnzipProbe(const char* package) {
    gRefusal.clear();
    zip_t* z = Open(package);
    if (!z)
        return 0;
    gCount = zip_get_num_entries(z, 0);
    // The sizes the package gives for its members, added up before
    // anything is written.
    std::uint64_t expanded = 0, packed = 0;
    for (zip_int64_t i = 0; i < gCount; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(z, static_cast<zip_uint64_t>(i), 0, &st) != 0)
            continue;
        if (st.valid & ZIP_STAT_SIZE)
            expanded += st.size;
        if (st.valid & ZIP_STAT_COMP_SIZE)
            packed += st.comp_size;
    }
    zip_discard(z);
    if (gCount < 0)
        return 0;
    const std::string base = dvp::TempDirectory();
    // Allows half of the free space at most. With no known temporary folder the disk sets no
    // limit, leaving VD_PACKAGE_MAX_BYTES to decide.
    const std::uint64_t room = base.empty() ? ~std::uint64_t(0) : FreeBytes(base) / 2;
    const std::uint64_t bound = std::min(VD_PACKAGE_MAX_BYTES, room);
    const std::string name = package;
    if (expanded > bound) {
        gRefusal = "The package " + name + " expands to " + Size(expanded) + ", more than the " +
                   Size(bound) + " it may take; it is not opened.";
    } else if (expanded > VD_PACKAGE_RATIO_FROM &&
               expanded / std::max<std::uint64_t>(packed, 1) > VD_PACKAGE_MAX_RATIO) {
        // Reached only above VD_PACKAGE_RATIO_FROM, so small packages that compress very well
        // still open. The divisor is at least 1, which covers a packed total of 0.
        gRefusal = "The package " + name + " expands from " + Size(packed) + " to " +
                   Size(expanded) +
                   ", more than a package of drawings does; it is not "
                   "opened.";
    }
    if (!gRefusal.empty())
        return 0;
    // A package may say less than it holds: the extraction stops at what
    // the probe allowed.
    gBudget = std::min(bound, std::max<std::uint64_t>(expanded, 1));
    return 1;
}

const std::string& VgUnzipRefusal() {
    return gRefusal;
}

// Needs a probe first: without a count there is nothing to reserve for, and it returns 0.
short VgUnzipAllocFileList() {
    if (gCount < 0)
        return 0;
    gMembers.clear();
    gMembers.reserve(static_cast<size_t>(gCount));
    return 1;
}

short VgUnzipList(const char* package) {
    zip_t* z = Open(package);
    if (!z)
        return 0;
    gMembers.clear();
    bool ok = true;
    zip_int64_t n = zip_get_num_entries(z, 0);
    for (zip_int64_t i = 0; i < n && ok; ++i) {
        const char* name = zip_get_name(z, static_cast<zip_uint64_t>(i), 0);
        // One refused name fails the whole package; the names gathered so far are dropped below,
        // so callers see no partial list.
        if (!name || !VgIsSafeMemberName(name)) {
            Report(std::string("The package ") + package +
                   " holds a member outside its folder: " + (name ? name : "(no name)"));
            ok = false;
            break;
        }
        std::string member = name;
        for (char& c : member)
            if (c == '\\')
                c = '/';
        // Folder entries end in a slash and are left out. back() is valid here because empty names
        // were refused above.
        if (member.back() != '/')
            gMembers.push_back(member);
    }
    zip_discard(z);
    if (!ok)
        gMembers.clear();
    return ok ? 1 : 0;
}

short VgUnzipExtract(const char* package, const char* targetDir) {
    if (!targetDir || !*targetDir)
        return 0;
    zip_t* z = Open(package);
    if (!z)
        return 0;
    bool ok = true;
    // A copy, shared by all members of this run, so a second extraction starts with the full
    // amount again.
    std::uint64_t budget = gBudget;
    zip_int64_t n = zip_get_num_entries(z, 0);
    for (zip_int64_t i = 0; i < n && ok; ++i) {
        const char* raw = zip_get_name(z, static_cast<zip_uint64_t>(i), 0);
        // Names are checked again because the archive is reopened here and this call does not rely
        // on VgUnzipList having run.
        if (!raw || !VgIsSafeMemberName(raw)) {
            ok = false;
            break;
        }
        std::string name = raw;
        for (char& c : name)
            if (c == '\\')
                c = '/';
        // Folders come into being through the files in them, so an empty folder of the package is
        // not created.
        if (name.back() == '/')
            continue;
        ok = WriteMember(z, i, targetDir, name, &budget);
        if (!ok)
            Report(std::string("The member ") + name + " of " + package + " cannot be extracted");
    }
    // Closes the archive without writing to it. Files written before a failure stay in targetDir
    // for the caller to remove.
    zip_discard(z);
    return ok ? 1 : 0;
}

// Leaves gRefusal alone, so the reason can still be read until the next load or probe.
short VgUnloadUnzip() {
    gMembers.clear();
    gCount = -1;
    gBudget = VD_PACKAGE_MAX_BYTES;
    return 1;
}

const std::vector<std::string>& VgUnzipMembers() {
    return gMembers;
}

std::string VgMakePackageFolder() {
    std::string base = dvp::TempDirectory();
    if (base.empty())
        return {};
    std::string templ = base + "dvz-XXXXXX";
    // mkdtemp replaces the X's in place and creates the folder for this user only, so templ then
    // holds the real name.
    if (!mkdtemp(templ.data()))
        return {};
    return templ;
}

void VgRemovePackageFolder(const std::string& folder) {
    if (folder.empty())
        return;
    std::error_code ec;
    // The error_code form reports no exception; a folder that cannot be removed is left without
    // notice.
    std::filesystem::remove_all(folder, ec);
}
