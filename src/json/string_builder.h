// cStringBuilder: a growable UTF-16 text buffer. Appends copy into spare
// capacity that grows by whole chunks, so building a long text from many small
// pieces reallocates only now and then. Lengths, positions and sizes count
// 16-bit units (one character is one unit). Every failure is an rt::Error
// raised before anything changes: 9 for a position outside the text, 6 when a
// size leaves the signed 32-bit byte counts the buffer keeps.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

class cStringBuilder
{
public:
    cStringBuilder() = default;
    cStringBuilder(const cStringBuilder &) = delete;
    cStringBuilder &operator=(const cStringBuilder &) = delete;

    std::int32_t Length() const { return usedBytes_ / 2; }
    std::int32_t Capacity() const { return capacityBytes_ / 2; }
    std::int32_t ChunkSize() const { return chunkBytes_ / 2; }
    // 5 for 0 or below (growth would never end), 6 from 2^30 on.
    void setChunkSize(std::int32_t iChunkSize);

    std::u16string toString() const;
    void setTheString(const std::u16string &sThis);
    void Clear();
    void AppendNL(const std::u16string &sThis);
    void Append(const std::u16string &sThis);
    void AppendByVal(std::u16string sThis);
    // Before the unit at zero-based `iIndex`, 0 to Length.
    void Insert(std::int32_t iIndex, const std::u16string &sThis);
    void InsertByVal(std::int32_t iIndex, std::u16string sThis);
    void Remove(std::int32_t iIndex, std::int32_t lLen);
    // One-based position of the first occurrence from `lStartIndex` (below 1:
    // from the start), 0 when none. `compare` 0 compares units exactly, 1
    // ignores letter case as the runtime's text comparison; any other is 5.
    std::int32_t Find(const std::u16string &sToFind, std::int32_t lStartIndex = 1, int compare = 1) const;
    // Gives back whole chunks of spare capacity, keeping at most one.
    void HeapMinimize();

private:
    // Raises the capacity by whole chunks until it holds `requiredBytes`.
    void growTo(std::int32_t requiredBytes);
    // Moves the text to storage of `units` units.
    void reallocate(std::size_t units);
    // A byte offset from an address; the original computed addresses in a
    // signed 32-bit integer, here it is plain pointer arithmetic.
    static char *SumaSinSigno(char *inicio, std::int32_t incremento);
    char *bytes() const { return reinterpret_cast<char *>(buffer_.get()); }

    // The storage behind the capacity. It grows at least twofold, so that a
    // long text costs few copies however small the chunk; the capacity the
    // builder reports still grows by whole chunks.
    std::unique_ptr<char16_t[]> buffer_;
    std::size_t storageUnits_ = 0;
    std::int32_t chunkBytes_ = 16384;
    std::int32_t usedBytes_ = 0;
    std::int32_t capacityBytes_ = 0;
};
