/// \file
/// The binary form turned into the text form (object Form1: TForm1 ... end), without knowing any
/// class. FormText.h, which holds the other direction, brings it along.
#pragma once
#include "vcl/Streams.h"

/// Reads one binary form (from "TPF0") at In's position and writes its text form to Out.
/// Bad input raises EReadError naming the byte offset.
void ObjectBinaryToText(TStream& In, TStream& Out);
