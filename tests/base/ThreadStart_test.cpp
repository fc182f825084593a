// A thread the program starts begins with clean wide vector registers, even
// when the thread that starts it has left them dirty, as a toolkit may.
#include "base/ThreadStart.h"

#include <gtest/gtest.h>

#if defined(__x86_64__) && defined(__GNUC__)
#include <cpuid.h>
#include <immintrin.h>
#endif

namespace {

#if defined(__x86_64__) && defined(__GNUC__)

// Whether the processor tells which register states are in use (XGETBV
// with ECX = 1), and has AVX enabled by the system.
bool ProcessorTellsStatesInUse() {
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (!__get_cpuid(1, &a, &b, &c, &d)) return false;
    const bool osxsave = c & (1u << 27), avx = c & (1u << 28);
    if (!osxsave || !avx) return false;
    if (!__get_cpuid_count(0xD, 1, &a, &b, &c, &d)) return false;
    return a & (1u << 2);
}

// True while the upper halves of the YMM registers are not all zero.
__attribute__((target("xsave"))) bool UpperHalvesInUse() { return _xgetbv(1) & (1u << 2); }

// Sets every bit of YMM0 and leaves it so, as code without VZEROUPPER does
// (inline, so the compiler adds no VZEROUPPER of its own).
void DirtyUpperHalves() { __asm__ volatile("vpcmpeqd %%ymm0, %%ymm0, %%ymm0" ::: "xmm0"); }

TEST(ThreadStart, AStartedThreadBeginsWithCleanVectorRegisters) {
    if (!ProcessorTellsStatesInUse()) GTEST_SKIP() << "the processor does not tell";
    std::vector<std::thread> threads;
    bool dirtyInThread = true;
    DirtyUpperHalves();
    ASSERT_TRUE(UpperHalvesInUse()) << "the registers could not be made dirty";
    ASSERT_TRUE(
        StartThread(threads, [&] { dirtyInThread = UpperHalvesInUse(); }).Is(Success::Done));
    threads.front().join();
    EXPECT_FALSE(dirtyInThread);
    ClearUpperVectorState();
    EXPECT_FALSE(UpperHalvesInUse());
}

#endif

TEST(ThreadStart, AStartedThreadDoesItsWork) {
    std::vector<std::thread> threads;
    int done = 0;
    ASSERT_TRUE(StartThread(threads, [&done] { done = 42; }).Is(Success::Done));
    threads.front().join();
    EXPECT_EQ(done, 42);
}

}  // namespace
