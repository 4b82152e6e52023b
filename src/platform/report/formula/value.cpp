/*
 * Converts values in both directions between a row's rt::Variant and the evaluator's Value.
 * fromVariant picks its branch from the variant's held type at compile time. Integers and amounts
 * with up to four decimals stay exact while they lie within ExactLimit; anything larger, and every
 * float, becomes a double. toVariant maps each kind back.
 */
#include "platform/report/formula/value.h"

#include "platform/runtime/variant.h"

#include <cstdint>
#include <type_traits>

namespace report::formula {

namespace {
// Integers beyond this would overflow the exact type; they stay doubles.
constexpr std::int64_t ExactLimit = 900'000'000'000'000;
} // namespace

Value Value::fromVariant(const rt::Variant &v)
{
    return std::visit(
        [](const auto &x) -> Value {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, std::monostate> || std::is_same_v<T, rt::NullTag>) {
                return Value::null();
            } else if constexpr (std::is_same_v<T, bool>) {
                return Value::ofBool(x);
            } else if constexpr (std::is_same_v<T, std::uint8_t> || std::is_same_v<T, std::int16_t> ||
                                 std::is_same_v<T, std::int32_t>) {
                // These small integer types always lie within the limit, so they become exact
                // without a range check.
                return Value::ofExact(rt::Currency::fromInt(x));
            } else if constexpr (std::is_same_v<T, std::int64_t>) {
                // Only beyond the limit either way does an integer become a double, for example
                // 10^15; exactly ±ExactLimit stays exact.
                if (x > ExactLimit || x < -ExactLimit)
                    return Value::ofReal(double(x));
                return Value::ofExact(rt::Currency::fromInt(x));
            } else if constexpr (std::is_same_v<T, float> || std::is_same_v<T, double>) {
                return Value::ofReal(double(x));
            } else if constexpr (std::is_same_v<T, rt::Currency>) {
                return Value::ofExact(x);
            } else if constexpr (std::is_same_v<T, rt::Decimal>) {
                // Exact when four decimals hold it, as the formula's numbers are.
                if (x.scale() <= 4 && rt::Decimal::fromInt(-ExactLimit) <= x && x <= rt::Decimal::fromInt(ExactLimit))
                    return Value::ofExact(x.toCurrency());
                return Value::ofReal(x.toDouble());
            } else if constexpr (std::is_same_v<T, rt::DateTime>) {
                // A variant's date always carries its time, so it becomes DateTime, never the
                // day-only Date kind.
                return Value::ofDate(x, false);
            } else {
                // Any remaining alternative is borrowed as text: the Value views the variant's own
                // storage and must not outlive the variant.
                return Value::borrowText(x);
            }
        },
        v.storage());
}

rt::Variant Value::toVariant() const
{
    // Date and DateTime both go back as the same rt::DateTime, so the day-only distinction is
    // lost. Text is copied into a new string, so the variant does not depend on borrowed storage.
    switch (kind) {
    case Kind::Null:
        return rt::Variant::null();
    case Kind::Bool:
        return rt::Variant(boolean);
    case Kind::Exact:
        return rt::Variant(exact);
    case Kind::Real:
        return rt::Variant(real);
    case Kind::Date:
    case Kind::DateTime:
        return rt::Variant(when);
    case Kind::Text:
        return rt::Variant(std::string(text()));
    }
    // Reached only when kind holds a value outside the enumerators; such a value becomes null.
    return rt::Variant::null();
}

} // namespace report::formula
