// Program state: the system code's state structs belong to the program that a machine runs.
// Each struct is one per thread, so that machines run on several threads at once, and is
// registered once, next to its definition, by a function that gives the calling thread's:
//
//     constinit thread_local GfxState gfx;
//     namespace { const bool gfx_kept = pc::keep_with_program([]() -> GfxState& { return gfx; }); }
//
// A machine's first run starts the program with every registered struct at its initial
// values; a later run on the same machine finds them as its previous run left them, and a run
// on another machine, even one nested inside or on another thread, neither sees nor disturbs
// them. The system code keeps using the structs as plain globals.
#pragma once
#include <any>
#include <memory>
#include <type_traits>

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

// `Access` gives the calling thread's struct: `State& access()`.
template <typename Access>
class KeptState final : public ProgramState {
  public:
    using State = std::remove_reference_t<std::invoke_result_t<Access>>;
    explicit KeptState(Access access) : access_(access) {}
    void reset() override { access_() = State{}; }
    std::any save() const override { return access_(); }
    void restore(const std::any& copy) override { access_() = std::any_cast<const State&>(copy); }

  private:
    Access access_;
};

template <typename Access>
bool keep_with_program(Access access) {
    return register_program_state(std::make_unique<KeptState<Access>>(access));
}

}  // namespace pc
