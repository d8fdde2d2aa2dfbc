/// \file
/// The text form of form files (object Form1: TForm1 ... end), converted to and from the binary
/// form without knowing any class: a developer reads and edits the text, the program reads binary.
#pragma once
#include "vcl/FormTextOutput.h"  // IWYU pragma: export
#include "vcl/Reader.h"
#include "vcl/Streams.h"

// Both directions read and write through buffers of their own, never the whole form at once.

/// Reads one text form from In's position to its end and writes the binary form to Out.
/// Bad input raises EParserError naming the line. With Lines, it also tells where each object went
/// (Out must then be able to tell its position).
void ObjectTextToBinary(TStream& In, TStream& Out, TFormLines* Lines = nullptr);

/// What a form file holds: neither form, the binary one, the text one.
enum class TFormFormat { ffUnknown, ffBinary, ffText };
/// Looks at the first bytes from Stream's position, which it leaves where it was.
TFormFormat TestFormFormat(TStream& Stream);

/// Reads a form file from In's position to its end, text or binary, and writes the binary form to
/// Out; raises EReadError for bytes that are neither. For a text form, Lines learns where each
/// object went, for ReadComponentFromStream's messages.
void FormFileToBinary(TStream& In, TStream& Out, TFormLines* Lines = nullptr);
