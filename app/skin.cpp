// Skin set-up: the ten embedded skins, our skin library found or written out, and the skin handed to it.
#include "app/skin.h"

#include <windows.h>
// These need the base types declared first.
#include <shlobj.h>

#include <string>

#include "app/executable.h"
#include "stores/config_store.h"
#include "toolkit/handle.h"
#include "toolkit/paths.h"
#include "windows/resource_ids.h"

namespace {

constexpr char kLibraryName[] = "SkinH_EL.dll";
constexpr int kSkinCount = 10;
using AttachRoutine = int(WINAPI*)();
using AttachResRoutine = int(WINAPI*)(const unsigned char*, int, const char*, int, int, int);

int currentSkinNumber = 0;

SkinBytes Resource(int id) {
    const HMODULE module = GetModuleHandleW(nullptr);
    const HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(10));  // RT_RCDATA
    const HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
    const void* data = loaded ? LockResource(loaded) : nullptr;
    if (!data) return {};
    return {static_cast<const unsigned char*>(data), SizeofResource(module, found)};
}

bool IsFile(const Text& path) {
    const DWORD attributes = GetFileAttributesW(ToWideString(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Written beside the target first and then put in its place, so a program
// starting meanwhile never loads half a library.
void WriteReplacing(const Text& path, SkinBytes bytes) {
    const std::wstring target = ToWideString(path);
    const std::wstring partial = target + L"." + std::to_wstring(GetCurrentProcessId()) + L".partial";
    bool written = false;
    {
        const FileHandle file(
            CreateFileW(partial.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file) return;
        DWORD count = 0;
        written = WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &count, nullptr) &&
                  count == bytes.size();
    }
    if (!written || !MoveFileExW(partial.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING))
        DeleteFileW(partial.c_str());
}

[[noreturn]] void EndWithSkinFailure(const Text& routine) {
    MessageBoxA(nullptr, SkinFailureMessage(routine).c_str(), "Sorvane", MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
    ExitProcess(1);
}

// Loaded on first use from the program's folder, else from the system
// directory (not from the rest of the search path, where anyone may put a
// file of that name); never unloaded.
HMODULE SkinLibrary() {
    static const HMODULE library =
        LoadLibraryExW(L"SkinH_EL.dll", nullptr, LOAD_LIBRARY_SEARCH_APPLICATION_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (!library) EndWithSkinFailure({});
    return library;
}

template <typename Routine>
Routine SkinRoutine(const char* name) {
    const FARPROC address = GetProcAddress(SkinLibrary(), name);
    if (!address) EndWithSkinFailure(name);
    // Through the one pointer type every function pointer converts to without a warning.
    return reinterpret_cast<Routine>(reinterpret_cast<void (*)()>(address));
}

}  // namespace

int CurrentSkinNumber() { return currentSkinNumber; }

int SelectSkin(int number) {
    currentSkinNumber = number;
    ApplySkin(currentSkinNumber);
    return currentSkinNumber;
}

void ApplySkin(int number) {
    AttachSkin(SkinData(number));
    WriteSetting("皮肤序号", std::to_string(number));
}

void AttachSkin(SkinBytes skin) {
    EnsureSkinLibrary(ExecutableDirectory(), SpecialFolderText(CSIDL_SYSTEM));
    // Both looked up before either runs, so a missing one leaves no window half skinned.
    const auto attach = SkinRoutine<AttachRoutine>("SkinH_Attach");
    const auto attachRes = SkinRoutine<AttachResRoutine>("SkinH_AttachRes");
    attach();
    attachRes(skin.data(), static_cast<int>(skin.size()), "", 0, 0, 0);
}

SkinBytes SkinData(int number) {
    if (number < 1 || number > kSkinCount) return {};
    return Resource(IDR_SKIN_FIRST + number - 1);
}

SkinBytes SkinLibraryImage() { return Resource(IDR_SKIN_LIBRARY); }

void EnsureSkinLibrary(const Text& programDirectory, const Text& systemDirectory) {
    if (IsFile(programDirectory + "\\" + kLibraryName)) return;
    // Without a system directory there is nowhere the library would be looked for.
    if (systemDirectory.empty()) return;
    WriteReplacing(systemDirectory + "\\" + kLibraryName, SkinLibraryImage());
}

Text SkinFailureMessage(const Text& routine) {
    if (routine.empty()) return Text("无法加载皮肤库 ") + kLibraryName + "。";
    return Text("皮肤库 ") + kLibraryName + " 中找不到函数 " + routine + "。";
}
