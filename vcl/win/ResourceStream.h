/// \file
/// A read-only stream over a resource of a module, and reading a form stored as one.
#pragma once
#include <windows.h>

#include <string>

#include "vcl/Classes.h"
#include "vcl/Streams.h"

/// A read-only stream over one resource of a module, which stays mapped while the module is loaded.
class TResourceStream : public TReadOnlyMemoryStream {
public:
    /// Raises EResNotFound when the module has no such resource.
    TResourceStream(HINSTANCE Instance, const std::string& Name, LPCSTR Type);

private:
    struct TBlock {
        const void* Data;
        std::int64_t Size;
    };
    TResourceStream(TBlock Block) : TReadOnlyMemoryStream(Block.Data, Block.Size) {}
    static TBlock Locate(HINSTANCE Instance, const std::string& Name, LPCSTR Type);
};

/// Reads the binary form stored as the RCDATA resource ResName into Root; Instance null means the
/// first module that holds it, as FindResourceModule searches them.
void ReadComponentRes(const std::string& ResName, TComponent* Root, HINSTANCE Instance = nullptr);
