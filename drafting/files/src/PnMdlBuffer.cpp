#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "pnfiling/PnMdlFile.h"

namespace {

// Numbers are big-endian in the file whatever the machine.
template <class T> void ToFile(T v, std::uint8_t* out) {
    std::uint8_t raw[sizeof(T)];
    std::memcpy(raw, &v, sizeof(T));
    if constexpr (std::endian::native == std::endian::little)
        std::reverse(raw, raw + sizeof(T));
    std::memcpy(out, raw, sizeof(T));
}

template <class T> T FromFile(const std::uint8_t* in) {
    std::uint8_t raw[sizeof(T)];
    std::memcpy(raw, in, sizeof(T));
    if constexpr (std::endian::native == std::endian::little)
        std::reverse(raw, raw + sizeof(T));
    T v;
    std::memcpy(&v, raw, sizeof(T));
    return v;
}

template <class T> bool Number(PsMdlReader& in, T& v) {
    std::uint8_t raw[sizeof(T)];
    if (!in.Bytes(raw, sizeof(T)))
        return false;
    v = FromFile<T>(raw);
    return true;
}

} // namespace

void PsMdlBuffer::Fresh() {
    m_block = std::make_unique<std::uint8_t[]>(kFreshSize);
    m_base = m_block.get();
    m_capacity = kFreshSize;
    Reset();
}

void PsMdlBuffer::Reset() {
    if (!m_base)
        Fresh();
    m_cursor = m_base;
    m_used = 0;
    m_loaded = 0;
}

void PsMdlBuffer::Reserve(std::uint32_t n, std::uint32_t extra) {
    if (!m_base)
        Fresh();
    if (static_cast<std::uint64_t>(m_used) + n <= m_capacity)
        return;
    const std::uint32_t capacity = m_used + extra;
    auto block = std::make_unique<std::uint8_t[]>(capacity);
    std::memcpy(block.get(), m_base, m_used);
    m_block = std::move(block);
    m_base = m_block.get();
    m_cursor = m_base + m_used;
    m_capacity = capacity;
}

template <class T> void PsMdlBuffer::PutNumber(T v, std::uint32_t extra) {
    Reserve(sizeof(T), extra);
    ToFile(v, m_cursor);
    m_cursor += sizeof(T);
    m_used += sizeof(T);
}

// A block that grows makes room for five more values of the kind.
void PsMdlBuffer::PutShort(std::int16_t v) {
    PutNumber(v, 10);
}
void PsMdlBuffer::PutLong(std::int32_t v) {
    PutNumber(v, 20);
}
void PsMdlBuffer::PutULong(std::uint32_t v) {
    PutNumber(v, 20);
}
void PsMdlBuffer::PutDouble(double v) {
    PutNumber(v, 40);
}

void PsMdlBuffer::PutBytes(const void* data, std::uint32_t n) {
    if (n == 0)
        return;
    Reserve(n, n);
    std::memcpy(m_cursor, data, n);
    m_cursor += n;
    m_used += n;
}

void PsMdlBuffer::PutZeros(std::uint32_t n) {
    if (n == 0)
        return;
    Reserve(n, n);
    std::memset(m_cursor, 0, n);
    m_cursor += n;
    m_used += n;
}

void PsMdlBuffer::Patch(std::uint32_t offset, const void* data, std::uint32_t n) {
    if (static_cast<std::uint64_t>(offset) + n <= m_used)
        std::memcpy(m_base + offset, data, n);
}

void PsMdlBuffer::Load(const std::uint8_t* data, std::uint32_t n) {
    if (!m_base || m_capacity < n) {
        m_block = std::make_unique<std::uint8_t[]>(std::max<std::uint32_t>(n, 1));
        m_base = m_block.get();
        m_capacity = std::max<std::uint32_t>(n, 1);
    }
    if (n)
        std::memcpy(m_base, data, n);
    m_cursor = m_base;
    m_used = 0;
    m_loaded = n;
}

bool PsMdlBuffer::Take(void* out, std::uint32_t n) {
    if (!m_base || Left() < n)
        return false;
    if (n)
        std::memcpy(out, m_cursor, n);
    m_cursor += n;
    return true;
}

bool PsMdlReader::Fail(const std::string& reason) {
    if (!m_failed) {
        m_failed = true;
        m_reason = reason;
    }
    return false;
}

bool PsMdlReader::Seek(std::uint64_t pos, const char* what) {
    if (m_failed)
        return false;
    if (pos > Size())
        return Fail(std::string("the file ends before ") + what);
    m_pos = static_cast<std::uint32_t>(pos);
    return true;
}

bool PsMdlReader::Fetch(std::int64_t n, const char* what) {
    if (m_failed)
        return false;
    if (n < 0 || n > Remaining())
        return Fail(std::string("the file ends inside ") + what);
    m_buffer.Load(m_file.data() + m_pos, static_cast<std::uint32_t>(n));
    m_pos += static_cast<std::uint32_t>(n);
    return true;
}

bool PsMdlReader::Bytes(void* out, std::uint32_t n) {
    if (m_failed)
        return false;
    if (!m_buffer.Take(out, n))
        return Fail("a record is shorter than its fields");
    return true;
}

bool PsMdlReader::Short(std::int16_t& v) {
    return Number(*this, v);
}
bool PsMdlReader::Long(std::int32_t& v) {
    return Number(*this, v);
}
bool PsMdlReader::ULong(std::uint32_t& v) {
    return Number(*this, v);
}
bool PsMdlReader::Double(double& v) {
    if (!Number(*this, v))
        return false;
    if (!std::isfinite(v)) {
        v = 0.0;
        ++m_notFinite;
    }
    return true;
}

bool PsMdlReader::Text(std::int16_t length, std::string& out) {
    out.clear();
    if (length <= 0)
        return !m_failed;
    out.resize(static_cast<std::size_t>(length));
    if (!Bytes(out.data(), static_cast<std::uint32_t>(length))) {
        out.clear();
        return false;
    }
    return true;
}

bool PsMdlReader::Count(std::int32_t count, std::uint32_t minSize, const char* what,
                        std::uint32_t limit) {
    if (m_failed)
        return false;
    const std::uint64_t room = std::min(Remaining(), limit);
    if (count < 0 || static_cast<std::uint64_t>(count) * minSize > room)
        return Fail(std::string("the count of ") + what + " (" + std::to_string(count) +
                    ") does not fit the file");
    return true;
}

std::uint32_t PsMdlWriter::Write(const PsMdlBuffer& buffer) {
    Write(buffer.Base(), buffer.Used());
    return buffer.Used();
}

void PsMdlWriter::Write(const void* data, std::uint32_t n) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    m_bytes.insert(m_bytes.end(), p, p + n);
}

void PsMdlWriter::Patch(std::uint32_t offset, const void* data, std::uint32_t n) {
    if (static_cast<std::uint64_t>(offset) + n <= m_bytes.size())
        std::memcpy(m_bytes.data() + offset, data, n);
}
