// The text form of form files (object Form1: TForm1 ... end), converted to and from the binary
// form without knowing any class: a developer reads and edits the text, the program reads binary.
#pragma once
#include "vcl/Streams.h"

// Reads one binary form (from "TPF0") at In's position and writes its text form to Out.
// Bad input raises EReadError naming the byte offset.
void ObjectBinaryToText(TStream& In, TStream& Out);
// Reads one text form from In's position to its end and writes the binary form to Out.
// Bad input raises EParserError naming the line.
void ObjectTextToBinary(TStream& In, TStream& Out);

enum class TFormFormat { ffUnknown, ffBinary, ffText };
// Looks at the first bytes from Stream's position, which it leaves where it was.
TFormFormat TestFormFormat(TStream& Stream);

// Reads a form file from In's position to its end, text or binary, and writes the binary form to
// Out; raises EReadError for bytes that are neither.
void FormFileToBinary(TStream& In, TStream& Out);
