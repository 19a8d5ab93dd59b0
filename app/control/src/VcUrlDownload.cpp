/*
 * Fetches a URL with libcurl into memory or into the caller's sink, and reads a file name or a
 * length out of an answer's headers. VgDownload makes one transfer per hop and follows redirects
 * itself, so that it can count them and compare servers. During a transfer the libcurl callbacks
 * share one Transfer: they enforce the size limit, collect headers and ask about cancelling. The
 * flags they leave there let VgDownload tell its own stops from libcurl's errors.
 */
#include "dravelin_control/VcUrlDownload.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <mutex>

namespace {

// Names are cut to this many bytes before anything else is looked at, so
// that nothing the cut brings to the front (a dot) survives.
constexpr std::size_t kNameLimit = 200;

std::string Lower(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The order matters: control characters go before the cut, and dots and spaces at the ends go
// after it. "../../.a.txt " ends as a.txt, and a name with nothing left becomes download.
std::string PlainName(std::string name) {
    // Folders of either kind go, and with them every "..".
    const size_t slash = name.find_last_of("/\\");
    if (slash != std::string::npos)
        name.erase(0, slash + 1);
    std::string out;
    for (char c : name)
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7f)
            out += c;
    if (out.size() > kNameLimit)
        out.erase(0, out.size() - kNameLimit);
    const size_t first = out.find_first_not_of(". ");
    out = first == std::string::npos ? std::string() : out.substr(first);
    while (!out.empty() && (out.back() == ' ' || out.back() == '.'))
        out.pop_back();
    return out.empty() ? std::string("download") : out;
}

// The state of a single hop, handed to the callbacks as their user pointer; received starts again
// at 0 after each redirect. tooLarge and sinkFailed record why OnBody stopped, which libcurl
// reports only as a write error.
struct Transfer {
    const VcDownloadOptions* options = nullptr;
    VcDownload* result = nullptr;
    CURL* handle = nullptr;
    bool http = true;
    bool tooLarge = false;
    bool sinkFailed = false;
    std::size_t received = 0;
};

size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    // The chunk is tested before it is kept: with a limit of 100 and 90 bytes received, 20 more
    // stop the transfer and none of them are stored.
    if (t->received + n > t->options->limit) {
        t->tooLarge = true;
        return 0; // ends the transfer
    }
    t->received += n;
    long status = 0;
    curl_easy_getinfo(t->handle, CURLINFO_RESPONSE_CODE, &status);
    // The sink gets no HTTP redirect or error pages; those bodies go to result->body instead.
    // declared stays -1 when the length is not known.
    if (t->options->sink && (!t->http || (status >= 200 && status < 300))) {
        curl_off_t declared = -1;
        curl_easy_getinfo(t->handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &declared);
        if (!t->options->sink(data, n, declared)) {
            t->sinkFailed = true;
            return 0;
        }
        return n;
    }
    t->result->body.append(data, n);
    return n;
}

size_t OnHeader(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    // A new status line starts the headers of a new answer.
    if (n >= 5 && std::string(data, 5) == "HTTP/")
        t->result->headers.clear();
    // Past 64 KiB a line is dropped but still reported as taken, since a count other than n would
    // end the transfer.
    if (t->result->headers.size() + n <= 64 * 1024)
        t->result->headers.append(data, n);
    return n;
}

// Nonzero makes the transfer end with CURLE_ABORTED_BY_CALLBACK. libcurl calls this only while
// CURLOPT_NOPROGRESS is 0.
int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* t = static_cast<Transfer*>(user);
    return t->options->cancelled && t->options->cancelled() ? 1 : 0;
}

// scheme://host:port of a URL; empty when it cannot be read.
std::string Origin(const std::string& url) {
    CURLU* u = curl_url();
    std::string out;
    if (curl_url_set(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK) {
        char* scheme = nullptr;
        char* host = nullptr;
        char* port = nullptr;
        // The scheme's default port is filled in, so an https URL without a port and one with :443
        // compare as equal.
        if (curl_url_get(u, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
            curl_url_get(u, CURLUPART_HOST, &host, 0) == CURLUE_OK &&
            curl_url_get(u, CURLUPART_PORT, &port, CURLU_DEFAULT_PORT) == CURLUE_OK)
            out = Lower(scheme) + "://" + Lower(host) + ":" + port;
        curl_free(scheme);
        curl_free(host);
        curl_free(port);
    }
    curl_url_cleanup(u);
    return out;
}

// Has to run before the first handle is made; call_once keeps threads that download at the same
// time from initialising together.
void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

} // namespace

// Returns 1 with the length stored, or 0 with *length untouched. length may be null when only the
// answer matters.
int VgGetContentLength(const std::string& headers, unsigned* length) {
    size_t at = headers.find("Content-Length:");
    if (at == std::string::npos)
        at = headers.find("Content-length:");
    if (at == std::string::npos)
        return 0;
    size_t p = at + 15;
    while (p < headers.size() && headers[p] != '\n' && headers[p] != '\r' &&
           !std::isdigit(static_cast<unsigned char>(headers[p])))
        ++p;
    if (p >= headers.size() || !std::isdigit(static_cast<unsigned char>(headers[p])))
        return 0;
    unsigned long long value = 0;
    while (p < headers.size() && std::isdigit(static_cast<unsigned char>(headers[p]))) {
        value = value * 10 + static_cast<unsigned>(headers[p++] - '0');
        // Tested at each digit, so value itself cannot overflow: 4294967295 is accepted,
        // 4294967296 gives 0.
        if (value > 0xFFFFFFFFull)
            return 0; // no length this field can hold
    }
    if (length)
        *length = static_cast<unsigned>(value);
    return 1;
}

// A name in the headers wins over the URL's, even when nothing usable is left of it. Both pass
// through PlainName, so the result holds no folder.
std::string VgGetDownloadFileName(const std::string& url, const std::string& headers) {
    const size_t at = headers.find("filename=");
    if (at != std::string::npos) {
        size_t p = at + 9;
        std::string name;
        if (p < headers.size() && headers[p] == '"') {
            const size_t end = headers.find('"', p + 1);
            name =
                headers.substr(p + 1, end == std::string::npos ? std::string::npos : end - p - 1);
        } else {
            const size_t end = headers.find_first_of("; \r\n", p);
            name = headers.substr(p, end == std::string::npos ? std::string::npos : end - p);
        }
        return PlainName(name);
    }
    std::string path = url;
    // The query and fragment are no part of a name.
    if (const size_t q = path.find_first_of("?#"); q != std::string::npos)
        path.erase(q);
    // A path ending in /a/b.pdf gives b.pdf; one ending in a slash gives download.
    const size_t slash = path.rfind('/');
    return PlainName(slash == std::string::npos ? std::string() : path.substr(slash + 1));
}

// outcome is set for Done and Cancelled alone; the other exits explain themselves in message. A
// sink may already have taken part of the data when a transfer fails or is cancelled.
VcDownload VgDownload(const std::string& first, const VcDownloadOptions& options) {
    GlobalInit();
    VcDownload result;
    const std::string origin = Origin(first);
    if (origin.empty()) {
        result.message = "URL is not valid";
        return result;
    }
    std::string url = first;
    for (int hop = 0;; ++hop) {
        CURL* h = curl_easy_init();
        if (!h) {
            result.message = "no connection could be made";
            return result;
        }
        Transfer t{&options, &result, h, Lower(url).rfind("http", 0) == 0};
        result.body.clear();
        result.headers.clear();
        result.url = url;
        curl_easy_setopt(h, CURLOPT_URL, url.c_str());
        curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https,ftp");
        // Off, so that libcurl only reports the target and the loop below decides about it.
        curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
        curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(h, CURLOPT_USERAGENT, "Dravelin 4.0");
        curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, 60L);
        curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, OnBody);
        curl_easy_setopt(h, CURLOPT_WRITEDATA, &t);
        curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, OnHeader);
        curl_easy_setopt(h, CURLOPT_HEADERDATA, &t);
        curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, OnProgress);
        curl_easy_setopt(h, CURLOPT_XFERINFODATA, &t);
        curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
        // Stops early when the size is known beforehand; OnBody counts the bytes of answers that
        // declare none.
        curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options.limit));
        const CURLcode code = curl_easy_perform(h);
        curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &result.status);
        char* location = nullptr;
        curl_easy_getinfo(h, CURLINFO_REDIRECT_URL, &location);
        // The string belongs to the handle, so it is copied before the cleanup.
        const std::string next = location ? location : "";
        curl_easy_cleanup(h);
        // The specific causes are tested before the general check of code, which would report a
        // stop by OnBody as a plain write error.
        if (t.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
            result.body.clear();
            result.message = "the download is larger than " + std::to_string(options.limit) +
                             " bytes, the limit";
            return result;
        }
        // Asked once more, so a cancel that comes as the transfer ends still counts.
        if (code == CURLE_ABORTED_BY_CALLBACK || (options.cancelled && options.cancelled())) {
            result.body.clear();
            result.outcome = VcDownload::Outcome::Cancelled;
            result.message = "the download was cancelled";
            return result;
        }
        if (t.sinkFailed) {
            result.message = "the download could not be stored";
            return result;
        }
        if (code != CURLE_OK) {
            result.body.clear();
            result.message = curl_easy_strerror(code);
            return result;
        }
        const bool redirect = result.status == 301 || result.status == 302 ||
                              result.status == 303 || result.status == 307 || result.status == 308;
        if (redirect && !next.empty()) {
            // With redirects at 2, hops 0 and 1 may be redirected, and a redirect from hop 2
            // fails.
            if (hop >= options.redirects) {
                result.message = "too many redirects";
                return result;
            }
            // Compared with the first URL's server, not the previous hop's.
            if (options.sameOrigin && Origin(next) != origin) {
                result.message = "a redirect to another server is not followed: " + next;
                return result;
            }
            url = next;
            continue;
        }
        // FTP answers 226 and such; only HTTP's own codes are judged.
        const bool http = Lower(url).rfind("http", 0) == 0;
        // A redirect status that names no target also ends here, as an error.
        if (http && (result.status < 200 || result.status >= 300)) {
            result.body.clear();
            result.message = "the server answered " + std::to_string(result.status);
            return result;
        }
        result.outcome = VcDownload::Outcome::Done;
        return result;
    }
}
