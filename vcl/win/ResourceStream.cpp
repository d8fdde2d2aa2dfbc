#include "vcl/win/ResourceStream.h"

#include "vcl/Reader.h"
#include "vcl/win/Packages.h"
#include "vcl/win/WinApi.h"

TResourceStream::TResourceStream(HINSTANCE Instance, const std::string& Name, LPCSTR Type)
    : TResourceStream(Locate(Instance, Name, Type)) {}

// Loaded resources stay mapped as long as their module: nothing here is freed.
TResourceStream::TBlock TResourceStream::Locate(HINSTANCE Instance, const std::string& Name, LPCSTR Type) {
    HRSRC info = win::FindResourceA(Instance, Name.c_str(), Type);
    HGLOBAL global = info ? win::LoadResource(Instance, info) : nullptr;
    const void* data = global ? win::LockResource(global) : nullptr;
    if (!data) throw EResNotFound(Format("Resource %s not found", Name));
    return {data, static_cast<std::int64_t>(win::SizeofResource(Instance, info))};
}

void ReadComponentRes(const std::string& ResName, TComponent* Root, HINSTANCE Instance) {
    LPCSTR type = MAKEINTRESOURCEA(10);  // RT_RCDATA
    if (!Instance) Instance = FindResourceModule(ResName, type);
    if (!Instance) Instance = win::GetModuleHandleA(nullptr);  // reports it missing there
    TResourceStream stream(Instance, ResName, type);
    ReadComponentFromStream(stream, Root);
}
