#pragma once
// The test process's own folders, removed when it ends.
#include <filesystem>

// A folder for files one test writes and reads back: tests of one binary run
// side by side, each in its own process, and must not share file names.
std::filesystem::path processScratchDir();
