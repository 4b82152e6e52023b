/*
 * Compares and folds names with only the ASCII letters A to Z ignoring case. Every other byte,
 * UTF-8 bytes included, must match exactly.
 */
#include "platform/report/formula/field_ref.h"

namespace report::formula {

namespace {
char fold(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c + 32) : c;
}
} // namespace

bool sameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (fold(a[i]) != fold(b[i]))
            return false;
    }
    return true;
}

std::string foldName(std::string_view name)
{
    std::string out(name);
    for (char &c : out)
        c = fold(c);
    return out;
}

} // namespace report::formula
