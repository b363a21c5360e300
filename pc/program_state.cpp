/*
 * Keeps one process-wide list of registered states and swaps their values around a machine's run:
 * enter() loads them and leave() saves them. Slot i of saved_ belongs to entry i of the list.
 */
#include "pc/program_state.h"

#include <vector>

#include "pc/machine_impl.h"

namespace pc {

namespace {

// Filled while the process starts, before any machine runs.
std::vector<std::unique_ptr<ProgramState>>& registered() {
    // Built on first use, so static initialisers in other files can register in whatever order
    // they run.
    static std::vector<std::unique_ptr<ProgramState>> states;
    return states;
}

}  // namespace

bool register_program_state(std::unique_ptr<ProgramState> state) {
    registered().push_back(std::move(state));
    return true;
}

void ProgramStateStore::enter() {
    const auto& states = registered();
    for (std::size_t i = 0; i < states.size(); ++i) {
        // Nothing is saved before the first leave(), so a first run resets every struct.
        if (i < saved_.size()) {
            states[i]->restore(saved_[i]);
        } else {
            states[i]->reset();
        }
    }
}

void ProgramStateStore::leave() {
    const auto& states = registered();
    saved_.resize(states.size());
    for (std::size_t i = 0; i < states.size(); ++i) {
        saved_[i] = states[i]->save();
    }
}

}  // namespace pc
