// The contact sheet's zlib stream is written into a buffer of fixed size:
// a stream that does not fit is refused and nothing is written past the
// buffer's end.
#include <gtest/gtest.h>

#include <string.h>
#include <vector>

#include "tools/cardart/deflate.h"

namespace {

struct DeflateCase {
    const char* what;
    std::vector<unsigned char> input;
};

std::vector<unsigned char> Runs()
{
    std::vector<unsigned char> v;
    for (int i = 0; i < 20000; i++)
        v.push_back((unsigned char)(i / 700 % 3));
    return v;
}

std::vector<unsigned char> Noise()
{
    std::vector<unsigned char> v;
    unsigned long x = 12345;
    for (int i = 0; i < 3000; i++) {
        x = x * 1103515245 + 12345;
        v.push_back((unsigned char)(x >> 16));
    }
    return v;
}

const unsigned char kGuard = 0xA5;

// Deflates into a buffer of the given capacity that sits inside a larger
// block filled with guard bytes.
bool DeflateInto(const std::vector<unsigned char>& in, long capacity,
                 std::vector<unsigned char>* block, Bytes* out)
{
    block->assign((size_t)capacity + 64, kGuard);
    *out = Buffer(block->data(), capacity);
    return Deflate(in.data(), (long)in.size(), out);
}

TEST(Deflate, FitsExactlyAndRefusesOneByteLessWithoutWritingPastTheEnd)
{
    const DeflateCase cases[] = {
        { "long runs of three values", Runs() },
        { "noise", Noise() },
        { "one byte", { 7 } },
    };
    for (const DeflateCase& c : cases) {
        std::vector<unsigned char> big;
        Bytes whole;
        ASSERT_TRUE(DeflateInto(c.input, 1 << 20, &big, &whole)) << c.what;
        long need = whole.size;
        ASSERT_GT(need, 6) << c.what;

        std::vector<unsigned char> block;
        Bytes exact;
        EXPECT_TRUE(DeflateInto(c.input, need, &block, &exact)) << c.what;
        EXPECT_FALSE(exact.overflow) << c.what;
        EXPECT_EQ(exact.size, need) << c.what;
        EXPECT_EQ(memcmp(block.data(), big.data(), (size_t)need), 0) << c.what;

        Bytes tight;
        EXPECT_FALSE(DeflateInto(c.input, need - 1, &block, &tight)) << c.what;
        EXPECT_TRUE(tight.overflow) << c.what;
        EXPECT_LE(tight.size, need - 1) << c.what;
        for (size_t i = (size_t)need - 1; i < block.size(); i++)
            ASSERT_EQ(block[i], kGuard) << c.what << ": byte " << i << " past the capacity";
    }
}

}   // namespace
