/*
 * Keeps a folder listing as a vector in arrival order plus a map from each lower-cased name to its
 * position. Add fills both, Clear empties both together, and the two Item lookups read through
 * them.
 */
#include "transfer/c_dir_list.h"

#include "platform/errors/error.h"
#include "platform/runtime/strings.h"

void cDirList::Add(std::int32_t lAttrib, rt::DateTime dtCreationTime, rt::DateTime dtLastAccessTime,
                   rt::DateTime dtLastWriteTime, std::int32_t lFileSize, const std::string &sFilename)
{
    // try_emplace stores the folded name with the position the item is about to take. A repeat
    // such as "A.TXT" after "a.txt" inserts nothing and returns here, so the first entry and its
    // index stay.
    if (!porNombre_.try_emplace(rt::LCase(sFilename), items_.size()).second)
        return;
    cDirItem item;
    item.ReadOnly = lAttrib & 1;
    item.Hidden = lAttrib & 2;
    item.System = lAttrib & 4;
    item.Directory = lAttrib & 16;
    item.Archive = lAttrib & 32;
    item.Normal = lAttrib & 128;
    item.Temporary = lAttrib & 256;
    item.Compressed = lAttrib & 2048;
    item.Offline = lAttrib & 4096;
    item.CreationTime = dtCreationTime;
    item.LastAccessTime = dtLastAccessTime;
    item.LastWriteTime = dtLastWriteTime;
    item.FileSize = lFileSize;
    item.Filename = sFilename;
    items_.push_back(std::move(item));
}

void cDirList::Clear()
{
    items_.clear();
    porNombre_.clear();
}

const cDirItem *cDirList::find(const std::string &nombre) const
{
    const auto hallado = porNombre_.find(rt::LCase(nombre));
    return hallado == porNombre_.end() ? nullptr : &items_[hallado->second];
}

const cDirItem &cDirList::Item(std::int32_t posicion) const
{
    // Positions run from 1 to Count(): with three items, 0 and 4 both throw, and 3 reads
    // items_[2].
    if (posicion < 1 || posicion > Count())
        throw rt::Error::runtime(rt::errnum::SubscriptOutOfRange);
    return items_[static_cast<std::size_t>(posicion - 1)];
}

const cDirItem &cDirList::Item(const std::string &nombre) const
{
    const cDirItem *item = find(nombre);
    if (!item)
        throw rt::Error::runtime(rt::errnum::InvalidProcedureCall);
    return *item;
}
