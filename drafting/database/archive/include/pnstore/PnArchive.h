#pragma once
#include "PnArchiveLayer.h"
// The archive of the drafting database's serial classes: fixed-width
// little-endian fields, counted strings, counts and objects tagged with their
// run-time class, in the byte layout that the stored files and the undo
// journal have. An object is written once with its class (its name the first
// time, an index after that) and once more only as a reference; reading
// creates each object by class name through its factory and lets it read
// itself.
//
// Reading past the end, a tag that names nothing read before, a class that is
// unknown or not of the kind asked for, a count or length larger than the
// bytes left: each throws PnArchiveException, so a damaged stream never reads
// values that are not there.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <memory>
#include <unordered_map>
#include <vector>

#include "dvplatform/DvBytes.h"
#include "pnstore/PnFile.h"
#include "pnstore/PnObject.h"
#include "pnstore/pnstore_export.h"

class PNSTORE_EXPORT PnArchiveException : public std::runtime_error {
public:
    enum Cause { endOfFile, badIndex, badClass, badSchema, badData, writeOnLoad, readOnStore };
    PnArchiveException(Cause cause, const std::string& what)
        : std::runtime_error(what), m_cause(cause) {}
    Cause m_cause;
};

class PNSTORE_EXPORT PnArchive {
public:
    enum Mode : unsigned { store = 0, load = 1 };

    PnArchive(PnFile* file, unsigned mode);
    PnArchive(const PnArchive&) = delete;
    PnArchive& operator=(const PnArchive&) = delete;
    virtual ~PnArchive();

    bool IsLoading() const { return m_nMode == load; }
    bool IsStoring() const { return m_nMode == store; }
    PnFile* GetFile() const { return m_pFile; }
    // Writes what the file buffers (the archive holds no bytes of its own).
    void Flush();
    void Close() { Flush(); }
    // Drops the archive's object map after a failure; the file is left as it is.
    void Abort();

    // Up to n bytes; fewer only at the end of the file.
    std::uint32_t Read(void* buffer, std::uint32_t n);
    // Exactly n bytes, or PnArchiveException (endOfFile).
    void ReadExact(void* buffer, std::uint32_t n);
    void Write(const void* buffer, std::uint32_t n);

    // Bytes between the position and the end, or the read limit when one is
    // set (0 while storing).
    std::uint64_t Remaining() const;
    // Reads stop at this file position as at the end of the file (an
    // enclosing record's end); UINT64_MAX for none.
    void SetReadLimit(std::uint64_t limit) { m_nReadLimit = limit; }
    std::uint64_t ReadLimit() const { return m_nReadLimit; }
    // Refuses (badData) a count of items that needs more bytes than are left,
    // each item taking at least minBytes.
    void CheckCount(std::uint64_t count, std::uint32_t minBytes, const char* what) const;

    PnArchive& operator<<(char v) { return Put<std::uint8_t>(static_cast<std::uint8_t>(v)); }
    PnArchive& operator<<(signed char v) { return Put(v); }
    PnArchive& operator<<(unsigned char v) { return Put(v); }
    PnArchive& operator<<(std::int16_t v) { return Put(v); }
    PnArchive& operator<<(std::uint16_t v) { return Put(v); }
    PnArchive& operator<<(std::int32_t v) { return Put(v); }
    PnArchive& operator<<(std::uint32_t v) { return Put(v); }
    PnArchive& operator<<(float v) { return Put(v); }
    PnArchive& operator<<(double v) { return Put(v); }
    PnArchive& operator<<(const std::string& s) {
        WriteString(s);
        return *this;
    }
    PnArchive& operator>>(char& v) { return Get<char, std::uint8_t>(v); }
    PnArchive& operator>>(signed char& v) { return Get<signed char, signed char>(v); }
    PnArchive& operator>>(unsigned char& v) { return Get<unsigned char, unsigned char>(v); }
    PnArchive& operator>>(std::int16_t& v) { return Get<std::int16_t, std::int16_t>(v); }
    PnArchive& operator>>(std::uint16_t& v) { return Get<std::uint16_t, std::uint16_t>(v); }
    PnArchive& operator>>(std::int32_t& v) { return Get<std::int32_t, std::int32_t>(v); }
    PnArchive& operator>>(std::uint32_t& v) { return Get<std::uint32_t, std::uint32_t>(v); }
    PnArchive& operator>>(float& v) { return Get<float, float>(v); }
    PnArchive& operator>>(double& v) { return Get<double, double>(v); }
    PnArchive& operator>>(std::string& s) {
        ReadString(s);
        return *this;
    }

    // The archive string form: a length byte below 0xFF, else 0xFF and a u16
    // length below 0xFFFE (that value marks wide strings, which are refused),
    // else 0xFF, 0xFFFF and a u32 length; then the bytes.
    void WriteString(const std::string& s);
    void ReadString(std::string& s);
    // A u16 count below 0xFFFF, else 0xFFFF and a u32 count.
    void WriteCount(std::uint32_t n);
    std::uint32_t ReadCount();

    // An object with its class, a reference to one written before, or null.
    void WriteObject(const PnObject* obj);
    // An object of class base or derived from it (null allowed); a new object
    // belongs to the caller. badClass for any other class.
    PnObject* ReadObject(const PnRuntimeClass* base);
    template <class T> T* ReadObjectOf() { return static_cast<T*>(ReadObject(T::StaticClass())); }

    // Number of objects and classes written or read so far.
    std::uint32_t MapCount() const { return m_nMapCount - 1; }

    // A reader that gives an object it read way to another hands it back:
    // the archive keeps it while it lasts (a later reference to it still
    // yields it) and tells what it gave way to (null for nothing).
    void Retire(PnObject* read, PnObject* replacement);
    // What a retired object gave way to; false when it was not retired.
    bool Retired(const PnObject* read, PnObject** replacement) const;
    // An object made only to be written (a stand-in) lives as long as the
    // archive: written objects are known by address, and a later object at
    // a freed one's address would be written as a reference to it.
    void KeepWritten(PnObject* written);

private:
    template <class T> PnArchive& Put(T v);
    template <class T, class Field> PnArchive& Get(T& v);
    void WriteClass(const PnRuntimeClass* c);
    // The class of the next object; null with the object index in *objTag for
    // a reference or for null.
    const PnRuntimeClass* ReadClass(const PnRuntimeClass* base, std::uint32_t* objTag);
    void RequireLoading() const;
    void RequireStoring() const;

    PnFile* m_pFile;
    unsigned m_nMode;
    std::uint64_t m_nReadLimit = UINT64_MAX;
    std::uint32_t m_nMapCount = 1;
    std::unordered_map<const void*, std::uint32_t> m_storeMap;
    // Index -> object or class read; kinds apart so a tag cannot make one the other.
    struct LoadEntry {
        PnObject* object = nullptr;
        const PnRuntimeClass* cls = nullptr;
    };
    std::vector<LoadEntry> m_loadArray;
    struct RetiredEntry {
        std::unique_ptr<PnObject> object;
        PnObject* replacement = nullptr;
    };
    std::vector<RetiredEntry> m_retired;
    std::vector<std::unique_ptr<PnObject>> m_keptWritten;
};

template <class T> inline PnArchive& PnArchive::Put(T v) {
    unsigned char b[sizeof(T)];
    dvp::StoreLE(b, v);
    Write(b, sizeof b);
    return *this;
}

template <class T, class Field> inline PnArchive& PnArchive::Get(T& v) {
    unsigned char b[sizeof(Field)];
    ReadExact(b, sizeof b);
    v = static_cast<T>(dvp::LoadLE<Field>(b));
    return *this;
}
