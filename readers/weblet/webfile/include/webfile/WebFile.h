#pragma once
// What a file is to the web plug-in, by its name: a web page, a PDF file, or
// an office document that is converted to PDF before it is shown; and the
// file type the kernel shows for it. Knows no document and no entity.
namespace webfile {

enum class WebKind {
    Html,   // shown as a web page
    Pdf,    // shown as a PDF file
    Office, // converted to PDF, then shown as one
};

// By the path's extension, in any letter case (a page for any other).
WebKind KindOf(const char* path);

// "Acrobat", "MS Word", ..., "HTML" for any other extension.
const char* KindText(const char* path);

} // namespace webfile
