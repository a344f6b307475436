// The parts of the platform layer that bring large Qt modules with them (the
// web engine; multimedia and text-to-speech) live in libraries of their own,
// loaded the first time something asks for them, so that starting the reader
// maps none of them. A program or test that links such a library directly
// has its entries at hand and loads nothing.
#pragma once

#include <filesystem>

namespace folivo::platform::plugins {

// The library that holds the web engine's parts, and the one that holds
// audio, video and the system's speech.
inline constexpr const char* webEngine = "folivo_webengine";
inline constexpr const char* multimedia = "folivo_multimedia";

// The helper program that makes web snapshots in a process of its own
// (WebSnapshotServer.cpp), found where the plugin libraries are.
inline constexpr const char* webSnapshotHelper = "folivo-web-snapshots";

// The address of an entry of a plugin library, loading the library on first
// use (beside the program, in an installation's library folder, or in the
// build tree); null, with the reason logged once, when it cannot be loaded.
// Thread-safe.
void* entry(const char* library, const char* symbol);

// The path of a helper program that lies where the plugin libraries are
// looked for; empty when there is none.
std::filesystem::path helperProgram(const char* name);

}  // namespace folivo::platform::plugins
