/// \file
/// The unit LumivorReg: what the designer is told when it installs the package.
#pragma once

namespace LumivorReg {
/// Puts TLumivor on the palette page "Zolva" and registers the package's property editors. Called by
/// the designer only (never by an application); errors of the designer interface pass to it.
void Register();
}
