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
// that is not part of a well-formed UTF-8 character is accepted, and no
// hidden character (isHiddenCharacter) anywhere in it.
bool isMailAddress(std::string_view address);

// Whether `c` is a character no address may hold because the operator
// cannot see it, or sees something else than what the server gets: by
// Unicode general category (ICU), the controls (Cc: C0, C1 as NEL and CSI),
// the format characters (Cf: bidi overrides and isolates, zero-width space
// and joiners, soft hyphen, byte order mark), every space separator (Zs:
// the blank, the no-break spaces), the line and paragraph separators (Zl,
// Zp), surrogates (Cs) and unassigned code points (Cn); and any character
// of another category that Unicode marks default-ignorable (drawn as
// nothing: Hangul fillers, variation selectors).
bool isHiddenCharacter(char32_t c);

// The address as every place of the program takes it from a field, a list
// or a contact: the blanks and tabs around it dropped, nothing else. What is
// left is then an address or is refused whole.
std::string trimmedAddress(std::string_view text);

// The address as the envelope carries it: its domain in ASCII form
// ("juan@xn--and-6ma2c.com.ar"), the local part as it is. Empty when the
// text is no address.
std::string envelopeAddress(std::string_view address);

// True when the local part holds characters beyond ASCII: such an address
// goes only to a server that offers SMTPUTF8.
bool hasUnicodeLocalPart(std::string_view address);

// The address as a message may show it: control characters written as
// \r, \n, \0 or \xNN, a byte that starts no UTF-8 character as \xNN,
// every other hidden character as <U+XXXX> (a right-to-left override is
// "<U+202E>"), and a long text cut with "...".
std::string shownAddress(std::string_view address);

// The first text of `addresses` (each trimmed as trimmedAddress does, empty
// ones skipped) that is not an address; empty when all are.
std::string firstBadAddress(const std::vector<std::string> &addresses);

} // namespace mail
