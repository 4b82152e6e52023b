// The pages of a large report, kept in a temporary file as they are laid
// out, a few bytes a value, and read back one page at a time: the preview
// turns to any page, the PDF and the saved report go through them in order,
// and no destination holds more than a page of lines as objects. The file,
// in the program's temporary folder, has no name and goes away with the spool.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <mutex>
#include <vector>

namespace report {

struct Page;

class PageSpool
{
public:
    PageSpool();
    ~PageSpool();
    PageSpool(const PageSpool &) = delete;
    PageSpool &operator=(const PageSpool &) = delete;

    void append(const Page &page);
    std::size_t size() const { return offsets_.size(); }
    // Page `index` (below size()) as it was appended.
    Page read(std::size_t index) const;

private:
    static constexpr std::size_t BufferSize = 1 << 20;

    std::unique_ptr<char[]> buffer_; // the file's, until it is closed
    std::FILE *file_ = nullptr;
    std::vector<std::uint64_t> offsets_; // where each page starts; the end of the last one after them
    std::uint64_t end_ = 0;
    mutable std::mutex mutex_;       // one write position; reads take their own
    mutable bool unflushed_ = false; // pages written since the buffer last went to the file
};

} // namespace report
