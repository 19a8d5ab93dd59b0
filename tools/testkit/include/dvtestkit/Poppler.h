#pragma once
// poppler's utilities (a peer) on the PDF files the tests print to.
#include <string>
#include <vector>

namespace dvtest {

// The first page (or the one options pick, "-f 2") rendered by pdftoppm to
// base.png at dpi; true when it was written.
bool PdfPageToPng(const std::string& pdf, const std::string& base, int dpi,
                  const std::vector<std::string>& options = {});

// What pdfinfo reports, with options before the file ("-f 1 -l 2").
std::string PdfInfo(const std::string& pdf, const std::vector<std::string>& options = {});

// One value of pdfinfo's report ("Pages", "Page size"), trimmed.
std::string PdfInfoValue(const std::string& pdf, const std::string& key);

} // namespace dvtest
