/*
 * Unpacks zip packages through libzip into a folder, under limits that are checked before and
 * during the writing. A caller first runs the probe, which adds up the sizes the package states,
 * refuses it or sets the byte budget; listing and extraction then open the package anew and test
 * its member names again. The steps share file-level state: the member list, the member count, the
 * last refusal text and the budget. The state describes one package at a time, so the steps for
 * two packages must not be interleaved.
 */
#include "dravelin_docframe/VgUnzip.h"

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
#include <set>

#include "dvplatform/DvError.h"
#include "dvplatform/DvPaths.h"

namespace {

std::vector<std::string> gMembers;
// -1 means that no package has been counted yet; VgUnzipAllocFileList refuses to work in that
// state.
zip_int64_t gCount = -1;
std::string gRefusal;
// What the probe allows the extraction to write.
std::uint64_t gBudget = VD_PACKAGE_MAX_BYTES;

// A null package gives null, just as a package that cannot be opened does, so callers test one
// result. Whoever gets a handle must end it with zip_discard.
zip_t* Open(const char* package) {
    int err = 0;
    return package ? zip_open(package, ZIP_RDONLY, &err) : nullptr;
}

void Report(const std::string& text) {
    dvp::DebugOutput(text.c_str());
    dvp::DebugOutput("\n");
}

std::string Size(std::uint64_t bytes) {
    char text[32];
    // Below 1 MB the size is given in whole KB, from there in MB with one decimal: 2048 bytes give
    // "2 KB", 1572864 give "1.5 MB".
    if (bytes < (std::uint64_t(1) << 20))
        std::snprintf(text, sizeof text, "%.0f KB", double(bytes) / 1024.0);
    else
        std::snprintf(text, sizeof text, "%.1f MB", double(bytes) / (1024.0 * 1024.0));
    return text;
}

// Bytes free for this user in the folder (or its nearest existing parent).
std::uint64_t FreeBytes(const std::string& dir) {
    struct statvfs fs {};
    // When the free space cannot be found out, the largest value is returned, so it never lowers
    // the caller's bound.
    if (statvfs(dir.c_str(), &fs) != 0)
        return ~std::uint64_t(0);
    return std::uint64_t(fs.f_bavail) * fs.f_frsize;
}

// Writes one member below dir, making its folders, and no more than the
// package claimed for it; *budget is what may still be written. Null when
// written, else why not.
const char* WriteMember(zip_t* z, zip_int64_t index, const std::string& dir,
                        const std::string& name, std::uint64_t claimed, std::uint64_t* budget) {
    std::string path = dir;
    size_t start = 0;
    // Makes the folders from the top down, since mkdir makes one level at a time: "a/b/c.igs"
    // makes dir/a, then dir/a/b. A folder that exists already is no failure.
    for (size_t slash; (slash = name.find('/', start)) != std::string::npos; start = slash + 1) {
        path += "/" + name.substr(start, slash - start);
        if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
            return "its folder cannot be made";
    }
    path += "/" + name.substr(start);
    zip_file_t* in = zip_fopen_index(z, static_cast<zip_uint64_t>(index), 0);
    if (!in)
        return "it cannot be read";
    // Never over a file that is there: the folder is the package's alone.
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    const char* why = fd >= 0 ? nullptr : "a file of its name is there already";
    std::uint64_t written = 0;
    char buffer[65536];
    while (!why) {
        // A count of 0 is the end of the data and leaves why null, which is success; only a
        // negative count is an error.
        zip_int64_t n = zip_fread(in, buffer, sizeof buffer);
        if (n < 0)
            why = "its data are damaged";
        if (n <= 0)
            break;
        written += std::uint64_t(n);
        // Tested before the block is written, so no byte past the claim reaches the disk. With a
        // claim of 100000, a first block of 65536 is written and a second of 65536 is refused,
        // because 131072 exceeds the claim.
        if (written > claimed) {
            why = "it expands past the size the package gives for it";
            break;
        }
        // The budget is shared by the members of one extraction, so many small members are bounded
        // as well as a single big one.
        if (std::uint64_t(n) > *budget) {
            why = "the package expands past its bound";
            break;
        }
        *budget -= std::uint64_t(n);
        // write may take fewer bytes than it was offered, so the rest is offered again until the
        // block is out.
        for (zip_int64_t done = 0; !why && done < n;) {
            ssize_t w = write(fd, buffer + done, static_cast<size_t>(n - done));
            if (w <= 0)
                why = "it cannot be written";
            done += w > 0 ? w : 0;
        }
    }
    zip_fclose(in);
    // Closing can be the first place a failed write shows. An earlier reason is kept, as it names
    // the real cause.
    if (fd >= 0 && close(fd) != 0 && !why)
        why = "it cannot be written";
    return why;
}

// The member's name with "\\" read as "/".
std::string Normal(const char* raw) {
    std::string name = raw ? raw : "";
    for (char& c : name)
        if (c == '\\')
            c = '/';
    return name;
}

// What is wrong with each member that cannot be written safely: a name
// leaving the folder, too long a name, a link or device, a name given
// twice, or a file where another member needs a folder.
std::vector<std::string> RefusedMembers(zip_t* z) {
    std::vector<std::string> out;
    std::set<std::string> files, folders;
    const zip_int64_t n = zip_get_num_entries(z, 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        const zip_uint64_t index = static_cast<zip_uint64_t>(i);
        const char* raw = zip_get_name(z, index, 0);
        const std::string name = Normal(raw);
        const std::string shown = raw ? "\"" + name.substr(0, 300) + "\"" : "(no name)";
        // An empty name is refused here too, which is what allows name.back() further down.
        if (!raw || !VgIsSafeMemberName(raw)) {
            out.push_back(shown + ": outside the package's folder");
            continue;
        }
        if (name.size() > VD_PACKAGE_MAX_NAME) {
            out.push_back(shown + ": a name longer than " + std::to_string(VD_PACKAGE_MAX_NAME) +
                          " bytes");
            continue;
        }
        zip_uint8_t system = 0;
        zip_uint32_t attributes = 0;
        if (zip_file_get_external_attributes(z, index, 0, &system, &attributes) == 0 &&
            system == ZIP_OPSYS_UNIX) {
            // For members made on Unix the upper 16 bits hold the file mode: 0xA1FF0000 gives
            // 0xA1FF, a symbolic link. A mode of 0 says nothing and is let through.
            const mode_t mode = static_cast<mode_t>(attributes >> 16);
            if (mode != 0 && !S_ISREG(mode) && !S_ISDIR(mode)) {
                out.push_back(shown + (S_ISLNK(mode) ? ": a link" : ": a device or pipe"));
                continue;
            }
        }
        const bool folder = name.back() == '/';
        const std::string path = folder ? name.substr(0, name.size() - 1) : name;
        if (folder) {
            if (files.count(path))
                out.push_back(shown + ": a folder of the name of a file");
            folders.insert(path);
            continue;
        }
        // Compared after Normal, so "a\b" and "a/b" count as the same member.
        if (!files.insert(path).second) {
            out.push_back(shown + ": given twice");
            continue;
        }
        if (folders.count(path)) {
            out.push_back(shown + ": a file of the name of a folder");
            continue;
        }
        // Looks at each folder above the file: for "a/b/c.igs" first "a", then "a/b". Recording
        // them lets the test above catch a later file named "a", so the conflict is found
        // whichever of the two comes first.
        for (size_t slash = path.find('/'); slash != std::string::npos;
             slash = path.find('/', slash + 1)) {
            const std::string parent = path.substr(0, slash);
            if (files.count(parent)) {
                out.push_back(shown + ": inside a file");
                break;
            }
            folders.insert(parent);
        }
    }
    return out;
}

} // namespace

bool VgPathExtensionIs(const char* path, const char* wanted) {
    const char* dot = path ? std::strrchr(path, '.') : nullptr;
    const char* slash = path ? std::strrchr(path, '/') : nullptr;
    // A dot before the last slash belongs to a folder: "/tmp/a.b/part" has no extension.
    if (!dot || (slash && dot < slash))
        return false;
    std::string ext(dot + 1);
    for (char& c : ext)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Only the path's extension is lowered, so wanted must be given in lower case and without its
    // dot.
    return ext == wanted;
}

short VgIsZipPackage(const char* path) {
    return VgPathExtensionIs(path, "dvz") ? 1 : 0;
}

bool VgIsSafeMemberName(const std::string& name) {
    if (name.empty() || name[0] == '/' || name[0] == '\\')
        return false;
    if (name.size() >= 2 && std::isalpha(static_cast<unsigned char>(name[0])) && name[1] == ':')
        return false; // a drive letter
    // Compares whole components, split at either kind of slash: "a/../b" is refused, while "a..b"
    // passes.
    size_t start = 0;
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

// Returns 1 when the package may be extracted. On 0 the refusal text says why, or is empty when
// the package could not be opened or counted.
short VgUnzipProbe(const char* package) {
    gRefusal.clear();
    zip_t* z = Open(package);
    if (!z)
        return 0;
    gCount = zip_get_num_entries(z, 0);
    const std::string name = package;
    if (gCount > VD_PACKAGE_MAX_MEMBERS) {
        zip_discard(z);
        gRefusal = "The package " + name + " holds " + std::to_string(gCount) +
                   " members, more than the " + std::to_string(VD_PACKAGE_MAX_MEMBERS) +
                   " a package may hold; it is not opened.";
        return 0;
    }
    // Every member that cannot be written safely is named before anything
    // is written.
    const std::vector<std::string> refused = RefusedMembers(z);
    // The sizes the package gives for its members, added up before
    // anything is written.
    std::uint64_t expanded = 0, packed = 0;
    for (zip_int64_t i = 0; i < gCount; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(z, static_cast<zip_uint64_t>(i), 0, &st) != 0)
            continue;
        // libzip marks which fields it filled in; a size that is not marked is left out of the
        // sum.
        if (st.valid & ZIP_STAT_SIZE)
            expanded += st.size;
        if (st.valid & ZIP_STAT_COMP_SIZE)
            packed += st.comp_size;
    }
    zip_discard(z);
    if (gCount < 0)
        return 0;
    if (!refused.empty()) {
        gRefusal = "The package " + name + " is not opened: " + std::to_string(refused.size()) +
                   " of its members cannot be unpacked safely:";
        for (const std::string& r : refused)
            gRefusal += "\n" + r;
        return 0;
    }
    const std::string base = dvp::TempDirectory();
    // At most half of the free space may be used: with 2 GB free the package may take 1 GB.
    // Without a temporary folder only the fixed bound counts.
    const std::uint64_t room = base.empty() ? ~std::uint64_t(0) : FreeBytes(base) / 2;
    const std::uint64_t bound = std::min(VD_PACKAGE_MAX_BYTES, room);
    // Two tests: the total size against the bound, then, for packages past VD_PACKAGE_RATIO_FROM,
    // the expansion ratio. Packed counts as at least 1 there, to keep the division defined.
    if (expanded > bound) {
        gRefusal = "The package " + name + " expands to " + Size(expanded) + ", more than the " +
                   Size(bound) + " it may take; it is not opened.";
    } else if (expanded > VD_PACKAGE_RATIO_FROM &&
               expanded / std::max<std::uint64_t>(packed, 1) > VD_PACKAGE_MAX_RATIO) {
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

// The reference is to the shared text, which the next probe or extraction clears; copy it to keep
// it.
const std::string& VgUnzipRefusal() {
    return gRefusal;
}

// Needs a probe first, for the count it reserves room for.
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
    const std::vector<std::string> refused = RefusedMembers(z);
    zip_int64_t n = zip_get_num_entries(z, 0);
    // Names are read only when no member was refused, so none is empty and back() is valid. Folder
    // entries are not listed.
    for (zip_int64_t i = 0; i < n && refused.empty(); ++i) {
        const std::string member = Normal(zip_get_name(z, static_cast<zip_uint64_t>(i), 0));
        if (member.back() != '/')
            gMembers.push_back(member);
    }
    zip_discard(z);
    for (const std::string& r : refused)
        Report(std::string("The package ") + package + " holds a member it cannot unpack: " + r);
    return refused.empty() ? 1 : 0;
}

short VgUnzipExtract(const char* package, const char* targetDir) {
    if (!targetDir || !*targetDir)
        return 0;
    zip_t* z = Open(package);
    if (!z)
        return 0;
    gRefusal.clear();
    bool ok = RefusedMembers(z).empty();
    // Works on a copy, so each extraction starts with the whole allowance of the last probe.
    std::uint64_t budget = gBudget;
    zip_int64_t n = zip_get_num_entries(z, 0);
    for (zip_int64_t i = 0; i < n && ok; ++i) {
        const std::string name = Normal(zip_get_name(z, static_cast<zip_uint64_t>(i), 0));
        // Folder entries are skipped; WriteMember makes the folders that files need, so an empty
        // folder does not appear.
        if (name.back() == '/')
            continue;
        zip_stat_t st;
        zip_stat_init(&st);
        // A member without a stated size counts as 0 bytes, so it fails at its first byte of data.
        const std::uint64_t claimed =
            zip_stat_index(z, static_cast<zip_uint64_t>(i), 0, &st) == 0 &&
                    (st.valid & ZIP_STAT_SIZE)
                ? st.size
                : 0;
        const char* why = WriteMember(z, i, targetDir, name, claimed, &budget);
        // The first failure ends the loop. Members written before it stay in targetDir; nothing is
        // removed here.
        ok = why == nullptr;
        if (!ok)
            gRefusal = std::string("The member ") + name + " of " + package +
                       " cannot be unpacked: " + why + "; nothing of the package is opened.";
    }
    zip_discard(z);
    if (!gRefusal.empty())
        Report(gRefusal);
    return ok ? 1 : 0;
}

// The refusal text is left alone, so it can still be read after unloading.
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
    // Joined without a separator, so base has to end in one. mkdtemp replaces the X's in place,
    // and templ then holds the name of the folder it made.
    std::string templ = base + "dvz-XXXXXX";
    if (!mkdtemp(templ.data()))
        return {};
    return templ;
}

void VgRemovePackageFolder(const std::string& folder) {
    if (folder.empty())
        return;
    // With an error code, a folder that cannot be removed is passed over instead of throwing.
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}
