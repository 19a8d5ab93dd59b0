/*
 * Drives the compressor and the decompressor through callbacks that work on strings in memory.
 * Explode and Implode each build a fresh Io, hand its address to the library as the opaque
 * parameter and return what Write gathered. The tests decode a known stream, send data through
 * both directions and feed in damaged streams and bad arguments.
 */
#include "dvplatform/DvImplode.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

struct Io {
    std::string in;
    size_t pos = 0;
    std::string out;
};

// Hands out at most *size bytes and moves pos on; once pos reaches the end it returns 0, which
// tells the library that the input is over.
unsigned Read(char* buf, unsigned* size, void* param) {
    auto* io = static_cast<Io*>(param);
    size_t n = std::min<size_t>(*size, io->in.size() - io->pos);
    io->in.copy(buf, n, io->pos);
    io->pos += n;
    return static_cast<unsigned>(n);
}

void Write(char* buf, unsigned* size, void* param) {
    static_cast<Io*>(param)->out.append(buf, *size);
}

// Sets out even on failure, to whatever was written before the error, so callers must look at the
// result first.
unsigned Explode(const std::string& packed, std::string& out) {
    Io io;
    io.in = packed;
    std::vector<char> work(dvp::EXP_BUFFER_SIZE);
    unsigned r = dvp::explode(Read, Write, work.data(), &io);
    out = io.out;
    return r;
}

std::string Implode(const std::string& data, unsigned dict) {
    Io io;
    io.in = data;
    std::vector<char> work(dvp::CMP_BUFFER_SIZE);
    unsigned type = dvp::CMP_BINARY;
    // EXPECT rather than ASSERT, since ASSERT returns without a value and cannot stand in a
    // function that returns a string.
    EXPECT_EQ(dvp::implode(Read, Write, work.data(), &io, &type, &dict), dvp::CMP_NO_ERROR);
    return io.out;
}

TEST(Implode, ExplodesTheFormatsKnownExample) {
    // The example stream that descriptions of the format give.
    const std::string packed("\x00\x04\x82\x24\x25\x8f\x80\x7f", 8);
    std::string out;
    ASSERT_EQ(Explode(packed, out), dvp::CMP_NO_ERROR);
    EXPECT_EQ(out, "AIAIAIAIAIAIA");
}

TEST(Implode, RoundTripsForEveryDictionarySize) {
    std::mt19937 rng(7);
    std::string data;
    for (int i = 0; i < 200000; ++i) {
        // Text with repeats near and far, and noise.
        if (i % 5000 < 100)
            data += static_cast<char>(rng() & 0xFF);
        else
            data += "line of a drawing file 0123456789\n"[(i * 7 + i / 3000) % 34];
    }
    for (unsigned dict : {1024u, 2048u, 4096u}) {
        SCOPED_TRACE(dict);
        std::string packed = Implode(data, dict);
        EXPECT_LT(packed.size(), data.size() / 4);
        // The second byte holds the dictionary size as a shift of 64: 64 << 4 is 1024, 64 << 5 is
        // 2048 and 64 << 6 is 4096.
        EXPECT_EQ(static_cast<unsigned char>(packed[1]), dict == 1024 ? 4 : dict == 2048 ? 5 : 6);
        std::string out;
        ASSERT_EQ(Explode(packed, out), dvp::CMP_NO_ERROR);
        EXPECT_EQ(out, data);
    }
    // The edges: no data, a single literal, and a run longer than the 518 bytes that one match can
    // cover.
    for (const std::string& small : {std::string(), std::string("a"), std::string(600, 'z')}) {
        std::string out;
        ASSERT_EQ(Explode(Implode(small, 4096), out), dvp::CMP_NO_ERROR);
        EXPECT_EQ(out, small);
    }
}

TEST(Implode, DamagedStreamsAreRefused) {
    std::string packed = Implode(std::string(5000, 'q') + "tail", 4096);
    std::string out;
    EXPECT_EQ(Explode(packed.substr(0, packed.size() - 2), out), dvp::CMP_BAD_DATA);
    EXPECT_EQ(Explode(std::string("\x00", 1), out), dvp::CMP_BAD_DATA);
    EXPECT_EQ(Explode(std::string("\x00\x09\xff", 3), out), dvp::CMP_INVALID_DICTSIZE);
    EXPECT_EQ(Explode(std::string("\x01\x06\xff", 3), out), dvp::CMP_INVALID_MODE);
    // A first match reaching before the start of the data.
    EXPECT_EQ(Explode(std::string("\x00\x04\x01\x00\x00", 5), out), dvp::CMP_BAD_DATA);

    Io io;
    io.in = "abc";
    unsigned type = dvp::CMP_ASCII, dict = 4096;
    // The work buffer is null here and below, so implode must check the type and the dictionary
    // size before it touches the buffer.
    EXPECT_EQ(dvp::implode(Read, Write, nullptr, &io, &type, &dict), dvp::CMP_INVALID_MODE);
    type = dvp::CMP_BINARY;
    dict = 1000;
    EXPECT_EQ(dvp::implode(Read, Write, nullptr, &io, &type, &dict), dvp::CMP_INVALID_DICTSIZE);
}

} // namespace
