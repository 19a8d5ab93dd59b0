#pragma once
#include "PnArchiveLayer.h"
// The byte streams under the archives: a file on disk and a growing buffer in
// memory (the undo journal's). Positions are 64-bit; the stored formats keep
// their own 32-bit fields.
#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "pnstore/pnstore_export.h"

// A file that cannot be opened, read, written or positioned.
class PNSTORE_EXPORT PnFileException : public std::runtime_error {
public:
    explicit PnFileException(const std::string& what) : std::runtime_error(what) {}
};

class PNSTORE_EXPORT PnFile {
public:
    enum SeekFrom { begin = 0, current = 1, end = 2 };

    virtual ~PnFile();
    // Up to n bytes; fewer only at the end of the file.
    virtual std::uint32_t Read(void* buffer, std::uint32_t n) = 0;
    // All n bytes, or PnFileException.
    virtual void Write(const void* buffer, std::uint32_t n) = 0;
    // The new position; PnFileException for a position before the start.
    virtual std::uint64_t Seek(std::int64_t offset, SeekFrom from) = 0;
    virtual std::uint64_t GetPosition() const = 0;
    virtual std::uint64_t GetLength() const = 0;
    virtual void Flush() {}

    std::uint64_t SeekToEnd() { return Seek(0, end); }
    void SeekToBegin() { Seek(0, begin); }
};

// A file in memory that grows by `growBy` bytes at a time.
class PNSTORE_EXPORT PnMemFile : public PnFile {
public:
    explicit PnMemFile(std::uint32_t growBy = 1024);
    // A file over a copy of the bytes, positioned at their start.
    PnMemFile(const void* bytes, std::size_t n);

    std::uint32_t Read(void* buffer, std::uint32_t n) override;
    void Write(const void* buffer, std::uint32_t n) override;
    std::uint64_t Seek(std::int64_t offset, SeekFrom from) override;
    std::uint64_t GetPosition() const override { return m_nPosition; }
    std::uint64_t GetLength() const override { return m_nLength; }

    // Cuts the file (or lengthens it with zero bytes); the position stays
    // within it.
    void SetLength(std::uint64_t length);
    const unsigned char* Data() const { return m_buffer.data(); }
    // The bytes written, as a string (for tests and seeds).
    std::string Bytes() const;
    // The capacity reserved so far (a multiple of the grow-by).
    std::size_t Capacity() const { return m_buffer.size(); }

private:
    std::vector<unsigned char> m_buffer;
    std::uint64_t m_nLength = 0;
    std::uint64_t m_nPosition = 0;
    std::uint32_t m_nGrowBy;
};

// A file on disk.
class PNSTORE_EXPORT PnStdFile : public PnFile {
public:
    enum OpenMode { modeRead, modeCreate, modeReadWrite };

    PnStdFile() = default;
    PnStdFile(const PnStdFile&) = delete;
    PnStdFile& operator=(const PnStdFile&) = delete;
    ~PnStdFile() override;

    // False (with the reason in Error()) when the file cannot be opened.
    // modeCreate creates or truncates the file for reading and writing.
    bool Open(const std::string& path, OpenMode mode);
    void Close();
    bool IsOpen() const { return m_pFile != nullptr; }
    const std::string& Error() const { return m_error; }

    std::uint32_t Read(void* buffer, std::uint32_t n) override;
    void Write(const void* buffer, std::uint32_t n) override;
    std::uint64_t Seek(std::int64_t offset, SeekFrom from) override;
    std::uint64_t GetPosition() const override;
    std::uint64_t GetLength() const override;
    void Flush() override;

private:
    std::FILE* m_pFile = nullptr;
    std::string m_path;
    std::string m_error;
    OpenMode m_mode = modeRead;
};
