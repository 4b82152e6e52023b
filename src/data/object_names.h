// Text routines for object names as the program writes them: owner, dot and
// object ("dbo.Clientes"); a name in square brackets; a name followed by a
// blank, "->" and a connection; and a file path.
#pragma once

#include <string>

namespace data {

// No dot: the name. One dot: the part after it when `rnPart` is not 0, the
// owner before it when it is 0. Two or more dots: `rsName` loses its owner
// (as StripOwner) and that is the result.
std::string stSTF(std::string &rsName, int rnPart);
std::string stSTF(const std::string &rsName, int rnPart);

// "[" + name + "]" for a name with a blank that is not bracketed yet.
std::string AddBrackets(const std::string &rObjName);
// The name before " ->connection". A text that begins with "->" raises 5.
std::string StripConnect(const std::string &rsTblName);
// A name that begins with "[" without its first and last characters; the
// single character "[" raises 5.
std::string StripBrackets(const std::string &rsObjName);
// The text after the first dot, written back into `rsTblName`; unchanged
// without a dot.
std::string StripOwner(std::string &rsTblName);
std::string StripOwner(const std::string &rsTblName);
// The folder of a path without its closing separator ("C:\dir\f.txt" gives
// "C:\dir"); "" without a separator. Never raises.
std::string StripFileName(const std::string &rsFileName);

} // namespace data
