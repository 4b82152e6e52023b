// cDirItem and cDirList: the entries of a remote folder as the FTP client
// lists them, in the server's order, keyed by name without regard to case.
#pragma once

#include "platform/runtime/datetime.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

struct cDirItem
{
    bool ReadOnly = false;
    bool Hidden = false;
    bool System = false;
    bool Directory = false;
    bool Archive = false;
    bool Normal = false;
    bool Temporary = false;
    bool Compressed = false;
    bool Offline = false;
    rt::DateTime CreationTime;
    rt::DateTime LastAccessTime;
    rt::DateTime LastWriteTime;
    std::int32_t FileSize = 0;
    std::string Filename;
};

class cDirList
{
public:
    // The Booleans from the attribute word's bits. Of two names that differ
    // only in case (or not at all) the first is kept and the second dropped.
    void Add(std::int32_t lAttrib, rt::DateTime dtCreationTime, rt::DateTime dtLastAccessTime,
             rt::DateTime dtLastWriteTime, std::int32_t lFileSize, const std::string &sFilename);
    // Removes every item.
    void Clear();
    // By position counted from 1: error 9 when out of range.
    const cDirItem &Item(std::int32_t posicion) const;
    // By name, without regard to case: error 5 when absent.
    const cDirItem &Item(const std::string &nombre) const;
    std::int32_t Count() const { return static_cast<std::int32_t>(items_.size()); }

    // The for-each walk over the items in order.
    std::vector<cDirItem>::const_iterator begin() const { return items_.begin(); }
    std::vector<cDirItem>::const_iterator end() const { return items_.end(); }

private:
    const cDirItem *find(const std::string &nombre) const;
    std::vector<cDirItem> items_;
    // Position in items_ by the name folded as the runtime's text comparison
    // folds it: a folder of thousands of names is listed with one lookup a
    // name, not a walk over the names before it.
    std::unordered_map<std::string, std::size_t> porNombre_;
};
