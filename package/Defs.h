// The unit Defs: part of the package's unit list, with no code or data of its own.
#pragma once
