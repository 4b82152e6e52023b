/*
 * Keeps a UTF-16 text in a heap buffer whose sizes are counted in bytes, two per unit. usedBytes_
 * is the length of the text, and capacityBytes_ is a logical capacity that grows in whole chunks
 * of chunkBytes_. storageUnits_ is what is actually allocated, and it may be larger. Writers call
 * growTo before copying, and HeapMinimize trims capacity and storage. Every size is checked
 * against the int32 range and raises Overflow instead of wrapping.
 */
#include "json/string_builder.h"

#include "platform/errors/error.h"
#include "json/text16.h"

#include <algorithm>
#include <cstring>

namespace {

[[noreturn]] void fail(std::int32_t number)
{
    throw rt::Error::runtime(number);
}

std::int32_t checkedAdd(std::int32_t a, std::int32_t b)
{
    std::int32_t sum = 0;
    if (__builtin_add_overflow(a, b, &sum))
        fail(rt::errnum::Overflow);
    return sum;
}

// Texts longer than INT32_MAX/2 units would not fit a byte count, so they raise Overflow.
std::int32_t byteCount(std::size_t units)
{
    if (units > static_cast<std::size_t>(INT32_MAX / 2))
        fail(rt::errnum::Overflow);
    return static_cast<std::int32_t>(units * 2);
}

} // namespace

void cStringBuilder::setChunkSize(std::int32_t iChunkSize)
{
    if (iChunkSize <= 0)
        fail(rt::errnum::InvalidProcedureCall);
    // The size is given in units and kept in bytes. It only sets the step of later growth and
    // trimming; the buffer itself is not touched.
    std::int32_t bytes = 0;
    if (__builtin_mul_overflow(iChunkSize, 2, &bytes))
        fail(rt::errnum::Overflow);
    chunkBytes_ = bytes;
}

std::u16string cStringBuilder::toString() const
{
    if (usedBytes_ <= 0)
        return {};
    return std::u16string(buffer_.get(), static_cast<std::size_t>(usedBytes_ / 2));
}

void cStringBuilder::setTheString(const std::u16string &sThis)
{
    std::int32_t n = byteCount(sThis.size());
    // An empty text frees the buffer through Clear.
    if (n == 0) {
        Clear();
        return;
    }
    // growTo only grows, so a shorter text overwrites the start and usedBytes_ drops to its size.
    growTo(n);
    std::memcpy(bytes(), sThis.data(), static_cast<std::size_t>(n));
    usedBytes_ = n;
}

void cStringBuilder::Clear()
{
    buffer_.reset();
    storageUnits_ = 0;
    usedBytes_ = 0;
    capacityBytes_ = 0;
}

void cStringBuilder::AppendNL(const std::u16string &sThis)
{
    Append(sThis);
    Append(u"\r\n");
}

void cStringBuilder::Append(const std::u16string &sThis)
{
    std::int32_t n = byteCount(sThis.size());
    std::int32_t newLength = checkedAdd(usedBytes_, n);
    growTo(newLength);
    // With nothing to copy the buffer may still be null, so memcpy is skipped.
    if (n > 0)
        std::memcpy(SumaSinSigno(bytes(), usedBytes_), sThis.data(), static_cast<std::size_t>(n));
    usedBytes_ = newLength;
}

void cStringBuilder::AppendByVal(std::u16string sThis)
{
    Append(sThis);
}

void cStringBuilder::Insert(std::int32_t iIndex, const std::u16string &sThis)
{
    // The index is 0-based and counted in units; an index equal to Length() inserts at the end.
    if (iIndex < 0 || iIndex > Length())
        fail(rt::errnum::SubscriptOutOfRange);
    std::int32_t n = byteCount(sThis.size());
    growTo(checkedAdd(usedBytes_, n));
    if (n == 0)
        return;
    char *at = SumaSinSigno(bytes(), iIndex * 2);
    // The tail moves up by n bytes first; memmove is used because the source and destination
    // overlap.
    std::memmove(SumaSinSigno(at, n), at, static_cast<std::size_t>(usedBytes_ - iIndex * 2));
    std::memcpy(at, sThis.data(), static_cast<std::size_t>(n));
    usedBytes_ += n;
}

void cStringBuilder::InsertByVal(std::int32_t iIndex, std::u16string sThis)
{
    Insert(iIndex, sThis);
}

void cStringBuilder::Remove(std::int32_t iIndex, std::int32_t lLen)
{
    if (iIndex < 0 || lLen < 0)
        fail(rt::errnum::SubscriptOutOfRange);
    // Computed in 64 bits so that iIndex plus lLen cannot wrap past the check. For example, with
    // Length 5, Remove(3, 2) gives an end of 5 and from of 10 bytes, moves nothing and leaves 3
    // units.
    std::int64_t end = std::int64_t(iIndex) + lLen;
    if (end > Length())
        fail(rt::errnum::SubscriptOutOfRange);
    std::int32_t from = static_cast<std::int32_t>(end * 2);
    if (lLen > 0)
        std::memmove(SumaSinSigno(bytes(), iIndex * 2), SumaSinSigno(bytes(), from),
                     static_cast<std::size_t>(usedBytes_ - from));
    usedBytes_ -= lLen * 2;
}

std::int32_t cStringBuilder::Find(const std::u16string &sToFind, std::int32_t lStartIndex, int compare) const
{
    // compare 0 matches units exactly and 1 ignores case by upper-casing both sides; any other
    // value raises InvalidProcedureCall.
    if (compare != 0 && compare != 1)
        fail(rt::errnum::InvalidProcedureCall);
    std::int32_t start = lStartIndex < 1 ? 1 : lStartIndex;
    std::int32_t length = Length();
    // An empty builder finds nothing, not even an empty text; otherwise an empty text is found at
    // the start position.
    if (length == 0 || start > length)
        return 0;
    if (sToFind.empty())
        return start;
    std::u16string_view hay(buffer_.get(), static_cast<std::size_t>(length));
    std::size_t at = std::u16string::npos;
    if (compare == 0) {
        at = hay.find(sToFind, static_cast<std::size_t>(start - 1));
    } else {
        std::u16string foldedHay = json::upperCase16(hay);
        at = foldedHay.find(json::upperCase16(sToFind), static_cast<std::size_t>(start - 1));
    }
    return at == std::u16string::npos ? 0 : static_cast<std::int32_t>(at) + 1;
}

void cStringBuilder::HeapMinimize()
{
    // Trims only when more than one chunk is free, then drops whole chunks until at most one chunk
    // remains free. For example, with a 100-byte chunk, a capacity of 1000 and 250 used bytes,
    // capacity ends at 300 bytes, or 150 units.
    if (capacityBytes_ - usedBytes_ <= chunkBytes_)
        return;
    while (capacityBytes_ - usedBytes_ > chunkBytes_)
        capacityBytes_ -= chunkBytes_;
    // Storage is cut to exactly the capacity, which also drops any surplus that growTo added by
    // doubling.
    reallocate(static_cast<std::size_t>(capacityBytes_ / 2));
}

void cStringBuilder::growTo(std::int32_t requiredBytes)
{
    if (requiredBytes <= capacityBytes_)
        return;
    // Whole chunks, computed before anything changes so that an overflow
    // leaves the builder as it was.
    std::int64_t missing = std::int64_t(requiredBytes) - capacityBytes_;
    // For example, with a 20-byte chunk, capacity 0 and 30 bytes required: two chunks give a
    // capacity of 40 and 20 units are allocated. If 50 bytes are then required, one more chunk
    // gives 60 bytes, or 30 units, and storage doubles to 40 units.
    std::int64_t chunks = (missing + chunkBytes_ - 1) / chunkBytes_;
    std::int64_t capacity = capacityBytes_ + chunks * chunkBytes_;
    if (capacity > INT32_MAX)
        fail(rt::errnum::Overflow);
    auto units = static_cast<std::size_t>(capacity / 2);
    if (units > storageUnits_) {
        // Never beyond the largest capacity the byte counts can report.
        constexpr std::size_t MaxUnits = INT32_MAX / 2;
        reallocate(std::max(units, std::min(storageUnits_ * 2, MaxUnits)));
    }
    capacityBytes_ = static_cast<std::int32_t>(capacity);
}

void cStringBuilder::reallocate(std::size_t units)
{
    // buffer_ is replaced only after the new storage is filled, so a failed new leaves the builder
    // as it was. A size of zero leaves no buffer.
    std::unique_ptr<char16_t[]> fresh;
    if (units > 0) {
        fresh.reset(new char16_t[units]);
        if (usedBytes_ > 0)
            std::memcpy(fresh.get(), buffer_.get(), static_cast<std::size_t>(usedBytes_));
    }
    buffer_ = std::move(fresh);
    storageUnits_ = units;
}

char *cStringBuilder::SumaSinSigno(char *inicio, std::int32_t incremento)
{
    // The offset is in bytes, so callers pass unit indexes doubled.
    return inicio + incremento;
}
