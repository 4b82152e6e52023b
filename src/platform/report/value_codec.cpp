/*
 * Packs rt::Variant values and texts into a byte string and reads them back, each value as a
 * one-byte Tag followed by its payload. putSize writes the variable-length count that putText puts
 * before a text, and getSize and getText undo them. putValue, getValue and skipValue must agree on
 * the payload width of every tag, because skipValue moves past a value by width alone, without
 * building it. Readers take the pointer by reference and advance it, so successive reads walk a
 * buffer in the order its values were written.
 */
#include "platform/report/value_codec.h"

#include "platform/runtime/currency.h"
#include "platform/runtime/datetime.h"
#include "platform/runtime/decimal.h"

#include <cstdint>
#include <cstring>
#include <variant>

namespace report::codec {
namespace {

// The numeric values of these tags are the stored format: inserting or reordering one changes how
// bytes already spooled read back.
enum Tag : char { Empty, Null, Bool, Byte, Int16, Int32, Int64, Float, Double, Money, Dec, Date, Text };

// Copies the object's bytes in the machine's own byte order and layout, so the bytes read back
// correctly only on a build with the same layout.
template <class T> void putRaw(std::string &out, const T &v)
{
    char b[sizeof(T)];
    std::memcpy(b, &v, sizeof(T));
    out.append(b, sizeof(T));
}

// memcpy rather than a cast, so `p` need not be aligned for T.
template <class T> T getRaw(const char *&p)
{
    T v;
    std::memcpy(&v, p, sizeof(T));
    p += sizeof(T);
    return v;
}

} // namespace

void putSize(std::string &out, std::size_t n)
{
    // Seven bits a byte, the high bit saying more follow: most texts of a
    // report are shorter than 128 bytes and take one byte of length.
    while (n >= 0x80) {
        // 300 (0x12C) is written as 0xAC, then 0x02: the low seven bits with the continuation bit
        // set, then the remaining bits.
        out.push_back(char(n & 0x7f) | char(0x80));
        n >>= 7;
    }
    out.push_back(char(n));
}

std::size_t getSize(const char *&p)
{
    // Reverses putSize: bytes AC 02 give 0x2C + (2 << 7) = 300; the byte without the high bit ends
    // the count.
    std::size_t n = 0;
    for (int shift = 0;; shift += 7) {
        const auto b = static_cast<unsigned char>(*p++);
        n |= std::size_t(b & 0x7f) << shift;
        if (!(b & 0x80))
            return n;
    }
}

void putText(std::string &out, std::string_view text)
{
    putSize(out, text.size());
    out.append(text);
}

std::string getText(const char *&p)
{
    const std::size_t n = getSize(p);
    std::string s(p, n);
    p += n;
    return s;
}

void putValue(std::string &out, const rt::Variant &value)
{
    std::visit(
        [&](const auto &v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::monostate>) {
                // Empty and Null carry no payload, only the tag.
                out.push_back(Empty);
            } else if constexpr (std::is_same_v<T, rt::NullTag>) {
                out.push_back(Null);
            } else if constexpr (std::is_same_v<T, bool>) {
                out.push_back(Bool);
                // A Boolean takes one byte after its tag, 1 or 0; getValue treats any non-zero
                // byte as true.
                out.push_back(v ? 1 : 0);
            } else if constexpr (std::is_same_v<T, std::uint8_t>) {
                out.push_back(Byte);
                putRaw(out, v);
            } else if constexpr (std::is_same_v<T, std::int16_t>) {
                out.push_back(Int16);
                putRaw(out, v);
            } else if constexpr (std::is_same_v<T, std::int32_t>) {
                out.push_back(Int32);
                putRaw(out, v);
            } else if constexpr (std::is_same_v<T, std::int64_t>) {
                out.push_back(Int64);
                putRaw(out, v);
            } else if constexpr (std::is_same_v<T, float>) {
                out.push_back(Float);
                putRaw(out, v);
            } else if constexpr (std::is_same_v<T, double>) {
                out.push_back(Double);
                putRaw(out, v);
            } else if constexpr (std::is_same_v<T, rt::Currency>) {
                out.push_back(Money);
                // Currency is stored as its raw count of ten-thousandths, so fromRaw restores the
                // exact amount with no double on the way.
                putRaw(out, v.raw());
            } else if constexpr (std::is_same_v<T, rt::Decimal>) {
                out.push_back(Dec);
                // Decimal is laid out as a sign byte, a scale byte, then the raw magnitude;
                // skipValue relies on this being 2 + sizeof(Magnitude) bytes.
                out.push_back(v.negative() ? 1 : 0);
                out.push_back(char(v.scale()));
                putRaw(out, v.magnitude());
            } else if constexpr (std::is_same_v<T, rt::DateTime>) {
                out.push_back(Date);
                // A date keeps only its serial double, so it is read back as a double and rebuilt
                // as a DateTime.
                putRaw(out, v.serial());
            } else {
                // Every alternative not matched above goes out as Text, a length then the bytes.
                out.push_back(Text);
                putText(out, v);
            }
        },
        value.storage());
}

rt::Variant getValue(const char *&p)
{
    // Each case consumes exactly the bytes its tag's branch in putValue wrote, leaving `p` at the
    // next value.
    switch (Tag(*p++)) {
    case Empty:
        return {};
    case Null:
        return rt::Variant::null();
    case Bool:
        return *p++ != 0;
    case Byte:
        return getRaw<std::uint8_t>(p);
    case Int16:
        return getRaw<std::int16_t>(p);
    case Int32:
        return getRaw<std::int32_t>(p);
    case Int64:
        return getRaw<std::int64_t>(p);
    case Float:
        return getRaw<float>(p);
    case Double:
        return getRaw<double>(p);
    case Money:
        return rt::Currency::fromRaw(getRaw<std::int64_t>(p));
    case Dec: {
        const bool negative = *p++ != 0;
        const int scale = *p++;
        return rt::Decimal::fromParts(negative, getRaw<rt::Decimal::Magnitude>(p), scale);
    }
    case Date:
        return rt::DateTime(getRaw<double>(p));
    case Text:
        return getText(p);
    }
    // Reached only for a tag byte outside the enum; it yields an Empty value.
    return {};
}

void skipValue(const char *&p)
{
    // The widths here mirror putValue: Money is an int64 and Date a double, eight bytes each.
    switch (Tag(*p++)) {
    case Empty:
    case Null:
        return;
    case Bool:
        p += 1;
        return;
    case Byte:
        p += 1;
        return;
    case Int16:
        p += 2;
        return;
    case Int32:
    case Float:
        p += 4;
        return;
    case Int64:
    case Double:
    case Money:
    case Date:
        p += 8;
        return;
    case Dec:
        p += 2 + sizeof(rt::Decimal::Magnitude);
        return;
    case Text:
        // getSize first moves `p` past the length bytes; then `p` skips that many text bytes.
        p += getSize(p);
        return;
    }
}

} // namespace report::codec
