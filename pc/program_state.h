// Program state: the system code's process-wide state structs belong to the program that a
// machine runs. Each struct is registered once, next to its definition:
//
//     GfxState gfx;
//     namespace { const bool gfx_kept = pc::keep_with_program(gfx); }
//
// A machine's first run starts the program with every registered struct at its initial
// values; a later run on the same machine finds them as its previous run left them, and a run
// on another machine, even one nested inside, neither sees nor disturbs them. The system code
// keeps using the structs as plain globals.
#pragma once
#include <any>
#include <memory>

namespace pc {

class ProgramState {
  public:
    virtual ~ProgramState() = default;
    virtual void reset() = 0;                        // to the program-start values
    virtual std::any save() const = 0;               // a copy of the values
    virtual void restore(const std::any& copy) = 0;  // back to a saved copy
};

// Registers a struct's keeper for the whole process. Returns true, for a constant to hold.
bool register_program_state(std::unique_ptr<ProgramState> state);

template <typename State>
class KeptState final : public ProgramState {
  public:
    explicit KeptState(State& state) : state_(state) {}
    void reset() override { state_ = State{}; }
    std::any save() const override { return state_; }
    void restore(const std::any& copy) override { state_ = std::any_cast<const State&>(copy); }

  private:
    State& state_;
};

template <typename State>
bool keep_with_program(State& state) {
    return register_program_state(std::make_unique<KeptState<State>>(state));
}

}  // namespace pc
