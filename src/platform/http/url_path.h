// The path of an address as a URL carries it. A file name is the user's own
// text: a blank, "#", "?", "%" or a letter past ASCII must reach the server
// as part of the name, not end the path or start a query or fragment.
#pragma once

#include <string>
#include <string_view>

namespace http {

// Every byte percent-encoded (upper-case hexadecimal) except the letters and
// digits of ASCII, "-", ".", "_", "~" and the "/" separators, so a UTF-8 name
// goes as its bytes: "/a/Lista de precios #1.pdf" is
// "/a/Lista%20de%20precios%20%231.pdf", "ñ" is "%C3%B1".
std::string encodePath(std::string_view path);

} // namespace http
