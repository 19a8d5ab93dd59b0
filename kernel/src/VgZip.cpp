#include "corvane/VgZip.h"

#include <sys/stat.h>

#include <zip.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "dvplatform/DvPaths.h"

#include "corvane/VgMessage.h"
#include "VgSafeFile.h"

namespace {

// Info-ZIP's error codes.
enum ZipCode : int {
    ZE_OK = 0,
    ZE_FORM = 3,
    ZE_MEM = 4,
    ZE_LOGIC = 5,
    ZE_READ = 11,
    ZE_NONE = 12,
    ZE_WRITE = 14,
    ZE_CREAT = 15,
    ZE_PARMS = 16,
    ZE_OPEN = 18,
};

struct Member {
    std::string source; // the file packed
    std::string name;   // its name in the archive
};

std::string MemberName(const std::string& path) {
    std::string name;
    size_t at = 0;
    while (at <= path.size()) {
        size_t slash = path.find('/', at);
        if (slash == std::string::npos)
            slash = path.size();
        std::string part = path.substr(at, slash - at);
        if (!part.empty() && part != "." && part != "..") {
            if (!name.empty())
                name += '/';
            name += part;
        }
        at = slash + 1;
    }
    return name;
}

int CodeOf(int zipError) {
    switch (zipError) {
    case ZIP_ER_TMPOPEN:
    case ZIP_ER_OPEN:
    case ZIP_ER_RENAME:
    case ZIP_ER_REMOVE:
    case ZIP_ER_RDONLY:
        return ZE_CREAT;
    case ZIP_ER_WRITE:
    case ZIP_ER_CLOSE:
    case ZIP_ER_SEEK:
    case ZIP_ER_TELL:
        return ZE_WRITE;
    case ZIP_ER_READ:
    case ZIP_ER_NOENT:
    case ZIP_ER_EOF:
        return ZE_READ;
    case ZIP_ER_MEMORY:
        return ZE_MEM;
    case ZIP_ER_NOZIP:
    case ZIP_ER_INCONS:
    case ZIP_ER_CRC:
    case ZIP_ER_MULTIDISK:
    case ZIP_ER_COMPNOTSUPP:
    case ZIP_ER_ENCRNOTSUPP:
        return ZE_FORM;
    default:
        return ZE_LOGIC;
    }
}

// A file to pack must exist and be readable: zip packs nothing otherwise.
int CheckSource(const std::string& path) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0)
        return errno == ENOENT || errno == ENOTDIR ? ZE_NONE : ZE_OPEN;
    if (!S_ISREG(st.st_mode))
        return ZE_OPEN;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return ZE_OPEN;
    std::fclose(f);
    return ZE_OK;
}

// Members of the same name: one file handed in twice is packed once; two
// files whose names clash would leave one of them out of the archive, so
// they are refused as Info-ZIP refuses a repeated name. False for a clash.
bool OneNameEach(std::vector<Member>& members) {
    for (size_t i = 0; i < members.size(); ++i)
        for (size_t j = i + 1; j < members.size(); ++j) {
            if (members[i].name != members[j].name)
                continue;
            if (!dvp::SameFile(members[i].source, members[j].source))
                return false;
            members.erase(members.begin() + static_cast<std::ptrdiff_t>(j--));
        }
    return true;
}

// Packs the members into the archive file at `file` (a temporary file of a
// save: libzip may replace it by a file of its own under the same name).
int PackInto(const std::string& file, const std::vector<Member>& members, bool append) {
    int error = 0;
    zip_t* za = zip_open(file.c_str(), ZIP_CREATE | (append ? 0 : ZIP_TRUNCATE), &error);
    if (!za)
        return error == ZIP_ER_OPEN ? ZE_CREAT : CodeOf(error);
    for (const Member& m : members) {
        zip_source_t* src = zip_source_file(za, m.source.c_str(), 0, -1);
        if (!src || zip_file_add(za, m.name.c_str(), src, ZIP_FL_OVERWRITE) < 0) {
            int code = CodeOf(zip_error_code_zip(zip_get_error(za)));
            if (src)
                zip_source_free(src);
            zip_discard(za);
            return code;
        }
    }
    if (zip_close(za) != 0) {
        int code = CodeOf(zip_error_code_zip(zip_get_error(za)));
        zip_discard(za);
        return code;
    }
    return ZE_OK;
}

// Copies the archive's present content into the save's temporary file, for
// members to be added to it.
bool CopyExisting(const std::string& archive, std::FILE* to) {
    std::FILE* from = std::fopen(archive.c_str(), "rb");
    if (!from)
        return errno == ENOENT;
    char buf[65536];
    size_t n;
    bool ok = true;
    while (ok && (n = std::fread(buf, 1, sizeof buf, from)) > 0)
        ok = std::fwrite(buf, 1, n, to) == n;
    ok = !std::ferror(from) && ok;
    std::fclose(from);
    return std::fflush(to) == 0 && ok;
}

// Writes the archive as a save: the new archive takes the old one's place
// only when complete, so a failure leaves it as it was.
int Pack(const std::string& archive, std::vector<Member> members, bool append) {
    for (const Member& m : members)
        if (int code = CheckSource(m.source))
            return code;
    if (!OneNameEach(members)) {
        std::string text = "Cannot pack " + members[0].source + " and " + members[1].source +
                           ": both would be stored as " + members[0].name + ".";
        VgMessageBox(text.data());
        return ZE_PARMS;
    }
    VgSafeFile target(archive.c_str());
    std::FILE* f = target.Stream();
    if (!f)
        return ZE_CREAT;
    if (append && !CopyExisting(target.Target(), f))
        return ZE_READ;
    if (int code = PackInto(target.TempPath(), members, append))
        return code;
    return target.Commit() ? ZE_OK : ZE_WRITE;
}

void Report(int code) {
    if (code == ZE_CREAT) {
        VgMessageBox(62706u);
    } else if ((code >= 1 && code <= 11) || code == ZE_WRITE || code == 50 || code == 51) {
        char text[64];
        std::snprintf(text, sizeof text, "Error In Compressing[Error Code:%d]", code);
        VgMessageBox(text);
    }
}

std::string RenamedName(const std::string& path) {
    size_t slash = path.rfind('/');
    size_t dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return path + "_.";
    return path.substr(0, dot) + "_" + path.substr(dot);
}

bool AppendTrailer(const std::string& archive, const std::string& path) {
    size_t slash = path.rfind('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (name.size() > 255)
        return false;
    std::FILE* f = std::fopen(archive.c_str(), "ab");
    if (!f)
        return false;
    bool ok = std::fwrite(name.data(), 1, name.size(), f) == name.size();
    const unsigned char tail[3] = {static_cast<unsigned char>(name.size()), 0x11, 0x01};
    ok = ok && std::fwrite(tail, 1, sizeof tail, f) == sizeof tail;
    ok = std::fclose(f) == 0 && ok;
    return ok;
}

} // namespace

namespace {

int MakeMail(const char* zipPath, const std::vector<Member>& members, short append) {
    // The archive would take the place of the file it is to hold.
    for (const Member& m : members)
        if (dvp::SameFile(zipPath, m.source)) {
            std::string text = "Cannot pack " + m.source + " into " + zipPath +
                               ": the archive would replace the file it holds.";
            VgMessageBox(text.data());
            return ZE_CREAT;
        }
    int code = Pack(zipPath, members, append != 0);
    Report(code);
    return code;
}

} // namespace

int VgMakeMail(char* zipPath, char* file1, char* file2, short append) {
    if (!zipPath || !file1)
        return 1;
    std::vector<Member> members{{file1, MemberName(file1)}};
    if (file2)
        members.push_back({file2, MemberName(file2)});
    return MakeMail(zipPath, members, append);
}

int VgMakeMailAs(const char* zipPath, const char* file, const char* member, short append) {
    if (!zipPath || !file || !member || MemberName(member).empty())
        return 1;
    return MakeMail(zipPath, {{file, MemberName(member)}}, append);
}

short VgMakeZip(char* path, unsigned short keepName) {
    if (!path || !*path)
        return 1;
    const std::string original = path;
    if (int code = CheckSource(original))
        return static_cast<short>(code);
    // The archive takes the file's place only when it is complete, so a
    // failure leaves the user's file as it was.
    VgSafeFile target(path);
    int code = target.IsOpen() ? ZE_OK : ZE_CREAT;
    if (code == ZE_OK)
        code = PackInto(target.TempPath(), {{original, MemberName(RenamedName(original))}}, false);
    if (code == ZE_OK && keepName && !AppendTrailer(target.TempPath(), original))
        code = ZE_WRITE;
    if (code == ZE_OK && !target.Commit())
        code = ZE_CREAT;
    if (code != ZE_OK)
        Report(code);
    return static_cast<short>(code);
}
