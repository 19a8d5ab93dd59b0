#pragma once
// The key store that stands in for the Windows registry: keys under the
// same paths ("SOFTWARE\KVT\Dravelin\4.0\EnvPath") and value names, kept in
// one text file in the user's configuration folder (KeyStoreFile()), in the
// form of a .reg export:
//
//   [HKEY_LOCAL_MACHINE\SOFTWARE\KVT\Dravelin\4.0\EnvPath]
//   "FontPath"="/usr/share/dravelin/font"
//   @="the key's default value"
//   "Count"=dword:0000000a
//
// Texts escape \", \\ and line breaks (\n). Key paths and value names ignore
// letter case; "/" in a key path counts as "\". An empty value name is the
// key's default value.
#include <cstdint>
#include <string>

#include "dvplatform/dvplatform_export.h"

namespace dvp {

enum class KeyRoot { LocalMachine, CurrentUser };

DVPLATFORM_EXPORT std::string KeyStoreFile();

// False when the key, the value or a value of that kind is missing.
DVPLATFORM_EXPORT bool ReadKeyString(KeyRoot root, const std::string& key,
                                     const std::string& name, std::string& value);
DVPLATFORM_EXPORT bool ReadKeyNumber(KeyRoot root, const std::string& key,
                                     const std::string& name, std::uint32_t& value);
// Writes the whole store back; false when it cannot be written (the store
// on disk is then unchanged).
DVPLATFORM_EXPORT bool WriteKeyString(KeyRoot root, const std::string& key,
                                      const std::string& name, const std::string& value);
DVPLATFORM_EXPORT bool WriteKeyNumber(KeyRoot root, const std::string& key,
                                      const std::string& name, std::uint32_t value);
DVPLATFORM_EXPORT bool DeleteKeyValue(KeyRoot root, const std::string& key,
                                      const std::string& name);

} // namespace dvp
