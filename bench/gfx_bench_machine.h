// Runs a graphics benchmark's body on a fresh machine with mode 13h set up.
#pragma once
#include <benchmark/benchmark.h>

#include "gfx/gfx.h"
#include "pc/machine.h"

template <typename Body>
void on_machine(benchmark::State& state, Body body) {
    pc::Machine machine;
    machine.run([&] {
        gfx_init();
        body(state);
    });
}
