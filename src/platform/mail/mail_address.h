// What counts as one mail address in this program, for every place that puts
// one into an envelope or a header: the sender, the reply-to address, each
// recipient, and the lists the send window builds from its fields and the
// contacts. A text that passes is a single plain mailbox (local@domain) with
// nothing that could end a protocol line or start another command.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace mail {

// True for "local@domain": a dot-atom local part of at most 64 characters
// and a domain of letters, digits and hyphens in dot-separated labels, the
// whole at most 254 characters, once the domain is in its ASCII form. The
// domain may be internationalised ("ñandú.com.ar", IDNA through libidn2) and
// the local part may hold UTF-8 letters (RFC 6531). No blank, control
// character (CR, LF, NUL), angle bracket, comma, semicolon, quote or byte
// that is not part of a well-formed UTF-8 character is accepted.
bool isMailAddress(std::string_view address);

// The address as the envelope carries it: its domain in ASCII form
// ("juan@xn--and-6ma2c.com.ar"), the local part as it is. Empty when the
// text is no address.
std::string envelopeAddress(std::string_view address);

// True when the local part holds characters beyond ASCII: such an address
// goes only to a server that offers SMTPUTF8.
bool hasUnicodeLocalPart(std::string_view address);

// The address as a message may show it: control characters written as
// \r, \n, \0 or \xNN, and a long text cut with "...".
std::string shownAddress(std::string_view address);

// The first text of `addresses` (each trimmed of blanks, empty ones skipped)
// that is not an address; empty when all are.
std::string firstBadAddress(const std::vector<std::string> &addresses);

} // namespace mail
