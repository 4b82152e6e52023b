// Pieces of an output made on several threads and written in order: a large
// report's pages are each turned into text on their own (read back from the
// spool, formatted), which one thread did at a fifth of the rate the file
// takes them.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace report {

// Calls `make(i)` for every i below `count`, on worker threads, and hands
// each result to `take` on the calling thread in the order of i. Only a few
// results per worker wait at any time, so the whole output is never held. An
// exception from `make` reaches the caller when its piece's turn comes, one
// from `take` at once; either way no worker is left running.
void makeInOrder(std::size_t count, const std::function<std::string(std::size_t)> &make,
                 const std::function<void(const std::string &)> &take);

} // namespace report
