// The buffered streams in front of the form converter: every byte arrives once and in order whatever
// the sizes of the writes and of the buffer, which grows as the output does; what was not flushed
// never reaches the target; a read buffer no larger than its source still reads and peeks it all.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "vcl/BufferedStream.h"
#include "vcl/Streams.h"

namespace {

std::vector<std::uint8_t> Pattern(std::size_t N, std::size_t From) {
    std::vector<std::uint8_t> v(N);
    for (std::size_t i = 0; i < N; ++i) v[i] = static_cast<std::uint8_t>((From + i) * 131 + 7);
    return v;
}

TEST(TBufferedWriteStream, EveryByteArrivesInOrderWhateverTheWritesAndTheBufferGrowth) {
    // Writes that fill the first buffer exactly, cross each doubling, pass the largest buffer and
    // go straight through.
    const std::vector<std::size_t> writes = {1, 511, 1, 512, 1023, 3000, 60000, 1, 65536, 200000, 7, 0, 130000};
    for (std::size_t bufferSize : {std::size_t(16), std::size_t(512), std::size_t(4096), std::size_t(65536)}) {
        SCOPED_TRACE(bufferSize);
        TMemoryStream target;
        std::vector<std::uint8_t> expected;
        {
            TBufferedWriteStream out(target, bufferSize);
            for (std::size_t n : writes) {
                const auto bytes = Pattern(n, expected.size());
                out.WriteBuffer(bytes.data(), static_cast<std::int64_t>(n));
                expected.insert(expected.end(), bytes.begin(), bytes.end());
                ASSERT_EQ(out.Position(), static_cast<std::int64_t>(expected.size()));
                // The target holds a whole prefix of what was written, never more than one buffer behind.
                ASSERT_LE(target.Bytes().size(), expected.size());
                ASSERT_LE(expected.size() - target.Bytes().size(), bufferSize);
                ASSERT_TRUE(std::equal(target.Bytes().begin(), target.Bytes().end(), expected.begin()));
            }
            out.Flush();
            EXPECT_EQ(target.Bytes(), expected);
            out.WriteBuffer("dropped", 7);  // not flushed: the target never sees it
        }
        EXPECT_EQ(target.Bytes(), expected);
    }
}

TEST(TBufferedReadStream, ASourceSmallerThanTheBufferIsReadAndPeekedWhole) {
    for (std::size_t size : {std::size_t(0), std::size_t(1), std::size_t(15), std::size_t(16), std::size_t(17),
                             std::size_t(700), std::size_t(70000)}) {
        SCOPED_TRACE(size);
        const auto bytes = Pattern(size, 0);
        TReadOnlyMemoryStream source(bytes.data(), static_cast<std::int64_t>(size));
        source.SetPosition(size > 3 ? 3 : 0);
        const std::size_t from = static_cast<std::size_t>(source.Position());
        TBufferedReadStream in(source);
        std::vector<std::uint8_t> got;
        std::uint8_t b = 0;
        for (std::size_t reads = 1; in.Read(&b, 1) == 1; ++reads) {
            if (reads % 5 == 0) {  // a peek: the byte is read again next
                in.SetPosition(in.Position() - 1);
                continue;
            }
            got.push_back(b);
        }
        EXPECT_EQ(got, std::vector<std::uint8_t>(bytes.begin() + static_cast<std::ptrdiff_t>(from), bytes.end()));
        EXPECT_EQ(in.Position(), static_cast<std::int64_t>(size));
    }
}

} // namespace
