#pragma once
// Sorting every file beneath the listed directories into category folders by extension.
#include <optional>
#include <string>
#include <string_view>

#include "toolkit/text.h"

inline constexpr char kClassifyCommand[] = "遍历一键归类";

class BatchRun;

// The command "遍历一键归类": classifies every row, then removes the folders
// the moves left empty.
void ClassifyRows(BatchRun& run);

// The folder a file with `extension` goes to: the category under `rowPath`,
// or else the extension without its dot, or else the row directory itself.
// Nothing when the category could lead outside the row directory: it names
// a drive, starts at a root, or climbs with "..".
std::optional<std::wstring> TargetFolder(const std::wstring& rowPath, const std::wstring& category,
                                         const std::wstring& extension);
// `name` under `folder` with exactly one backslash between them; `folder`
// as it is when `name` is empty.
std::wstring JoinPath(const std::wstring& folder, std::wstring_view name);
