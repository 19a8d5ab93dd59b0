#pragma once
// Zip packages: the viewer's .dvz files and files compressed in place.
//
// Members are named after the paths handed in, as the Info-ZIP zip library
// names them with the current directory as its root: a leading "/" and the
// "." and ".." parts are dropped, other folders kept ("/home/a/part.dwg"
// becomes "home/a/part.dwg"). A member of the same name already in the
// archive is replaced. One file handed in twice is packed once; two files
// that would get the same name are refused (16), so none is lost.
//
// Result codes are those of the Info-ZIP library: 0 success, 3 the existing
// archive is not a zip file, 4 out of memory, 5 an internal error, 11 a read
// error, 12 a file to pack does not exist, 14 a write error (a full disk),
// 15 the archive cannot be created (also a write-protected or hard-linked
// archive, or one that is a file to pack, refused with a message naming
// it), 16 two files for one member name (with a message naming both), 18 a
// file to pack cannot be opened. The archive errors reach the user as
// messages: 15 as message 62706, 1 to 11, 14, 50 and 51 as "Error In
// Compressing[Error Code:N]"; 12 and 18 (a file that is missing) are only
// answered. On any failure the archive is left as it was before the call.
#include "corvane/corvane_export.h"

// Puts file1 and, when file2 is not null, file2 into the archive zipPath:
// append 0 makes a new archive (replacing a file of that name), append 1 adds
// to an existing one (or makes it). 1 when zipPath or file1 is null,
// otherwise a code above.
CORVANE_EXPORT int VgMakeMail(char* zipPath, char* file1, char* file2, short append);
// The same for one file, stored under the member name given (named as
// above) rather than after its path: the current directory plays no part.
CORVANE_EXPORT int VgMakeMailAs(const char* zipPath, const char* file, const char* member,
                                short append);

// Replaces the file at path by a zip archive holding it. Its member is named
// after path with "_" before the extension's dot ('part.dwg' gives
// 'part_.dwg'; a name without a dot gets "_."). When keepName is non-zero a
// trailer that keeps the original name follows the archive: the file name
// without its folder, one byte with that name's length, and the 16-bit
// little-endian value 273 (bytes 0x11, 0x01); the package readers restore
// the name from it. 0 when done; otherwise a code above (1 for a null path),
// and the file at path is left untouched.
CORVANE_EXPORT short VgMakeZip(char* path, unsigned short keepName);
