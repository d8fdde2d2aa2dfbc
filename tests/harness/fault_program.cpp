// A GoogleTest program that ends the way HARNESS_FAULT says, in its second of three tests: "crash"
// (a page fault), "exit" (exit status 0 before the end), "fail" (a failed test), anything else
// passes. The harness test runs it under cmake/RunGTest.cmake, which must fail all but the last.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace {

bool Fault(const char* Kind) {
    const char* f = std::getenv("HARNESS_FAULT");
    return f && std::strcmp(f, Kind) == 0;
}

} // namespace

TEST(Harness, First) { SUCCEED(); }

TEST(Harness, Second) {
    if (Fault("crash")) *static_cast<volatile int*>(nullptr) = 0;
    if (Fault("exit")) std::exit(0);
    EXPECT_FALSE(Fault("fail"));
}

TEST(Harness, Third) { SUCCEED(); }
