/*
 * Moves whole form texts between FPast and FFuture through FCurrent: Undo pushes the current text
 * onto FFuture and takes the last one of FPast, Redo does the reverse, and Record clears FFuture.
 */
#include "apps/designer/UndoHistory.h"

#include <utility>

#include "vcl/SysUtils.h"

TUndoHistory::TUndoHistory(std::size_t Depth) : FDepth(Depth < 1 ? 1 : Depth) {}

void TUndoHistory::Reset(std::string Current) {
    FPast.clear();
    FFuture.clear();
    FCurrent = std::move(Current);
}

bool TUndoHistory::Record(std::string Now) {
    if (Now == FCurrent) return false;
    FPast.push_back(std::exchange(FCurrent, std::move(Now)));
    // With a depth of 3, the fourth change in a row drops the oldest state.
    if (FPast.size() > FDepth) FPast.pop_front();
    FFuture.clear();
    return true;
}

const std::string& TUndoHistory::Undo() {
    if (FPast.empty()) throw EInvalidOperation("Nothing to undo");
    FFuture.push_back(std::exchange(FCurrent, std::move(FPast.back())));
    FPast.pop_back();
    return FCurrent;
}

const std::string& TUndoHistory::Redo() {
    if (FFuture.empty()) throw EInvalidOperation("Nothing to redo");
    FPast.push_back(std::exchange(FCurrent, std::move(FFuture.back())));
    FFuture.pop_back();
    return FCurrent;
}
