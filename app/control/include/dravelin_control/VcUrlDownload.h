#pragma once
#include "VcControlOnly.h"
// Fetching a document or its markup file from a web or FTP server. What a
// server says is outside input: the name a download is saved under loses
// its folders, the body never grows past the caller's limit, whatever the
// announced length, and redirects go only where the caller allows.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "dravelin_control/dravelin_control_export.h"

// 1 and the length when the headers hold a Content-Length line with
// digits on it; else 0 (length untouched).
DRAVELIN_CONTROL_EXPORT int VgGetContentLength(const std::string& headers, unsigned* length);

// The server's filename= (quoted, or up to ';', a blank or the line's end),
// else the URL's part after its last '/': a plain name without folders or
// "..", never empty and never starting with a dot.
DRAVELIN_CONTROL_EXPORT std::string VgGetDownloadFileName(const std::string& url,
                                                          const std::string& headers);

struct VcDownloadOptions {
    std::size_t limit = 256u << 20; // bytes of body at most
    int redirects = 5;              // followed at most
    bool sameOrigin = false;        // redirects only to the first URL's origin
    std::function<bool()> cancelled;
    // When set, the body of the answer that counts (2xx, or any FTP one)
    // goes here instead of into VcDownload::body, with the length the
    // server declared (-1 unknown); false stops the transfer as a failure.
    std::function<bool(const char* data, std::size_t n, std::int64_t declared)> sink;
};

struct DRAVELIN_CONTROL_EXPORT VcDownload {
    enum class Outcome { Done, Failed, Cancelled };
    Outcome outcome = Outcome::Failed;
    long status = 0;     // of the last answer (HTTP)
    std::string headers; // of the last answer
    std::string body;
    std::string url;     // the last one asked
    std::string message; // why it failed
};

// Blocks; runs on any thread.
DRAVELIN_CONTROL_EXPORT VcDownload VgDownload(const std::string& url,
                                              const VcDownloadOptions& options);
