// Program state kept with a machine's program: fresh at its first run, carried over to its later
// runs, and apart from the program of any other machine, nested runs included.
#include <gtest/gtest.h>

#include <cstdint>
#include <thread>
#include <vector>

#include "pc/machine.h"
#include "pc/program.h"
#include "pc/program_state.h"

namespace {

struct CounterState {
    int count = 7;
};

constinit thread_local CounterState counter;
const bool counter_kept = pc::keep_with_program([]() -> CounterState& { return counter; });

TEST(ProgramState, FirstRunStartsFreshAndLaterRunsContinue) {
    ASSERT_TRUE(counter_kept);
    counter.count = 100;  // left by some earlier program
    pc::Machine machine;
    int first = 0;
    int second = 0;
    machine.run([&] { first = counter.count++; });
    machine.run([&] { second = counter.count; });
    EXPECT_EQ(first, 7);
    EXPECT_EQ(second, 8);
}

TEST(ProgramState, EachMachineKeepsItsOwn) {
    pc::Machine a;
    pc::Machine b;
    a.run([] { counter.count = 1; });
    b.run([] { counter.count = 2; });
    int seen_by_a = 0;
    int seen_by_b = 0;
    a.run([&] { seen_by_a = counter.count; });
    b.run([&] { seen_by_b = counter.count; });
    EXPECT_EQ(seen_by_a, 1);
    EXPECT_EQ(seen_by_b, 2);
}

// A run nested in another machine's program gives the outer machine back, its memory and its
// program state, when it ends.
TEST(ProgramState, NestedRunRestoresTheOuterMachine) {
    pc::Machine outer;
    pc::Machine inner;
    const pc::FarPtr cell{0, 0x5000};
    int inner_saw = 0;
    int outer_after = 0;
    uint8_t outer_byte = 0;
    outer.run([&] {
        counter.count = 11;
        pc::poke8(cell, 0xAB);
        inner.run([&] {
            inner_saw = counter.count;
            counter.count = 22;
            pc::poke8(cell, 0xCD);
        });
        outer_after = counter.count;
        outer_byte = pc::peek8(cell);
    });
    EXPECT_EQ(inner_saw, 7);
    EXPECT_EQ(outer_after, 11);
    EXPECT_EQ(outer_byte, 0xAB);
    EXPECT_EQ(outer.memory()[cell.linear()], 0xAB);
    EXPECT_EQ(inner.memory()[cell.linear()], 0xCD);
}

// After a nested run ends, the outer program goes on with its own machine bound.
TEST(ProgramState, NestedRunLeavesTheOuterProgramRunning) {
    pc::Machine outer;
    pc::Machine inner;
    bool outer_went_on = false;
    const pc::RunResult result = outer.run([&] {
        inner.run([] { pc::outb(0x80, 0); });
        pc::outb(0x80, 0);
        outer_went_on = true;
    });
    EXPECT_TRUE(result.program_ended);
    EXPECT_TRUE(result.fault.empty());
    EXPECT_TRUE(outer_went_on);
}

// Machines on several threads at once each run with their own program state, from its initial
// values, however the threads interleave.
TEST(ProgramState, MachinesOnSeveralThreadsKeepTheirOwn) {
    constexpr int kThreads = 8;
    constexpr int kRuns = 200;
    std::vector<int> last(kThreads);
    std::vector<std::thread> threads;
    threads.reserve(kThreads);
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, &last] {
            pc::Machine machine;
            machine.run([t] { counter.count = 1000 * t; });
            for (int i = 0; i < kRuns; ++i) {
                machine.run([] { ++counter.count; });
                std::this_thread::yield();
            }
            machine.run([t, &last] { last[size_t(t)] = counter.count; });
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    for (int t = 0; t < kThreads; ++t) {
        EXPECT_EQ(last[size_t(t)], 1000 * t + kRuns) << "thread " << t;
    }
}

}  // namespace
