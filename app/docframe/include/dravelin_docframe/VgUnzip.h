#pragma once
// The zip package services of the File Open road, over libzip: a package
// is listed, then extracted whole into a folder. A package whose member
// names leave the target folder (".." parts, absolute names), whose members
// are links or devices, name one file twice or are too many, or whose names
// are too long, is refused before anything is written, and so is one that
// would expand beyond the bounds below (or fill the temporary folder's
// disk); the extraction keeps to them whatever the package says of its
// sizes, and never writes over a file.
#include "VcDocFrameOnly.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// 1 when the path's extension, lower-cased, is "dvz"; 0 otherwise (also
// without an extension).
short VgIsZipPackage(const char* path);
// True when the path's extension (after the last dot of its last part),
// lower-cased, is wanted; false for a null path.
bool VgPathExtensionIs(const char* path, const char* wanted);

// The library is linked: 1. The path names the library the package tools
// would load and is not used.
short VgLoadUnzip(const char* libraryPath);
// Non-zero when the package opened, its members were counted and its
// expanded size is within bounds; a package out of bounds leaves the
// reason in VgUnzipRefusal.
short VgUnzipProbe(const char* package);
// Why the last probe or extraction refused the package (every member it
// refused is named); empty when it did not (or
// could not read it at all).
const std::string& VgUnzipRefusal();
// The bounds: every member together expands to at most this many bytes,
// to at most this many times the package's compressed size (once past
// the small size below which any ratio goes), and to at most half the
// free space of the folder it goes to.
inline constexpr std::uint64_t VD_PACKAGE_MAX_BYTES = std::uint64_t(1) << 30;
inline constexpr std::uint64_t VD_PACKAGE_MAX_RATIO = 100;
inline constexpr std::uint64_t VD_PACKAGE_RATIO_FROM = std::uint64_t(8) << 20;
// At most this many members, each named in at most this many bytes.
inline constexpr std::int64_t VD_PACKAGE_MAX_MEMBERS = 10000;
inline constexpr size_t VD_PACKAGE_MAX_NAME = 259;
short VgUnzipAllocFileList();
// Non-zero when the member names were listed (and every name is safe).
short VgUnzipList(const char* package);
// Non-zero when every member was written into the directory; existing
// files are not overwritten (the directory is a fresh private one). It
// stops (0) once a member passes its claimed size or the members together
// pass the bounds of the probe; what was written is then the caller's to
// remove.
short VgUnzipExtract(const char* package, const char* targetDir);
// 1: the member names are forgotten.
short VgUnloadUnzip();
// The member names after VgUnzipList, in the package's order (folders kept,
// "/" separated; folder entries left out).
const std::vector<std::string>& VgUnzipMembers();

// A new folder only this user can use, for one package's members; empty
// when none can be made.
std::string VgMakePackageFolder();
// Removes a package's folder with everything in it.
void VgRemovePackageFolder(const std::string& folder);
// True when a member name stays inside the folder it is extracted into.
bool VgIsSafeMemberName(const std::string& name);
