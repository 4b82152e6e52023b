// Dll_Ini: reads one value of an ini file. A bare file name ("zo000do.ini",
// "ZO000do.INI") is looked for in the program folder without regard to
// letter case; sections and keys match without regard to case, as the
// Windows profile functions the suite was written for.
#pragma once

#include <string>

class Dll_Ini
{
public:
    // The key's value in that section, or `defaultValue` when the file, the
    // section or the key is missing.
    void LeeIni(const std::string &file, const std::string &section, const std::string &key,
                const std::string &defaultValue, std::string &value) const;
    std::string LeeIni(const std::string &file, const std::string &section, const std::string &key,
                       const std::string &defaultValue = {}) const;

    // Where a bare file name is found (program folder, letter case ignored).
    static std::string ResolverArchivo(const std::string &file);
};
