#include <cctype>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <zlib.h>

#include "DocTrust.h"
#include "vrmlscene/VrmlScene.h"

namespace fs = std::filesystem;

namespace {
thread_local std::vector<std::string> tTrusted;

std::string Folder(const std::string& path) {
    std::error_code ec;
    fs::path p = fs::weakly_canonical(fs::absolute(fs::path(path), ec), ec);
    return p.parent_path().string();
}
} // namespace

namespace vrmlscene::detail {
TrustScope::TrustScope(const std::string& documentPath) {
    tTrusted.push_back(Folder(documentPath));
}
TrustScope::~TrustScope() {
    tTrusted.pop_back();
}
bool TrustScope::active() {
    return !tTrusted.empty();
}
} // namespace vrmlscene::detail

Doc::Doc(const char* url, const Doc* relative) {
    setUrl(url, relative);
}

Doc::Doc(const Doc* other) {
    if (other) {
        url_ = other->url_;
        hasUrl_ = other->hasUrl_;
        reference_ = other->reference_;
        stdin_ = other->stdin_;
    }
}

Doc::~Doc() {
    fclose();
    gzclose();
}

void Doc::setUrl(const char* url, const Doc* relative) {
    url_.clear();
    hasUrl_ = url != nullptr;
    reference_ = relative != nullptr;
    if (!url)
        return;
    stdin_ = std::strcmp(url, "-") == 0 || std::strncmp(url, "-#", 2) == 0;
    std::string prefix;
    if (relative && !isAbsolute(url))
        prefix = relative->urlPath();
    if (std::strlen(url) > 2 && url[0] == '.' && url[1] == '/')
        url += 2;
    url_ = prefix + url;
}

// Folders are separated by slashes here.
const char* Doc::urlPath() const {
    size_t slash = url_.find_last_of('/');
    buffer_ = slash == std::string::npos ? std::string() : url_.substr(0, slash + 1);
    return buffer_.c_str();
}

const char* Doc::urlProtocol() const {
    if (url_.empty() || (url_.size() > 2 && url_[1] == ':' && url_[2] == '\\'))
        return "file";
    size_t i = 0;
    while (i < url_.size() && i < 12 && std::isalpha(static_cast<unsigned char>(url_[i])))
        ++i;
    if (i > 0 && i < url_.size() && url_[i] == ':') {
        buffer_ = url_.substr(0, i);
        for (char& c : buffer_)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        return buffer_.c_str();
    }
    return "file";
}

const char* Doc::urlModifier() const {
    size_t h = url_.find_last_of('#');
    return h == std::string::npos ? "" : url_.c_str() + h;
}

const char* Doc::stripProtocol(const char* url) {
    if (!url)
        return url;
    if (url[0] && url[1] == ':' && url[2] == '\\')
        return url;
    const char* p = url;
    while (std::isalpha(static_cast<unsigned char>(*p)))
        ++p;
    return p > url && *p == ':' ? p + 1 : url;
}

bool Doc::isAbsolute(const char* url) {
    const char* s = stripProtocol(url);
    return s && (s[0] == '/' || s[0] == '\\' || (s[0] && s[1] == ':'));
}

// A document the user opened may be anywhere; one that another document
// names must stay inside the folder of the document the user opened, and
// never read standard input.
bool Doc::allowed(const std::string& path) {
    refusal_.clear();
    if (stdin_ || path == "-" || path.rfind("-#", 0) == 0) {
        refusal_ = "standard input is not read";
    } else if (reference_) {
        std::error_code ec;
        fs::path p = fs::weakly_canonical(fs::absolute(fs::path(path), ec), ec);
        fs::path root = tTrusted.empty() ? fs::current_path(ec) : fs::path(tTrusted.back());
        auto rel = p.lexically_relative(root);
        if (ec || rel.empty() || *rel.begin() == "..")
            refusal_ = "it lies outside the folder of the opened document";
    }
    if (refusal_.empty())
        return true;
    theVrmlServices->reportError("Refused to read '%s': %s.\n", url_.c_str(), refusal_.c_str());
    return false;
}

bool Doc::localName(char* buf, int size) {
    if (!hasUrl_ || size <= 0)
        return false;
    std::string path = stripProtocol(url_.c_str());
    size_t h = path.find_last_of('#');
    if (h != std::string::npos)
        path.resize(h);
    std::string proto = urlProtocol();
    std::string name;
    if (proto == "http") {
        if (tmpfile_.empty())
            if (const char* f = theVrmlServices->fetchUrl(url_.c_str()))
                tmpfile_ = f;
        name = tmpfile_;
    } else if (proto == "file") {
        // "file://host/path": an empty host is the local machine.
        if (path.rfind("//", 0) == 0) {
            size_t slash = path.find('/', 2);
            path = slash == std::string::npos ? std::string() : path.substr(slash);
        }
        name = path;
    }
    if (name.empty())
        return false;
    size_t n = std::min(name.size(), size_t(size - 1));
    std::memcpy(buf, name.data(), n);
    buf[n] = '\0';
    return n > 0;
}

std::FILE* Doc::fopen(const char* mode) {
    if (fp_)
        theVrmlServices->reportError("Doc::fopen: %s is already open.\n", url_.c_str());
    char name[4096];
    if (!localName(name, sizeof name))
        return fp_;
    if (!allowed(name))
        return fp_;
    if (!fp_)
        fp_ = std::fopen(name, mode);
    return fp_;
}

void Doc::fclose() {
    if (fp_)
        std::fclose(fp_);
    fp_ = nullptr;
    if (!tmpfile_.empty()) {
        theVrmlServices->deleteFile(tmpfile_.c_str());
        tmpfile_.clear();
    }
}

void* Doc::gzopen(const char* mode) {
    if (fp_ || gz_)
        theVrmlServices->reportError("Doc::gzopen: %s is already open.\n", url_.c_str());
    char name[4096];
    if (!gz_ && localName(name, sizeof name) && allowed(name)) {
        // Only regular files: a FIFO or a device would block or never end.
        std::error_code ec;
        if (fs::is_regular_file(name, ec))
            gz_ = ::gzopen(name, mode);
    }
    return gz_;
}

void Doc::gzclose() {
    if (gz_)
        ::gzclose(static_cast<gzFile>(gz_));
    gz_ = nullptr;
    if (!tmpfile_.empty()) {
        theVrmlServices->deleteFile(tmpfile_.c_str());
        tmpfile_.clear();
    }
}
