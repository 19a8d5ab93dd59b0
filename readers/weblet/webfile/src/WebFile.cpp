/*
 * Sorts a path by its extension alone, without opening the file. Both public functions look it up
 * in one table through RowOf, and a path without a row there counts as a web page.
 */
#include "webfile/WebFile.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>

namespace webfile {

namespace {

struct Row {
    const char* ext;
    WebKind kind;
    const char* text;
};

// Extensions stand in lower case with their dot, because RowOf lowers the path's before comparing:
// "a.DOCX" is looked up as ".docx".
constexpr Row kRows[] = {
    {".pdf", WebKind::Pdf, "Acrobat"},
    {".doc", WebKind::Office, "MS Word"},
    {".docx", WebKind::Office, "MS Word"},
    {".xls", WebKind::Office, "MS Excel"},
    {".xlsx", WebKind::Office, "MS Excel"},
    {".ppt", WebKind::Office, "MS PowerPoint"},
    {".pptx", WebKind::Office, "MS PowerPoint"},
    {".rtf", WebKind::Office, "RTF"},
    {".odt", WebKind::Office, "OpenDocument Text"},
    {".ods", WebKind::Office, "OpenDocument Spreadsheet"},
    {".odp", WebKind::Office, "OpenDocument Presentation"},
};

const Row* RowOf(const char* path) {
    // A null path counts as empty. "README" has no extension, and neither has a file named just
    // ".pdf", so none of these finds a row.
    std::string ext = std::filesystem::path(path ? path : "").extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    for (const Row& r : kRows)
        if (ext == r.ext)
            return &r;
    return nullptr;
}

} // namespace

WebKind KindOf(const char* path) {
    const Row* r = RowOf(path);
    return r ? r->kind : WebKind::Html;
}

const char* KindText(const char* path) {
    const Row* r = RowOf(path);
    return r ? r->text : "HTML";
}

} // namespace webfile
