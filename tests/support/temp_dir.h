#pragma once
#include <string>
#include <vector>

#include "toolkit/text.h"

// A fresh folder under the temporary directory, removed with all it holds.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // The folder's path, without trailing backslash.
    const Text& Path() const { return path_; }
    // Path of `relative` inside the folder.
    Text operator/(const Text& relative) const { return path_ + "\\" + relative; }

    // The same by wide names, for names code page 936 can't hold.
    std::wstring WidePath() const;
    std::wstring operator/(const std::wstring& relative) const { return WidePath() + L"\\" + relative; }

    // Creates a file (and its missing folders) holding `content`.
    void MakeFile(const Text& relative, const std::string& content = "") const;
    void MakeFile(const std::wstring& relative, const std::string& content = "") const;
    void MakeDirectory(const Text& relative) const;

private:
    Text path_;
};

bool FileExists(const Text& path);
bool FileExists(const std::wstring& path);
bool DirectoryExists(const std::wstring& path);
// What the file holds; "<missing>" when it can't be opened.
std::string ReadFileBytes(const std::wstring& path);
// Every file under `directory`, relative to it, sorted, by wide names.
std::vector<std::wstring> ListWideTree(const std::wstring& directory);
bool DirectoryExists(const Text& path);
std::string ReadFileBytes(const Text& path);
// A file the build puts beside the test programs (Sorvane.exe, SkinH_EL.dll, ...).
Text BuiltFilePath(const Text& name);
// The built Sorvane.exe.
Text BuiltProgramPath();
// Every file under `directory`, relative to it, sorted: for before/after comparisons.
std::vector<Text> ListTree(const Text& directory);
