#include "vcl/win/GuiState.h"

namespace {
TGuiState State;
} // namespace

TGuiState& GuiState() { return State; }
