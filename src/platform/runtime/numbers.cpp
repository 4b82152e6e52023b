#include "platform/runtime/numbers.h"

#include "platform/errors/error.h"

#include <cmath>

namespace rt {

namespace {

// Types a Variant keeps under Int/Fix/Abs/Round; texts and dates become
// Doubles (dates stay dates under Int/Fix), Empty is the Integer 0.
template <class DoubleOp, class CurrencyOp>
Variant apply(const Variant &v, DoubleOp onDouble, CurrencyOp onCurrency, bool keepDate)
{
    switch (v.type()) {
    case VarType::Null:
        return Variant::null();
    case VarType::Empty:
        return Variant(std::int16_t(0));
    case VarType::Currency:
        return Variant(onCurrency(v.toCurrency()));
    case VarType::Byte:
    case VarType::Integer:
    case VarType::Long:
    case VarType::LongLong:
    case VarType::Boolean:
        // Whole numbers are their own Int, Fix and Round; Abs is handled by
        // the caller's operation on the double and cast back.
        return Variant(onDouble(v.toDouble()));
    case VarType::Single:
        return Variant(static_cast<float>(onDouble(v.toDouble())));
    case VarType::Date:
        if (keepDate)
            return Variant(DateTime(onDouble(v.toDouble())));
        return Variant(onDouble(v.toDouble()));
    default:
        return Variant(onDouble(v.toDouble()));
    }
}

// Whole-number types keep their own type under Abs, Int, Fix and Round.
Variant keepWholeType(const Variant &original, const Variant &result)
{
    switch (original.type()) {
    case VarType::Byte:
        return Variant(static_cast<std::uint8_t>(result.toLong()));
    case VarType::Integer:
        return Variant(result.toInt());
    case VarType::Long:
        return Variant(result.toLong());
    case VarType::LongLong:
        return Variant(result.toLongLong());
    case VarType::Boolean:
        return Variant(result.toInt());
    default:
        return result;
    }
}

} // namespace

double Round(double value, int decimals)
{
    if (decimals < 0)
        throw Error::runtime(errnum::InvalidProcedureCall);
    if (!std::isfinite(value) || decimals > 22)
        return value;
    double factor = std::pow(10.0, decimals);
    double scaled = value * factor;
    // Beyond 2^52 a double has no fraction left to round.
    if (std::fabs(scaled) >= 4503599627370496.0)
        return value;
    return std::nearbyint(scaled) / factor;
}

Currency Round(Currency value, int decimals)
{
    return value.round(decimals);
}

Variant Round(const Variant &value, int decimals)
{
    Variant r = apply(
        value, [&](double d) { return Round(d, decimals); }, [&](Currency c) { return c.round(decimals); }, false);
    return keepWholeType(value, r);
}

double Int(double value)
{
    return std::floor(value);
}

double Fix(double value)
{
    return std::trunc(value);
}

Currency Int(Currency value)
{
    std::int64_t raw = value.raw();
    std::int64_t whole = raw / Currency::Scale;
    if (raw % Currency::Scale < 0)
        --whole;
    return Currency::fromInt(whole);
}

Currency Fix(Currency value)
{
    return Currency::fromInt(value.raw() / Currency::Scale);
}

Variant Int(const Variant &value)
{
    Variant r = apply(
        value, [](double d) { return Int(d); }, [](Currency c) { return Int(c); }, true);
    return keepWholeType(value, r);
}

Variant Fix(const Variant &value)
{
    Variant r = apply(
        value, [](double d) { return Fix(d); }, [](Currency c) { return Fix(c); }, true);
    return keepWholeType(value, r);
}

double Abs(double value)
{
    return std::fabs(value);
}

Currency Abs(Currency value)
{
    return value.raw() < 0 ? -value : value;
}

Variant Abs(const Variant &value)
{
    Variant r = apply(
        value, [](double d) { return Abs(d); }, [](Currency c) { return Abs(c); }, false);
    return keepWholeType(value, r);
}

int Sgn(double value)
{
    return value > 0 ? 1 : (value < 0 ? -1 : 0);
}

int Sgn(Currency value)
{
    return value.raw() > 0 ? 1 : (value.raw() < 0 ? -1 : 0);
}

int Sgn(const Variant &value)
{
    if (value.isNull())
        throw Error::runtime(errnum::InvalidUseOfNull);
    if (value.type() == VarType::Currency)
        return Sgn(value.toCurrency());
    return Sgn(value.toDouble());
}

} // namespace rt
