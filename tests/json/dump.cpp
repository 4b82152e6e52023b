#include "dump.h"

#include "json/text16.h"

#include <cstdio>

namespace json::test {

namespace {

std::string quoted(std::u16string_view text)
{
    std::string out = "'";
    for (char16_t u : text) {
        if (u < 0x20 || (u >= 0xD800 && u <= 0xDFFF)) {
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "\\u%04X", unsigned(u));
            out += buffer;
        } else {
            out += toUtf8(std::u16string(1, u));
        }
    }
    return out + "'";
}

} // namespace

std::string dump(const Value &value)
{
    switch (value.kind()) {
    case Kind::Empty:
        return "empty";
    case Kind::Nothing:
        return "nothing";
    case Kind::Null:
        return "null";
    case Kind::Boolean:
        return value.boolean() ? "true" : "false";
    case Kind::Number:
        return value.number().toInvariantString();
    case Kind::Text:
        return quoted(value.text());
    case Kind::Date:
        return "date(" + std::to_string(value.date().serial()) + ")";
    case Kind::Object: {
        std::string out = "{";
        // Object and array members are indexed from 1 to count inclusive.
        for (std::int32_t i = 1; i <= value.object().count(); ++i) {
            if (i > 1)
                out += ",";
            out += quoted(value.object().keyAt(i)) + ":" + dump(value.object().valueAt(i));
        }
        return out + "}";
    }
    case Kind::Array: {
        std::string out = "[";
        for (std::int32_t i = 1; i <= value.array().count(); ++i) {
            if (i > 1)
                out += ",";
            out += dump(value.array().item(i));
        }
        return out + "]";
    }
    }
    return "?";
}

} // namespace json::test
