/*
 * Reads and writes bytes at a 64-bit position, either in a growing vector or through a C stdio
 * stream. In the memory file the vector's size is only capacity: m_nLength marks the end of the
 * content, and Read and Bytes stop there. The disk file holds one stream, from Open until Close or
 * the destructor; its Read, Write and Seek throw PnFileException when none is open, while the
 * position and length queries give 0.
 */
#include "pnstore/PnFile.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

PnFile::~PnFile() = default;

// The step is a divisor in Write and SetLength, so zero is replaced.
PnMemFile::PnMemFile(std::uint32_t growBy) : m_nGrowBy(growBy ? growBy : 1024) {}

// Capacity starts at exactly n; the first growth rounds it up to a multiple of 1024.
PnMemFile::PnMemFile(const void* bytes, std::size_t n)
    : m_buffer(static_cast<const unsigned char*>(bytes),
               static_cast<const unsigned char*>(bytes) + n),
      m_nLength(n), m_nGrowBy(1024) {}

std::uint32_t PnMemFile::Read(void* buffer, std::uint32_t n) {
    // Seek may have left the position past the end; that reads as nothing.
    if (m_nPosition >= m_nLength)
        return 0;
    const std::uint64_t left = m_nLength - m_nPosition;
    const std::uint32_t take = left < n ? static_cast<std::uint32_t>(left) : n;
    std::memcpy(buffer, m_buffer.data() + m_nPosition, take);
    m_nPosition += take;
    return take;
}

void PnMemFile::Write(const void* buffer, std::uint32_t n) {
    if (n == 0)
        return;
    const std::uint64_t end = m_nPosition + n;
    if (end > m_buffer.size()) {
        // Rounds up to whole steps: with a step of 1024, 100 bytes written at 1000 end at 1100 and
        // bring the buffer to 2048, while the length becomes 1100.
        const std::uint64_t steps = (end + m_nGrowBy - 1) / m_nGrowBy;
        m_buffer.resize(steps * m_nGrowBy);
    }
    std::memcpy(m_buffer.data() + m_nPosition, buffer, n);
    m_nPosition = end;
    if (end > m_nLength)
        m_nLength = end;
}

std::uint64_t PnMemFile::Seek(std::int64_t offset, SeekFrom from) {
    const std::int64_t base = from == begin     ? 0
                              : from == current ? static_cast<std::int64_t>(m_nPosition)
                                                : static_cast<std::int64_t>(m_nLength);
    // Tested before the position changes, so a throw leaves it as it was. A position past the end
    // is accepted, and the buffer grows only at a later Write.
    if (offset < -base)
        throw PnFileException("seek before the start of a memory file");
    m_nPosition = static_cast<std::uint64_t>(base + offset);
    return m_nPosition;
}

void PnMemFile::SetLength(std::uint64_t length) {
    if (length > m_buffer.size()) {
        const std::uint64_t steps = (length + m_nGrowBy - 1) / m_nGrowBy;
        m_buffer.resize(steps * m_nGrowBy);
    }
    // The buffer can still hold bytes from before a cut: when 100 is cut to 40 and then lengthened
    // to 60, bytes 40 to 59 are cleared here.
    if (length > m_nLength)
        std::memset(m_buffer.data() + m_nLength, 0, length - m_nLength);
    m_nLength = length;
    if (m_nPosition > m_nLength)
        m_nPosition = m_nLength;
}

std::string PnMemFile::Bytes() const {
    return std::string(reinterpret_cast<const char*>(m_buffer.data()), m_nLength);
}

PnStdFile::~PnStdFile() {
    Close();
}

bool PnStdFile::Open(const std::string& path, OpenMode mode) {
    // An earlier file is closed first, so after a failed Open none is open.
    Close();
    // Only wb+ creates or empties the file; rb+ needs it to exist.
    const char* how = mode == modeRead ? "rb" : mode == modeCreate ? "wb+" : "rb+";
    m_pFile = std::fopen(path.c_str(), how);
    if (!m_pFile) {
        m_error = path + ": " + std::strerror(errno);
        return false;
    }
    // A folder opens for reading and only fails at the first read, which
    // would be told as a damaged file.
    struct stat st {};
    if (::fstat(::fileno(m_pFile), &st) == 0 && S_ISDIR(st.st_mode)) {
        Close();
        m_error = path + ": " + std::strerror(EISDIR);
        return false;
    }
    m_path = path;
    m_mode = mode;
    m_error.clear();
    return true;
}

void PnStdFile::Close() {
    if (m_pFile)
        std::fclose(m_pFile);
    // Makes a second Close do nothing. m_path stays, so later error texts still name the file.
    m_pFile = nullptr;
}

std::uint32_t PnStdFile::Read(void* buffer, std::uint32_t n) {
    if (!m_pFile)
        throw PnFileException("read from a file that is not open");
    const std::size_t got = std::fread(buffer, 1, n, m_pFile);
    // fread gives a short count both at the end and on an error; ferror tells them apart.
    if (got < n && std::ferror(m_pFile))
        throw PnFileException(m_path + ": read error");
    return static_cast<std::uint32_t>(got);
}

void PnStdFile::Write(const void* buffer, std::uint32_t n) {
    // Without an open file even an empty write goes on to throw below.
    if (m_pFile && n == 0)
        return; // an empty string's text may be no pointer at all
    if (!m_pFile || std::fwrite(buffer, 1, n, m_pFile) != n)
        throw PnFileException(m_path + ": write error");
}

std::uint64_t PnStdFile::Seek(std::int64_t offset, SeekFrom from) {
    const int whence = from == begin ? SEEK_SET : from == current ? SEEK_CUR : SEEK_END;
    if (!m_pFile || fseeko(m_pFile, offset, whence) != 0)
        throw PnFileException(m_path + ": seek error");
    return GetPosition();
}

std::uint64_t PnStdFile::GetPosition() const {
    if (!m_pFile)
        return 0;
    const off_t at = ftello(m_pFile);
    return at < 0 ? 0 : static_cast<std::uint64_t>(at);
}

std::uint64_t PnStdFile::GetLength() const {
    if (!m_pFile)
        return 0;
    // Bytes still in the stream's buffer belong to the length too.
    if (m_mode != modeRead)
        std::fflush(m_pFile);
    struct stat st {};
    if (fstat(fileno(m_pFile), &st) != 0)
        return 0;
    return static_cast<std::uint64_t>(st.st_size);
}

void PnStdFile::Flush() {
    // Does nothing without an open file, unlike Write.
    if (m_pFile && std::fflush(m_pFile) != 0)
        throw PnFileException(m_path + ": write error");
}
