#include "dvplatform/DvImplode.h"

#include <array>
#include <cstddef>
#include <vector>

namespace dvp {

namespace {

// Code lengths in the format's compact form: each byte holds a length in its
// low nibble and a repeat count minus one in its high nibble.
constexpr unsigned char kLengthCodeLens[] = {2, 35, 36, 53, 38, 23};
constexpr unsigned char kDistCodeLens[] = {2, 20, 53, 230, 247, 151, 248};
constexpr unsigned kLengthBase[16] = {3, 2, 4, 5, 6, 7, 8, 9, 10, 12, 16, 24, 40, 72, 136, 264};
constexpr unsigned kLengthExtra[16] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8};
constexpr unsigned kEndLength = 519;
constexpr int kMaxBits = 13;

// A canonical code: codes of one length are consecutive, in symbol order,
// and stored in the stream most significant bit first and inverted.
struct Code {
    std::vector<int> length;           // by symbol
    std::vector<unsigned> code;        // by symbol
    std::array<int, kMaxBits + 1> count{};
    std::vector<int> symbols;          // sorted by length, then symbol
};

Code Build(const unsigned char* rep, int n) {
    Code c;
    for (int i = 0; i < n; ++i) {
        int len = rep[i] & 15;
        int times = (rep[i] >> 4) + 1;
        while (times--)
            c.length.push_back(len);
    }
    for (int len : c.length)
        c.count[len]++;
    c.code.assign(c.length.size(), 0);
    unsigned first = 0;
    for (int len = 1; len <= kMaxBits; ++len) {
        unsigned next = first;
        for (std::size_t s = 0; s < c.length.size(); ++s) {
            if (c.length[s] == len) {
                c.code[s] = next++;
                c.symbols.push_back(static_cast<int>(s));
            }
        }
        first = (first + c.count[len]) << 1;
    }
    return c;
}

const Code& LengthCode() {
    static const Code c = Build(kLengthCodeLens, sizeof kLengthCodeLens);
    return c;
}

const Code& DistCode() {
    static const Code c = Build(kDistCodeLens, sizeof kDistCodeLens);
    return c;
}

class BitWriter {
public:
    BitWriter(DclWriteFunc write, void* param) : write_(write), param_(param) {}

    void Bits(unsigned value, int n) {
        for (int i = 0; i < n; ++i) {
            acc_ |= ((value >> i) & 1u) << fill_;
            if (++fill_ == 8)
                Byte();
        }
    }
    void Symbol(const Code& c, int s) {
        for (int i = c.length[s] - 1; i >= 0; --i)
            Bits(((c.code[s] >> i) & 1u) ^ 1u, 1);
    }
    void Finish() {
        if (fill_)
            Byte();
        Flush();
    }
    void RawByte(unsigned char b) { buf_.push_back(static_cast<char>(b)); }

private:
    void Byte() {
        buf_.push_back(static_cast<char>(acc_));
        acc_ = 0;
        fill_ = 0;
        if (buf_.size() >= 4096)
            Flush();
    }
    void Flush() {
        if (buf_.empty())
            return;
        unsigned size = static_cast<unsigned>(buf_.size());
        write_(buf_.data(), &size, param_);
        buf_.clear();
    }

    DclWriteFunc write_;
    void* param_;
    std::vector<char> buf_;
    unsigned acc_ = 0;
    int fill_ = 0;
};

int LengthSymbol(unsigned len) {
    for (int s = 15; s >= 0; --s)
        if (kLengthBase[s] <= len && len - kLengthBase[s] < (1u << kLengthExtra[s]))
            return s;
    return 0;
}

std::vector<unsigned char> ReadAll(DclReadFunc read, void* param) {
    std::vector<unsigned char> data;
    char chunk[4096];
    for (;;) {
        unsigned size = sizeof chunk;
        unsigned got = read(chunk, &size, param);
        if (got == 0 || got > sizeof chunk)
            break;
        data.insert(data.end(), chunk, chunk + got);
    }
    return data;
}

} // namespace

unsigned implode(DclReadFunc read_buf, DclWriteFunc write_buf, char* /*work_buf*/, void* param,
                 unsigned* type, unsigned* dsize) {
    if (!read_buf || !write_buf || !type || !dsize)
        return CMP_ABORT;
    if (*type != CMP_BINARY)
        return CMP_INVALID_MODE;
    int dictBits = *dsize == 1024 ? 4 : *dsize == 2048 ? 5 : *dsize == 4096 ? 6 : 0;
    if (!dictBits)
        return CMP_INVALID_DICTSIZE;
    const unsigned window = *dsize;
    const unsigned maxLen = kEndLength - 1;

    std::vector<unsigned char> in = ReadAll(read_buf, param);
    BitWriter out(write_buf, param);
    out.RawByte(0);
    out.RawByte(static_cast<unsigned char>(dictBits));

    // Hash chains over two-byte prefixes.
    std::vector<int> head(65536, -1);
    std::vector<int> prev(in.size(), -1);
    auto insert = [&](std::size_t i) {
        if (i + 1 >= in.size())
            return;
        unsigned h = in[i] | (in[i + 1] << 8);
        prev[i] = head[h];
        head[h] = static_cast<int>(i);
    };

    std::size_t i = 0;
    while (i < in.size()) {
        unsigned bestLen = 0, bestDist = 0;
        if (i + 1 < in.size()) {
            unsigned h = in[i] | (in[i + 1] << 8);
            int chain = 256;
            for (int j = head[h]; j >= 0 && chain-- > 0; j = prev[j]) {
                unsigned dist = static_cast<unsigned>(i - j);
                if (dist > window)
                    break;
                unsigned len = 0;
                std::size_t limit = in.size() - i < maxLen ? in.size() - i : maxLen;
                while (len < limit && in[j + len] == in[i + len])
                    ++len;
                if (len == 2 && dist > 256)
                    continue; // two-byte matches reach back only 256 bytes
                if (len > bestLen) {
                    bestLen = len;
                    bestDist = dist;
                    if (len == limit)
                        break;
                }
            }
        }
        if (bestLen >= 2) {
            int s = LengthSymbol(bestLen);
            out.Bits(1, 1);
            out.Symbol(LengthCode(), s);
            out.Bits(bestLen - kLengthBase[s], static_cast<int>(kLengthExtra[s]));
            int low = bestLen == 2 ? 2 : dictBits;
            unsigned d = bestDist - 1;
            out.Symbol(DistCode(), static_cast<int>(d >> low));
            out.Bits(d & ((1u << low) - 1), low);
            for (unsigned k = 0; k < bestLen; ++k)
                insert(i + k);
            i += bestLen;
        } else {
            out.Bits(0, 1);
            out.Bits(in[i], 8);
            insert(i);
            ++i;
        }
    }
    out.Bits(1, 1);
    out.Symbol(LengthCode(), 15);
    out.Bits(kEndLength - kLengthBase[15], 8);
    out.Finish();
    return CMP_NO_ERROR;
}

namespace {

class BitReader {
public:
    explicit BitReader(const std::vector<unsigned char>& data) : data_(data) {}
    bool Bits(int n, unsigned& value) {
        value = 0;
        for (int i = 0; i < n; ++i) {
            if (pos_ >= data_.size() * 8)
                return false;
            unsigned bit = (data_[pos_ >> 3] >> (pos_ & 7)) & 1u;
            value |= bit << i;
            ++pos_;
        }
        return true;
    }
    bool Symbol(const Code& c, int& symbol) {
        unsigned code = 0, first = 0;
        int index = 0;
        for (int len = 1; len <= kMaxBits; ++len) {
            unsigned bit;
            if (!Bits(1, bit))
                return false;
            code |= bit ^ 1u;
            unsigned count = static_cast<unsigned>(c.count[len]);
            if (code < first + count) {
                symbol = c.symbols[index + (code - first)];
                return true;
            }
            index += static_cast<int>(count);
            first = (first + count) << 1;
            code <<= 1;
        }
        return false;
    }

private:
    const std::vector<unsigned char>& data_;
    std::size_t pos_ = 16; // past the two header bytes
};

} // namespace

unsigned explode(DclReadFunc read_buf, DclWriteFunc write_buf, char* /*work_buf*/, void* param) {
    if (!read_buf || !write_buf)
        return CMP_ABORT;
    std::vector<unsigned char> in = ReadAll(read_buf, param);
    if (in.size() < 2)
        return CMP_BAD_DATA;
    if (in[0] != CMP_BINARY)
        return in[0] == CMP_ASCII ? CMP_INVALID_MODE : CMP_BAD_DATA;
    int dictBits = in[1];
    if (dictBits < 4 || dictBits > 6)
        return CMP_INVALID_DICTSIZE;

    BitReader bits(in);
    std::vector<char> out;
    std::size_t produced = 0;
    auto flush = [&](std::size_t keep) {
        if (out.size() <= keep)
            return;
        unsigned size = static_cast<unsigned>(out.size() - keep);
        write_buf(out.data(), &size, param);
        out.erase(out.begin(), out.end() - static_cast<std::ptrdiff_t>(keep));
    };
    for (;;) {
        unsigned flag;
        if (!bits.Bits(1, flag))
            return CMP_BAD_DATA;
        if (!flag) {
            unsigned lit;
            if (!bits.Bits(8, lit))
                return CMP_BAD_DATA;
            out.push_back(static_cast<char>(lit));
            ++produced;
        } else {
            int s;
            unsigned extra;
            if (!bits.Symbol(LengthCode(), s) || !bits.Bits(static_cast<int>(kLengthExtra[s]), extra))
                return CMP_BAD_DATA;
            unsigned len = kLengthBase[s] + extra;
            if (len == kEndLength)
                break;
            int low = len == 2 ? 2 : dictBits;
            int ds;
            unsigned dl;
            if (!bits.Symbol(DistCode(), ds) || !bits.Bits(low, dl))
                return CMP_BAD_DATA;
            std::size_t dist = (static_cast<std::size_t>(ds) << low) + dl + 1;
            if (dist > produced)
                return CMP_BAD_DATA;
            for (unsigned k = 0; k < len; ++k)
                out.push_back(out[out.size() - dist]);
            produced += len;
        }
        if (out.size() >= 65536 + 4096)
            flush(4096);
    }
    flush(0);
    return CMP_NO_ERROR;
}

} // namespace dvp
