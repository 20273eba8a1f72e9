// A stand-in skin library that has SkinH_Attach but lacks SkinH_AttachRes.
#include <windows.h>

extern "C" __declspec(dllexport) int WINAPI SkinH_Attach() { return 1; }
