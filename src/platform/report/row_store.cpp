#include "platform/report/row_store.h"

#include "platform/report/value_codec.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

namespace report {

namespace {
// Each chunk is one huge page of the system's, where it has them: a page
// first touched costs the kernel as much for 4 KB as for 2 MB, and a hundred
// thousand rows fill thousands of small ones.
constexpr std::size_t ChunkSize = std::size_t(2) << 20;

// Where a field that is not stored reads from.
const char *nullValue()
{
    static const std::string bytes = [] {
        std::string b;
        codec::putValue(b, rt::Variant::null());
        return b;
    }();
    return bytes.data();
}
const rt::Variant &empty()
{
    static const rt::Variant v;
    return v;
}

const rt::Variant &nullVariant()
{
    static const rt::Variant v = rt::Variant::null();
    return v;
}
} // namespace

// At least one whole chunk, also for a row that stores nothing.
RowStore::Chunk::Chunk(std::size_t atLeast)
    : capacity_(std::max<std::size_t>(1, (atLeast + ChunkSize - 1) / ChunkSize) * ChunkSize)
{
    data_ = static_cast<char *>(std::aligned_alloc(ChunkSize, capacity_));
    if (!data_)
        throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
    // Advice only: where the system declines, the chunk keeps small pages.
    madvise(data_, capacity_, MADV_HUGEPAGE);
#endif
}

RowStore::Chunk::~Chunk()
{
    std::free(data_);
}

RowStore::Chunk::Chunk(Chunk &&other) noexcept : data_(other.data_), size_(other.size_), capacity_(other.capacity_)
{
    other.data_ = nullptr;
    other.size_ = other.capacity_ = 0;
}

void RowStore::Chunk::append(const std::string &bytes)
{
    std::memcpy(data_ + size_, bytes.data(), bytes.size());
    size_ += bytes.size();
}

RowStore::RowStore(std::size_t width, const std::vector<bool> &kept) : width_(width), slot_(width, width)
{
    for (std::size_t i = 0; i < width; ++i)
        if (i >= kept.size() || kept[i]) {
            slot_[i] = kept_.size();
            kept_.push_back(i);
        }
}

template <class Value> void RowStore::pack(const Value &value)
{
    scratch_.clear();
    for (std::size_t i : kept_)
        codec::putValue(scratch_, value(i));
    if (chunks_.empty() || scratch_.size() > chunks_.back().room())
        chunks_.emplace_back(scratch_.size());
    offsets_.push_back(std::uint64_t(chunks_.size() - 1) << 32 | chunks_.back().size());
    chunks_.back().append(scratch_);
}

void RowStore::append(const std::vector<rt::Variant> &row)
{
    pack([&](std::size_t i) -> const rt::Variant & { return i < row.size() ? row[i] : empty(); });
}

void RowStore::append(const std::vector<const rt::Variant *> &row)
{
    pack([&](std::size_t i) -> const rt::Variant & { return i < row.size() && row[i] ? *row[i] : nullVariant(); });
}

void RowStore::positions(std::size_t row, std::vector<const char *> &out) const
{
    const char *p = start(row);
    out.assign(width_, nullValue());
    for (std::size_t i : kept_) {
        out[i] = p;
        codec::skipValue(p);
    }
}

rt::Variant RowStore::valueAt(const char *position)
{
    return codec::getValue(position);
}

rt::Variant RowStore::value(std::size_t row, std::size_t field) const
{
    const std::size_t place = slot_[field];
    if (place == width_)
        return rt::Variant::null();
    const char *p = start(row);
    for (std::size_t i = 0; i < place; ++i)
        codec::skipValue(p);
    return codec::getValue(p);
}

std::vector<rt::Variant> RowStore::row(std::size_t row) const
{
    const char *p = start(row);
    std::vector<rt::Variant> out(width_, rt::Variant::null());
    for (std::size_t i : kept_)
        out[i] = codec::getValue(p);
    return out;
}

} // namespace report
