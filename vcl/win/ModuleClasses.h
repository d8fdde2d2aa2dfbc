// The class registry's part in the package loader's unload hook (TModuleUnloadSubscription).
#pragma once
#include <windows.h>

// Withdraws from the class registry every class whose class information lies in Module. The loader
// runs it for each package before unmapping it, through a subscription this unit holds for the
// process's life, so the form reader never creates a component from a class that is gone.
void WithdrawModuleClasses(HMODULE Module);
