// A file name built from a value of the books (an account, a voucher kind, a
// document name) is a name inside its folder and nothing more. The value is
// the business's, not the program's: an account "../../x" must not write
// beside the folder, "CLI/001" must not ask for a folder that is not there,
// a line break or a right-to-left override must not hide what the name ends
// in, and a value that is a name the system keeps for itself ("..", "CON")
// must not stand for that. Every such name goes through here; the value
// itself (in a mail, a log row, a query) stays as it is.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// `name` as one file name: "/", "\", the characters a Windows system keeps
// out of a name (": * ? \" < > |"), the attachment list separators ";" and
// ",", control characters (C0, DEL, C1, the line and paragraph separators),
// the invisible direction marks and overrides, and bytes that are not UTF-8
// each become "_"; a name that is
// empty or made only of dots has each of its characters as "_"; a name whose
// part before the first dot is a device name of Windows (CON, PRN, AUX, NUL,
// COM1-COM9, LPT1-LPT9, any case, blanks after it ignored) gets "_" after
// that part, for the mailed file lands on such systems too. Anything else
// (blanks, accents, dots inside) stays, so an ordinary value keeps its name.
std::string safeFileName(std::string_view name);

} // namespace platform
