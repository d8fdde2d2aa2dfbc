// How every error that carries a Windows error code is worded, wherever it is raised: what failed and
// on which object, then the system's own text for the code in the user's language, then the code:
//   "Cannot register window class LumivorWnd: Access denied. (error 5)"
// One routine, so a user reads the same shape from the loader, the file writer and the windows, and
// can look the code up whatever language the text is in.
#pragma once
#include <windows.h>

#include <string>

// The system's text for Code with the code beside it: "Access denied. (error 5)". A text with
// inserts ("%1 is not a valid Win32 application.") gets Insert for each of them (a file's name, say);
// a code the system has no text for reads "Windows error 1234". Any thread.
std::string SystemErrorText(DWORD Code, const std::string& Insert = "");

// What, a colon and SystemErrorText(Code, Insert): the message of an exception raised for Code.
std::string SystemErrorMessage(const std::string& What, DWORD Code, const std::string& Insert = "");
