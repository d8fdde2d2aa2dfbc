// Runs a call when the scope ends, on every way out: for the one-off undo that has no handle
// owner of its own (a saved DC state, a borrowed DC).
#pragma once
#include <utility>

template <class F> class TScopeExit {
public:
    explicit TScopeExit(F Fn) : FFn(std::move(Fn)) {}
    TScopeExit(const TScopeExit&) = delete;
    TScopeExit& operator=(const TScopeExit&) = delete;
    ~TScopeExit() { FFn(); }

private:
    F FFn;
};
