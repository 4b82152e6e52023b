#include "platform/report/row_store.h"

#include "platform/report/value_codec.h"

#include <algorithm>

namespace report {

namespace {
constexpr std::size_t ChunkSize = std::size_t(1) << 20;
}

void RowStore::append(const std::vector<rt::Variant> &row)
{
    scratch_.clear();
    for (std::size_t i = 0; i < width_; ++i)
        codec::putValue(scratch_, i < row.size() ? row[i] : rt::Variant());
    if (chunks_.empty() || chunks_.back().size() + scratch_.size() > chunks_.back().capacity()) {
        chunks_.emplace_back();
        chunks_.back().reserve(std::max(ChunkSize, scratch_.size()));
    }
    offsets_.push_back(std::uint64_t(chunks_.size() - 1) << 32 | chunks_.back().size());
    chunks_.back().append(scratch_);
}

void RowStore::positions(std::size_t row, std::vector<const char *> &out) const
{
    out.resize(width_);
    const char *p = start(row);
    for (std::size_t i = 0; i < width_; ++i) {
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
    const char *p = start(row);
    for (std::size_t i = 0; i < field; ++i)
        codec::skipValue(p);
    return codec::getValue(p);
}

std::vector<rt::Variant> RowStore::row(std::size_t row) const
{
    std::vector<rt::Variant> out(width_);
    const char *p = start(row);
    for (rt::Variant &v : out)
        v = codec::getValue(p);
    return out;
}

} // namespace report
