// DAXEN_EXPORT marks the engine's public surface: the classes, functions and constants a host
// reaches through libdaxen. The library is built with hidden visibility, so nothing else is seen.
#pragma once

// On a class it also exports the vtable and type information, which a host needs to derive from
// the class, catch it or dynamic_cast to it.
#define DAXEN_EXPORT __attribute__((visibility("default")))
