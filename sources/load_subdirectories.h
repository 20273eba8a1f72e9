#pragma once
// Loading the immediate subdirectories of a chosen folder as rows.
#include <windows.h>

#include <string>
#include <vector>

#include "toolkit/text.h"

// The command "加载子目录": the chosen folder's subdirectories replace the rows.
void LoadSubdirectories();
// The shell's folder chooser; the chosen folder's path as it stands, or empty.
std::wstring BrowseForFolder(const Text& title);
int CALLBACK BrowseCallback(HWND dialog, UINT notification, LPARAM parameter, LPARAM data);
// Appends the immediate subdirectories of `directory`; returns the count of `results`.
int ListSubdirectories(const std::wstring& directory, std::vector<std::wstring>& results, bool withPath = false);
