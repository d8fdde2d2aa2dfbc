// The package's main unit: its unit table. The package DLL hands the table to the class library from
// "Initialize" and "Finalize"; a program that links the units statically runs the same table with
// TLinkedUnits:
//
//     int main() { TLinkedUnits units(LumivorUnitTable()); ... }
#pragma once
#include "vcl/win/Packages.h"

const TPackageInfoTable& LumivorUnitTable();
