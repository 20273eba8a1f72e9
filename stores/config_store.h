#pragma once
// The configuration store: the settings file under Documents, its section named by the build digest.
#include <string>

#include "toolkit/text.h"

// Process-wide configuration values, filled at start-up, released at exit.
extern Text ConfigDirectory;
extern Text ConfigFile;
extern Text BuildDigest;

// MD5 of `bytes` as 32 lowercase hexadecimal digits.
Text Md5Hex(const std::string& bytes);

// Builds the store: the digest of the file at `executablePath`, ConfigDirectory
// under `documentsFolder`, ConfigFile named after the executable, and the
// marker key. Without a documents folder, or without an exact name for the
// settings file, nothing is written and settings are not kept.
void BuildConfigStore(const Text& documentsFolder, const std::wstring& executablePath);
void ReleaseConfigStore();

Text ReadSetting(const Text& key);
void WriteSetting(const Text& key, const Text& value);
