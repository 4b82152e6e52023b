/*
 * Reads one value from an ini file. ResolverArchivo finds the file on disk without regard to the
 * letter case of its name. LeeIni then scans the file's text line by line, keeping track of
 * whether the last section header matched, and takes the value of the first matching key. The
 * returning overload only wraps the overload with the output parameter, and the default stands
 * whenever the file, the section or the key is missing.
 */
#include "platform/utility/dll_ini.h"

#include "platform/runtime/strings.h"
#include "platform/utility/named_files.h"
#include "platform/utility/program_folder.h"
#include "platform/utility/text_encoding.h"

#include <optional>
#include <sstream>

namespace {

std::string trim(const std::string &s)
{
    // Blanks, tabs, CR and LF go from both ends; a line of only those gives "".
    std::size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos)
        return {};
    std::size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

} // namespace

std::string Dll_Ini::ResolverArchivo(const std::string &file)
{
    std::string local = platform::toLocalPath(file);
    // A name with no '/' after conversion to a local path is looked for in the program folder;
    // otherwise the last '/' splits it, so "data/zo000do.ini" looks for "zo000do.ini" in "data".
    if (local.find('/') == std::string::npos)
        return platform::findFileNoCase(platform::programFolder(), local);
    auto slash = local.rfind('/');
    return platform::findFileNoCase(local.substr(0, slash), local.substr(slash + 1));
}

void Dll_Ini::LeeIni(const std::string &file, const std::string &section, const std::string &key,
                     const std::string &defaultValue, std::string &value) const
{
    // The default is set first so that every early return leaves it as the answer.
    value = defaultValue;
    const std::optional<std::string> text = platform::readNamedFile(ResolverArchivo(file));
    if (!text)
        return;
    std::istringstream in(*text);
    const std::string wantedSection = trim(section);
    const std::string wantedKey = trim(key);
    bool inSection = false;
    std::string line;
    while (std::getline(in, line)) {
        std::string t = trim(line);
        // Blank lines and lines starting with ';' are comments.
        if (t.empty() || t[0] == ';')
            continue;
        if (t.front() == '[') {
            auto close = t.find(']');
            // A header without ']' turns the section off; names match trimmed and in any capitals,
            // so "[ talvexgestion ]" matches "TalvexGestion".
            inSection = close != std::string::npos &&
                        rt::StrComp(trim(t.substr(1, close - 1)), wantedSection, rt::CompareMode::Text) == 0;
            continue;
        }
        if (!inSection)
            continue;
        auto eq = t.find('=');
        // Lines without '=' or with another key are skipped; the first match returns, so a
        // repeated key or section later in the file is never read.
        if (eq == std::string::npos || rt::StrComp(trim(t.substr(0, eq)), wantedKey, rt::CompareMode::Text) != 0)
            continue;
        std::string v = trim(t.substr(eq + 1));
        // The profile functions drop one pair of quotes around a value.
        if (v.size() >= 2 && ((v.front() == '"' && v.back() == '"') || (v.front() == '\'' && v.back() == '\'')))
            v = v.substr(1, v.size() - 2);
        // The value is stored converted to UTF-8.
        value = platform::toUtf8(v);
        return;
    }
}

std::string Dll_Ini::LeeIni(const std::string &file, const std::string &section, const std::string &key,
                            const std::string &defaultValue) const
{
    std::string value;
    LeeIni(file, section, key, defaultValue, value);
    return value;
}
