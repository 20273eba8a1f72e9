#pragma once
// Files of a given size made without writing their bytes, and attribute checks.
#include <cstdint>

#include "toolkit/text.h"

// Creates (or replaces) `path` as a file of `size` bytes by moving its end,
// so a large one costs no writing (a sparse file where the disk allows).
bool MakeSizedFile(const Text& path, int64_t size);
// True when `path` carries every bit of `attributes`.
bool HasAttributes(const Text& path, unsigned long attributes);
