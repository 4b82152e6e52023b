#include "data/field_types.h"

#include "platform/runtime/variant.h"

#include <algorithm>
#include <span>

namespace data {

namespace {

constexpr int kDate[] = {7, 64, 133, 134, 135, 137};
constexpr int kText[] = {8, 129, 130, 200, 201, 202, 203};
constexpr int kNumeric[] = {2, 3, 4, 5, 14, 16, 17, 18, 19, 20, 21, 131};
constexpr int kCurrency[] = {6};
constexpr int kBoolean[] = {11};

// The original compared the code with each number of the class in turn, so a
// text code is read as a number (and fails when it is not one).
bool inClass(const rt::Variant &code, std::span<const int> members)
{
    if (code.isNull() || code.isEmpty())
        return false;
    const double value = code.toDouble();
    return std::any_of(members.begin(), members.end(), [value](int m) { return value == m; });
}

} // namespace

bool adodate(const rt::Variant &Qtype)
{
    return inClass(Qtype, kDate);
}

bool ADOText(const rt::Variant &Qtype)
{
    return inClass(Qtype, kText);
}

bool ADONumeric(const rt::Variant &Qtype)
{
    return inClass(Qtype, kNumeric);
}

bool ADOCurrency(const rt::Variant &Qtype)
{
    return inClass(Qtype, kCurrency);
}

bool ADOBoolean(const rt::Variant &Qtype)
{
    return inClass(Qtype, kBoolean);
}

std::string ADOComilla(const rt::Variant &Qtype)
{
    return inClass(Qtype, kDate) || inClass(Qtype, kText) ? "'" : "";
}

} // namespace data
