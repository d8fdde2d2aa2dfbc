// Guards that undo a step when the scope ends, on every way out: the one kind this library writes
// for state that has no handle owner of its own (a saved DC state, a flag, a nesting count).
#pragma once
#include <utility>

/// Runs Fn once when the scope ends, however it ends; Fn must not throw.
template <class F> class TScopeExit {
public:
    explicit TScopeExit(F Fn) : FFn(std::move(Fn)) {}
    TScopeExit(const TScopeExit&) = delete;
    TScopeExit& operator=(const TScopeExit&) = delete;
    ~TScopeExit() { FFn(); }

private:
    F FFn;
};

/// What TFlagScope runs at the end: clears the flag it points to.
struct TClearFlag {
    bool* Flag;
    void operator()() const { *Flag = false; }
};

/// Sets Flag for the length of a scope and clears it on every way out (a re-entry or busy flag).
class TFlagScope : public TScopeExit<TClearFlag> {
public:
    explicit TFlagScope(bool& Flag) : TScopeExit(TClearFlag{&Flag}) { Flag = true; }
};
