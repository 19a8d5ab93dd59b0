/*
 * Keeps named text and 32-bit number values under registry-style key paths in a single text file
 * in the configuration directory. A read parses the whole file into a list of Key entries and
 * picks one value; a write or delete parses it, changes the list in memory and writes the whole
 * file back through SafeFile. The mutex serialises threads, and changes also take a StoreLock,
 * after the mutex and before loading, to keep out other processes. Reads need no file lock because
 * Save puts a finished file in place by rename. Nothing is cached between calls, so another
 * process's changes show up at the next read.
 */
#include "dvplatform/DvKeyStore.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <optional>
#include <sstream>
#include <vector>

#include "dvplatform/DvError.h"
#include "dvplatform/DvPaths.h"
#include "dvplatform/DvSafeFile.h"

namespace dvp {

namespace {

// isNumber decides which of text and number counts. An empty name is legal and is stored as @ in
// the file.
struct Value {
    std::string name;
    bool isNumber = false;
    std::string text;
    std::uint32_t number = 0;
};

struct Key {
    std::string path; // with its root, e.g. HKEY_LOCAL_MACHINE\SOFTWARE\...
    std::vector<Value> values;
};

// Taken before StoreLock. It is not recursive, so code that holds it must not call the public
// read, write or delete functions.
std::mutex gLock;

// While this lives, the store's lock file is held exclusively: a writer in
// another process waits, so each change reads the store afresh under the
// lock and no program loses another's values.
class StoreLock {
public:
    // The lock sits on a separate file because Save renames a new file over the store: a lock on
    // the store itself would stay with the replaced file and no longer keep anyone out. Failure is
    // reported only through Held(), so check that before loading.
    StoreLock() {
        if (!MakeDirectories(ConfigDirectory()))
            return;
        fd_ = open((KeyStoreFile() + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd_ < 0) {
            SetLastErrorCode(ErrorCodeFromErrno(errno));
            return;
        }
        // This waits without a time limit. A signal can interrupt the wait with EINTR, which is no
        // failure, so the wait is taken up again.
        while (flock(fd_, LOCK_EX) != 0) {
            if (errno != EINTR) {
                SetLastErrorCode(ErrorCodeFromErrno(errno));
                close(fd_);
                fd_ = -1;
                return;
            }
        }
    }
    ~StoreLock() {
        if (fd_ >= 0)
            close(fd_); // releases the lock
    }
    // A copy would close the same descriptor twice and drop the lock early.
    StoreLock(const StoreLock&) = delete;
    StoreLock& operator=(const StoreLock&) = delete;
    bool Held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

// Gives each key one spelling of its separators: LocalMachine with "/Software/Tools/" becomes
// HKEY_LOCAL_MACHINE\Software\Tools, and an empty key gives the root alone. Letter case is kept
// here and ignored by SameName.
std::string FullPath(KeyRoot root, const std::string& key) {
    std::string path = root == KeyRoot::LocalMachine ? "HKEY_LOCAL_MACHINE" : "HKEY_CURRENT_USER";
    std::string rest = key;
    for (char& c : rest)
        if (c == '/')
            c = '\\';
    while (!rest.empty() && rest.front() == '\\')
        rest.erase(rest.begin());
    while (!rest.empty() && rest.back() == '\\')
        rest.pop_back();
    if (!rest.empty())
        path += "\\" + rest;
    return path;
}

// strcasecmp stops at a null byte, so the size test is what tells apart texts that differ only
// after one.
bool SameName(const std::string& a, const std::string& b) {
    return a.size() == b.size() && strcasecmp(a.c_str(), b.c_str()) == 0;
}

// Reads a quoted text starting at s[i] == '"'; i ends past the closing quote.
std::optional<std::string> ReadQuoted(const std::string& s, size_t& i) {
    if (i >= s.size() || s[i] != '"')
        return std::nullopt;
    std::string out;
    for (++i; i < s.size(); ++i) {
        if (s[i] == '"') {
            ++i;
            return out;
        }
        // Undoes Quote: backslash and n give a line break, and any other escaped character stands
        // for itself. A backslash that ends the line is taken as text, and the missing closing
        // quote then fails the read.
        if (s[i] == '\\' && i + 1 < s.size()) {
            ++i;
            out += s[i] == 'n' ? '\n' : s[i];
            continue;
        }
        out += s[i];
    }
    return std::nullopt;
}

// The counterpart of ReadQuoted; a new escape must be added to both. The text a"b is written as
// "a\"b".
std::string Quote(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '\n') {
            out += "\\n"; // keeps one value on one line
            continue;
        }
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

// A missing file gives an empty list, so the first write creates the store. Comments and lines
// that do not parse are skipped, and since Save writes only what is in the list, the next change
// drops them from the file.
std::vector<Key> Load() {
    std::vector<Key> keys;
    std::ifstream in(KeyStoreFile(), std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        // Accepts files with CRLF line ends. A carriage return that belongs to a text survives,
        // because the closing quote follows it.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == ';')
            continue;
        if (line[0] == '[') {
            // The last bracket closes the path, so a key name may contain one:
            // [HKEY_CURRENT_USER\A]B] names the key A]B.
            auto close = line.rfind(']');
            if (close == std::string::npos)
                continue;
            keys.push_back({line.substr(1, close - 1), {}});
            continue;
        }
        // A value before the first key line has no key to belong to.
        if (keys.empty())
            continue;
        Value v;
        size_t i = 0;
        if (line[0] == '@') {
            i = 1;
        } else {
            auto name = ReadQuoted(line, i);
            if (!name)
                continue;
            v.name = *name;
        }
        if (i >= line.size() || line[i] != '=')
            continue;
        ++i;
        if (line.compare(i, 6, "dword:") == 0) {
            char* end = nullptr;
            // The digits are hexadecimal: dword:0000001f reads as 31. When end has not moved there
            // were no digits, and the line is skipped.
            unsigned long n = std::strtoul(line.c_str() + i + 6, &end, 16);
            if (end == line.c_str() + i + 6)
                continue;
            v.isNumber = true;
            v.number = static_cast<std::uint32_t>(n);
        } else {
            auto text = ReadQuoted(line, i);
            if (!text)
                continue;
            v.text = *text;
        }
        keys.back().values.push_back(std::move(v));
    }
    return keys;
}

// The caller holds gLock and a StoreLock taken before its Load; otherwise a change saved in
// between would be overwritten by this older list.
bool Save(const std::vector<Key>& keys) {
    std::string dir = ConfigDirectory();
    if (!MakeDirectories(dir))
        return false;
    std::ostringstream out;
    out << "; Dravelin key store\n";
    for (const Key& k : keys) {
        out << "\n[" << k.path << "]\n";
        for (const Value& v : k.values) {
            out << (v.name.empty() ? std::string("@") : Quote(v.name)) << '=';
            if (v.isNumber) {
                char hex[16];
                std::snprintf(hex, sizeof hex, "%08x", v.number);
                out << "dword:" << hex << '\n';
            } else {
                out << Quote(v.text) << '\n';
            }
        }
    }
    // Written aside and renamed over the old file, so a failed write never
    // leaves a cut store behind and a reader sees the old store or the new
    // one, whole. The store is the user's own: a new one is private.
    const std::string text = out.str();
    SafeFile file(KeyStoreFile().c_str(), 0600);
    std::FILE* f = file.Stream();
    const bool written = f && std::fwrite(text.data(), 1, text.size(), f) == text.size();
    // Kept at once, since later calls may change errno. A failed fwrite on an open file reports
    // this number, other failures report the one SafeFile holds, and EACCES fills in when that
    // number is zero.
    const int writeError = errno;
    if (!written || !file.Commit()) {
        const int err = !written && file.IsOpen() ? writeError : file.ErrorNumber();
        SetLastErrorCode(ErrorCodeFromErrno(err ? err : EACCES));
        return false;
    }
    return true;
}

// The result points into the vector and is good only until keys grows or goes away.
Key* FindKey(std::vector<Key>& keys, const std::string& path) {
    for (Key& k : keys)
        if (SameName(k.path, path))
            return &k;
    return nullptr;
}

Value* FindValue(Key* key, const std::string& name) {
    if (!key)
        return nullptr;
    for (Value& v : key->values)
        if (SameName(v.name, name))
            return &v;
    return nullptr;
}

// Load, change and save form one step under both locks. Missing keys and values are created, and a
// write over an existing value may change its type.
bool Write(KeyRoot root, const std::string& key, const std::string& name, const Value& value) {
    std::lock_guard guard(gLock);
    StoreLock store;
    if (!store.Held())
        return false;
    std::vector<Key> keys = Load();
    std::string path = FullPath(root, key);
    Key* k = FindKey(keys, path);
    if (!k) {
        keys.push_back({path, {}});
        // Fetched after push_back, which may move the elements.
        k = &keys.back();
    }
    if (Value* v = FindValue(k, name)) {
        *v = value;
        // The callers leave the name in value empty, so it is set after the copy. The newest
        // spelling wins: writing "size" over "Size" stores "size", while a key path keeps its
        // first spelling.
        v->name = name;
    } else {
        k->values.push_back(value);
        k->values.back().name = name;
    }
    return Save(keys);
}

} // namespace

std::string KeyStoreFile() { return ConfigDirectory() + "/registry.reg"; }

// A number stored under the name counts as not found; nothing is converted. On false, value keeps
// what the caller had in it.
bool ReadKeyString(KeyRoot root, const std::string& key, const std::string& name,
                   std::string& value) {
    std::lock_guard guard(gLock);
    std::vector<Key> keys = Load();
    // FindValue accepts the null that FindKey returns for a missing key.
    Value* v = FindValue(FindKey(keys, FullPath(root, key)), name);
    if (!v || v->isNumber)
        return false;
    value = v->text;
    return true;
}

bool ReadKeyNumber(KeyRoot root, const std::string& key, const std::string& name,
                   std::uint32_t& value) {
    std::lock_guard guard(gLock);
    std::vector<Key> keys = Load();
    Value* v = FindValue(FindKey(keys, FullPath(root, key)), name);
    if (!v || !v->isNumber)
        return false;
    value = v->number;
    return true;
}

bool WriteKeyString(KeyRoot root, const std::string& key, const std::string& name,
                    const std::string& value) {
    Value v;
    v.text = value;
    return Write(root, key, name, v);
}

bool WriteKeyNumber(KeyRoot root, const std::string& key, const std::string& name,
                    std::uint32_t value) {
    Value v;
    v.isNumber = true;
    v.number = value;
    return Write(root, key, name, v);
}

// False means either that nothing matched or that saving failed. A key stays in the file even when
// its last value is removed.
bool DeleteKeyValue(KeyRoot root, const std::string& key, const std::string& name) {
    std::lock_guard guard(gLock);
    StoreLock store;
    if (!store.Held())
        return false;
    std::vector<Key> keys = Load();
    Key* k = FindKey(keys, FullPath(root, key));
    if (!k)
        return false;
    for (auto it = k->values.begin(); it != k->values.end(); ++it) {
        if (SameName(it->name, name)) {
            k->values.erase(it);
            // The loop must end here, because erase has made the iterator invalid.
            return Save(keys);
        }
    }
    return false;
}

} // namespace dvp
