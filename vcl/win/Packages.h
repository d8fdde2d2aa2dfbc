/// \file
/// Modules and packages: the list of modules whose resources the class library searches, a package's
/// unit table and its initialization, the package information resource, and the package loader.
///
/// A package is a DLL that exports "Initialize" and "Finalize" (no arguments, cdecl) and
/// "@GetPackageInfoTable" (returns its TPackageInfoTable), and holds the RCDATA resource
/// "PACKAGEINFO" (its text is described in vcl/PackageInfo.h).
///
/// LoadPackage maps it, checks that information and runs "Initialize", whose PackageLoad runs the
/// units' initialization; UnloadPackage runs "Finalize" (PackageUnload), tells every unload
/// subscriber (the registries withdraw what of the package they still hold), unmaps it and waits for
/// its threads to end. A package may require other packages
/// ("requires NAME VERSION" in its information): they are loaded before it and unloaded after it.
#pragma once
#include <windows.h>

#include <cstddef>
#include <string>
#include <vector>

#include "vcl/PackageInfo.h"
#include "vcl/SysUtils.h"
#include "vcl/win/Handles.h"
#include "vcl/win/WinApi.h"

// ---- modules

/// A module as the class library knows it. The module owns the record and registers it from its
/// entry point; ResInstance is where its resources are read from: its language resource module when
/// it has one, otherwise the module itself.
struct TLibModule {
    HINSTANCE Instance = nullptr;  ///< the module's handle
    HINSTANCE ResInstance = nullptr;  ///< where its resources are read from
};
void RegisterModule(TLibModule* Module);  ///< makes the module's classes, forms and resources known; the module keeps the record
void UnregisterModule(TLibModule* Module);  ///< undoes RegisterModule (at the module's unload)
std::vector<TLibModule> RegisteredModules();  ///< latest first
/// What a package's library entry point does with its record: Module is registered, its resources
/// read from the module itself, while the module is mapped. Never throws: the entry point never
/// refuses the load, and without the record only resource lookups miss the module.
void TrackModule(TLibModule& Module, HINSTANCE Instance, DWORD Reason) noexcept;

/// The language resource library kept beside ModuleFileName for the user's locale: "X.dll" looks for
/// "X.ENU" (the locale's three-letter language abbreviation), then "X.EN". Mapped as data only; the
/// caller owns it (win::unique_hmodule). Null when there is none: that is no error.
HINSTANCE LoadResourceModule(const std::string& ModuleFileName);

/// The module that holds resource Name of Type: the registered modules, the latest first, each from
/// its resource module first and then from itself; then the program and the class library. Null
/// when none has it.
HINSTANCE FindResourceModule(const std::string& Name, LPCSTR Type);
/// A bitmap resource from FindResourceModule's module; raises EResNotFound. The caller owns it.
HBITMAP LoadBitmapResource(const std::string& Name);

/// The module whose image holds Address (code or data); null for none.
HMODULE ModuleOfAddress(const void* Address);

// ---- the unload hook

/// Runs Handler for every package UnloadPackage unloads, after the package's finalization and before
/// its code is unmapped, for this object's lifetime. A registry of the class library subscribes so
/// that it never points into unmapped code. Handlers run in subscription order, every one even when
/// one raises; UnloadPackage passes the first error on once the package is unmapped.
class TModuleUnloadSubscription {
public:
    using THandler = void (*)(HMODULE Module);  ///< the package being unloaded
    explicit TModuleUnloadSubscription(THandler Handler);  ///< subscribes Handler until the object goes
    TModuleUnloadSubscription(const TModuleUnloadSubscription&) = delete;
    TModuleUnloadSubscription& operator=(const TModuleUnloadSubscription&) = delete;
    ~TModuleUnloadSubscription();

private:
    THandler FHandler;
};

// ---- units

using TUnitProc = void (*)();  ///< a unit's initialization or finalization
/// One unit of a package: its name and what it does at start-up and shut-down.
struct TUnitEntry {
    const char* Name;  ///< the unit's name
    TUnitProc Initialization;  ///< null: the unit does nothing at start-up
    TUnitProc Finalization;    ///< null: nothing at shut-down
};
/// What "@GetPackageInfoTable" returns: the units in initialization order.
struct TPackageInfoTable {
    std::size_t UnitCount;  ///< how many entries Units holds
    const TUnitEntry* Units;  ///< the entries, in initialization order
};

/// Runs the units' initialization in table order. When one raises, the units already started are
/// finalized in reverse order and the error passes on.
void PackageLoad(const TPackageInfoTable& Table);
/// Runs the units' finalization in reverse order, every one even when one raises; then raises the
/// first error.
void PackageUnload(const TPackageInfoTable& Table);

/// For a program that links a package's units statically instead of loading the package: runs
/// their initialization for this object's lifetime (make it first thing in main).
class TLinkedUnits {
public:
    explicit TLinkedUnits(const TPackageInfoTable& Table);  ///< initializes Table's units; the destructor finalizes them
    TLinkedUnits(const TLinkedUnits&) = delete;
    TLinkedUnits& operator=(const TLinkedUnits&) = delete;
    ~TLinkedUnits();

private:
    const TPackageInfoTable& FTable;
};

// ---- package information

/// Reads and parses Module's "PACKAGEINFO" (vcl/PackageInfo.h); raises EPackageError when it is
/// missing or malformed.
TPackageInfo GetPackageInfo(HMODULE Module);

// ---- the loader

/// Loads the package FileName and runs its initialization; loading a loaded package again only
/// counts. Nothing of the file runs before its information is checked from the file mapped as data.
/// A package it requires besides the class library ("requires lumivor 1") is loaded first, from
/// beside it unless a package of that name is loaded already; the version it names is the major
/// part of that package's file version. Raises EPackageError, leaving nothing loaded, for a file
/// that is no package of this class library: missing or malformed "PACKAGEINFO", another required
/// class library version, a required package that cannot be loaded or has another version, or that
/// requires this one in turn, a unit that a loaded package already holds, missing exports, or an
/// initialization that fails.
HMODULE LoadPackage(const std::string& FileName);
/// Undoes one LoadPackage; the last one runs the finalization, unmaps the package and gives back
/// the loads it held on the packages it requires. Runs on the GUI thread only: the finalization
/// frees the windows the package's units made, which only their own thread can, and ends the threads
/// that show them. Returns once the package is unmapped: it waits for the threads of the package's
/// classes (each holds a reference on it until it ends; the package's finalization has ended them or
/// told them to end), running what they synchronize meanwhile. Raises EPackageError, changing
/// nothing, off the GUI thread, for a module that is no loaded package or whose loads left are those
/// of packages that require it, and while components of the classes of any package the call would
/// unload (this one, or one it requires whose last load it holds) made by their class's Create (a
/// form read, GetClass(...).Create) are still alive: freeing them afterwards would run code that is
/// gone. Passes on a finalization error once the package is unloaded.
void UnloadPackage(HMODULE Module);
std::vector<HMODULE> LoadedPackages();  ///< the packages loaded now, in loading order

/// What the designer does after LoadPackage: calls the Register routine of each unit the package
/// contains that has one, in stored order; a package exports unit U's as "@U@Register". Errors of
/// the routines pass to the caller.
void RegisterPackage(HMODULE Module);
