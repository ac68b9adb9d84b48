// The interface constants shared by the engine, its stored records and the host.
//
// Load-time rule: the public constants of this library are defined in Stub.cpp (and
// Settings.cpp) in one ordered list, so each is built after the ones it copies; a component's
// private key strings may live in its own source file, and the floor (Foundation/) defines its
// own plain literals. No source file may read an engine constant from its own static
// initialiser, because the order between source files is not fixed; tables that need engine
// constants (registries, lookup maps) are function-local statics, built on first use. Platform
// constants are safe to read at any time: the platform library is loaded, and its constants
// built, before this one.
#pragma once

#include "Applications/Daxen/Foundation/Blender/MaskKeys.h"
