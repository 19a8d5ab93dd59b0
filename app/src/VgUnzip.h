#pragma once
// The zip package services of the File Open road, over libzip: a package
// is listed, then extracted whole into a folder. A package whose member
// names leave the target folder (".." parts, absolute names) is refused
// before anything is written.
#include <string>
#include <vector>

// 1 when the path's extension, lower-cased, is "dvz"; 0 otherwise (also
// without an extension).
short VgIsZipPackage(const char* path);

// The library is linked: 1. The path names the library the package tools
// would load and is not used.
short VgLoadUnzip(const char* libraryPath);
// Non-zero when the package opened and its members were counted.
short VgUnzipProbe(const char* package);
short VgUnzipAllocFileList();
// Non-zero when the member names were listed (and every name is safe).
short VgUnzipList(const char* package);
// Non-zero when every member was written into the directory; existing
// files are not overwritten (the directory is a fresh private one).
short VgUnzipExtract(const char* package, const char* targetDir);
// 1: the member names are forgotten.
short VgUnloadUnzip();
// The member names after VgUnzipList, in the package's order (folders kept,
// "/" separated; folder entries left out).
const std::vector<std::string>& VgUnzipMembers();

// A new folder only this user can use, for one package's members; empty
// when none can be made.
std::string VgMakePackageFolder();
// True when a member name stays inside the folder it is extracted into.
bool VgIsSafeMemberName(const std::string& name);
