#include "data/object_names.h"

#include "platform/runtime/strings.h"

#include <algorithm>

namespace data {

std::string stSTF(std::string &rsName, int rnPart)
{
    const long dot = rt::InStr(rsName, ".");
    if (dot == 0)
        return rsName;
    if (std::count(rsName.begin(), rsName.end(), '.') > 1)
        return StripOwner(rsName);
    return rnPart != 0 ? rt::Mid(rsName, dot + 1) : rt::Left(rsName, dot - 1);
}

std::string stSTF(const std::string &rsName, int rnPart)
{
    std::string copy = rsName;
    return stSTF(copy, rnPart);
}

std::string AddBrackets(const std::string &rObjName)
{
    if (rt::Left(rObjName, 1) != "[" && rt::InStr(rObjName, " ") > 0)
        return "[" + rObjName + "]";
    return rObjName;
}

std::string StripConnect(const std::string &rsTblName)
{
    const long arrow = rt::InStr(rsTblName, "->");
    if (arrow == 0)
        return rsTblName;
    // Drops the blank before the arrow as well; with the arrow first there is
    // nothing before it, and the runtime's Left refuses the negative length.
    return rt::Left(rsTblName, arrow - 2);
}

std::string StripBrackets(const std::string &rsObjName)
{
    if (rt::Left(rsObjName, 1) != "[")
        return rsObjName;
    return rt::Mid(rsObjName, 2, rt::Len(rsObjName) - 2);
}

std::string StripOwner(std::string &rsTblName)
{
    const long dot = rt::InStr(rsTblName, ".");
    if (dot > 0)
        rsTblName = rt::Mid(rsTblName, dot + 1);
    return rsTblName;
}

std::string StripOwner(const std::string &rsTblName)
{
    std::string copy = rsTblName;
    return StripOwner(copy);
}

std::string StripFileName(const std::string &rsFileName)
{
    // Stored paths come from Windows workstations; a path written here uses "/".
    const long slash = std::max(rt::InStrRev(rsFileName, "\\"), rt::InStrRev(rsFileName, "/"));
    if (slash == 0)
        return {};
    return rt::Left(rsFileName, slash - 1);
}

} // namespace data
