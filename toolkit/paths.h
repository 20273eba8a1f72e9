#pragma once
// Path names, code page 936 conversions and directory creation.
#include <windows.h>

#include <string>
#include <vector>

#include "toolkit/text.h"

// Paths on disk keep one wide form from the walk to the door and the
// journal: a name the text code page cannot hold is a name like any other.
using PathList = std::vector<std::wstring>;

// Every text of ours is code page 936, whatever the system's ANSI code page is.
inline constexpr UINT kTextCodePage = 936;

// UTF-16LE code units as raw bytes, normally ending with one zero unit.
using WideBytes = std::string;

Text GetExtension(const Text& path);
Text GetFileName(const Text& path, bool withExtension);
// The same for a path on disk, which keeps its wide form whatever it holds.
std::wstring GetExtension(const std::wstring& path);
std::wstring GetFileName(const std::wstring& path, bool withExtension);

WideBytes ToWide(const Text& text, bool trim = false);
WideBytes TrimWideAtZero(const WideBytes& bytes, bool addTerminator = false);
// Never maps a character the code page lacks to a look-alike: it becomes the
// code page's default character.
Text ToAnsi(const WideBytes& bytes, UINT codePage = CP_ACP);

// The text as a wide string for the wide system calls (code page 936).
std::wstring ToWideString(const Text& text);
// Exact conversion to code page 936; false when a character has no exact form.
bool ToAnsiExact(const std::wstring& wide, Text& result);
// The existing `path` as an exact code page 936 text: itself, or else its
// short (8.3) form; empty when neither has one. Never a look-alike.
Text ExactPathText(const std::wstring& path);
// The shell's special folder `csidl` (CSIDL_PERSONAL, CSIDL_SYSTEM, ...) as an
// exact text; empty when the shell has none or no exact form exists.
Text SpecialFolderText(int csidl);

// Creates every missing level of `path`, outside in; true when it then names a directory.
bool CreateDirectoryPath(const Text& path);
