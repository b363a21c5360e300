// Test support: a machine that records every port access of the program it runs, and
// filters over the record.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "pc/machine.h"

// The machine is in its checking mode: a player test that reads outside the memory it may use
// fails with the fault.
struct LoggedMachine {
    explicit LoggedMachine(pc::MachineConfig config = {}) : machine(checking(config)) {
        machine.on_port_access([this](const pc::PortAccess& access) { log.push_back(access); });
    }

    // Runs `program` to its end (or `limit`); a fault or a program left running fails the test.
    void run(const std::function<void()>& program, pc::Time limit = pc::from_seconds(30)) {
        const pc::RunResult result = machine.run(program, limit);
        ASSERT_TRUE(result.fault.empty()) << result.fault;
        ASSERT_TRUE(result.program_ended);
    }

    // Lets `span` of virtual time pass inside the running program, as a poll loop would.
    void wait(pc::Time span) {
        const pc::Time until = machine.now() + span;
        while (machine.now() < until) {
            pc::spin();
        }
    }

    // The values written to `port`, in order, from the log entry `from` on.
    std::vector<uint8_t> writes_to(uint16_t port, size_t from = 0) const {
        std::vector<uint8_t> values;
        for (size_t i = from; i < log.size(); ++i) {
            if (log[i].is_write && log[i].port == port) {
                values.push_back(log[i].value);
            }
        }
        return values;
    }

    size_t reads_of(uint16_t port) const {
        size_t reads = 0;
        for (const pc::PortAccess& access : log) {
            reads += !access.is_write && access.port == port;
        }
        return reads;
    }

    pc::Machine machine;
    std::vector<pc::PortAccess> log;

  private:
    static pc::MachineConfig checking(pc::MachineConfig config) {
        config.check_memory = true;
        return config;
    }
};
