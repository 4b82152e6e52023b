// The fetched rows of a report, packed a few bytes a value (value_codec.h)
// instead of a Variant object per field: a report of a hundred thousand rows
// of thirty-odd columns held them in several hundred megabytes. Rows are
// appended once and read back by field; the run decodes only the fields its
// formulas ask for.
#pragma once

#include "platform/runtime/variant.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace report {

class RowStore
{
public:
    // Only the fields flagged in `kept` (one flag per field; none: all) are
    // stored; the others read as Null and cost nothing to step over.
    explicit RowStore(std::size_t width = 0, const std::vector<bool> &kept = {});

    std::size_t size() const { return offsets_.size(); }
    std::size_t width() const { return width_; }

    // `row` has width() values.
    void append(const std::vector<rt::Variant> &row);
    // The same from where each value is (width() of them; null: Null).
    void append(const std::vector<const rt::Variant *> &row);
    rt::Variant value(std::size_t row, std::size_t field) const;
    std::vector<rt::Variant> row(std::size_t row) const;
    // Where each field of `row` starts, for value(...) of one field after another.
    void positions(std::size_t row, std::vector<const char *> &out) const;
    static rt::Variant valueAt(const char *position);

private:
    // Packs the kept fields, `value(i)` giving field i.
    template <class Value> void pack(const Value &value);
    const char *start(std::size_t row) const
    {
        return chunks_[offsets_[row] >> 32].data() + (offsets_[row] & 0xffffffffu);
    }

    std::size_t width_;
    std::vector<std::size_t> kept_; // the stored fields, in row order
    std::vector<std::size_t> slot_; // each field's place among them, or width_ when not stored
    // Filled a chunk at a time, a row never split: one growing buffer would
    // hold up to twice the rows while it doubles, and copy them each time.
    class Chunk
    {
    public:
        explicit Chunk(std::size_t atLeast);
        ~Chunk();
        Chunk(Chunk &&other) noexcept;
        Chunk(const Chunk &) = delete;
        Chunk &operator=(const Chunk &) = delete;
        Chunk &operator=(Chunk &&) = delete;

        const char *data() const { return data_; }
        std::size_t size() const { return size_; }
        std::size_t room() const { return capacity_ - size_; }
        void append(const std::string &bytes);

    private:
        char *data_;
        std::size_t size_ = 0;
        std::size_t capacity_;
    };
    std::vector<Chunk> chunks_;
    std::vector<std::uint64_t> offsets_; // chunk in the high half, place in it in the low half
    std::string scratch_;
};

} // namespace report
