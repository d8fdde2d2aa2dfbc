// The designer's undo and redo. Each state of the form is kept as the text form it would be
// saved as, so that undoing an edit of any kind (a component added, deleted, moved, re-parented,
// a property, a paste) reads the form back as it was, with nothing an edit could forget to
// record. Form texts are small; the number of steps kept is bounded.
#pragma once
#include <cstddef>
#include <deque>
#include <string>
#include <vector>

class TUndoHistory {
public:
    static constexpr std::size_t DefaultDepth = 200;  // steps that can be undone, at least 1
    explicit TUndoHistory(std::size_t Depth = DefaultDepth);

    // A new form: nothing to undo or redo, Current is the state now.
    void Reset(std::string Current);
    // After an edit: Now becomes the current state and the one before it can be undone; whatever
    // could be redone is gone. False, and nothing changes, when Now is the current state.
    bool Record(std::string Now);

    bool CanUndo() const { return !FPast.empty(); }
    bool CanRedo() const { return !FFuture.empty(); }
    std::size_t UndoCount() const { return FPast.size(); }
    // One step back or forward; returns the state now current. Raises EInvalidOperation when there
    // is no such step.
    const std::string& Undo();
    const std::string& Redo();
    const std::string& Current() const { return FCurrent; }

private:
    std::size_t FDepth;
    std::deque<std::string> FPast;      // oldest first
    std::string FCurrent;
    std::vector<std::string> FFuture;   // the next redo last
};
