// Values and texts packed into bytes and read back exactly: the form in which
// a large report keeps its fetched rows and spools its laid-out pages, a few
// bytes a value instead of a Variant object each. Every type keeps its kind
// (an Integer comes back an Integer, a Currency the same ten-thousandths).
#pragma once

#include "platform/runtime/variant.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace report::codec {

void putSize(std::string &out, std::size_t n);
void putText(std::string &out, std::string_view text);
void putValue(std::string &out, const rt::Variant &value);

// Readers advance `p` past what they read. The bytes must come from the
// writers above: nothing is checked.
std::size_t getSize(const char *&p);
std::string getText(const char *&p);
rt::Variant getValue(const char *&p);
void skipValue(const char *&p);

} // namespace report::codec
