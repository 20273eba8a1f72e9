#pragma once
// Disk fixtures beyond TempDir: files of a given size made without writing them, attributes, whole-tree listings.
#include <cstdint>
#include <vector>

#include "toolkit/text.h"

// Creates (or replaces) `path` as a file of `size` bytes by moving its end,
// so a large one costs no writing (a sparse file where the disk allows).
bool MakeSizedFile(const Text& path, int64_t size);
// True when `path` carries every bit of `attributes`.
bool HasAttributes(const Text& path, unsigned long attributes);
// Every file and folder under `directory`, relative to it, folders ending in
// "\\", sorted; links are listed but not entered.
std::vector<Text> ListEntries(const Text& directory);
