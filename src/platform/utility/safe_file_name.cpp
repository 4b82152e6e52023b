#include "platform/utility/safe_file_name.h"

#include "platform/runtime/strings.h"
#include "platform/runtime/utf8.h"

#include <algorithm>
#include <array>

namespace platform {

namespace {

bool replaced(char32_t c)
{
    if (c < 0x20 || c == 0x7F || (c >= 0x80 && c <= 0x9F))
        return true;
    if (c == '/' || c == '\\')
        return true;
    // What a mail's recipient on Windows cannot save a file under, and the
    // separators of an attachment list ("a;b", "a,b"): a name the program
    // makes goes by every route as one file.
    if (c == ':' || c == '*' || c == '?' || c == '"' || c == '<' || c == '>' || c == '|' || c == ';' || c == ',')
        return true;
    // Separators that break a line where a name is shown.
    if (c == 0x2028 || c == 0x2029)
        return true;
    // Marks and overrides that change the order a name is read in, so that
    // "x\u202Efdp.exe" would show as ending in ".pdf".
    return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

bool deviceName(std::string_view base)
{
    while (!base.empty() && base.back() == ' ')
        base.remove_suffix(1);
    const std::string upper = rt::UCase(base);
    static constexpr std::array<const char *, 4> plain{"CON", "PRN", "AUX", "NUL"};
    for (const char *d : plain)
        if (upper == d)
            return true;
    return upper.size() == 4 && (upper.compare(0, 3, "COM") == 0 || upper.compare(0, 3, "LPT") == 0) &&
           upper[3] >= '1' && upper[3] <= '9';
}

} // namespace

std::string safeFileName(std::string_view name)
{
    std::string out;
    out.reserve(name.size());
    for (std::size_t i = 0; i < name.size();) {
        const std::size_t length = rt::utf8::charLength(name, i);
        const bool invalid = length == 1 && static_cast<unsigned char>(name[i]) >= 0x80;
        if (invalid || replaced(rt::utf8::decode(name, i)))
            out += '_';
        else
            out.append(name.substr(i, length));
        i += length;
    }
    if (out.find_first_not_of('.') == std::string::npos)
        return std::string(out.empty() ? 1 : out.size(), '_');
    const std::size_t base = std::min(out.find('.'), out.size());
    if (!deviceName(std::string_view(out).substr(0, base)))
        return out;
    return out.substr(0, base) + "_" + out.substr(base);
}

} // namespace platform
