// The connection's error list: what the provider reported about the last
// call that failed. Callers written for the suite's server read the native
// number of item 0 (2627, 547, 8152, 11 ...) to decide what happened.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace adodb {

class Error
{
public:
    Error() = default;
    Error(std::int32_t number, int nativeError, std::string sqlState, std::string description, std::string source)
        : number_(number), nativeError_(nativeError), sqlState_(std::move(sqlState)),
          description_(std::move(description)), source_(std::move(source))
    {
    }

    std::int32_t number() const { return number_; }
    int nativeError() const { return nativeError_; }
    const std::string &sqlState() const { return sqlState_; }
    const std::string &description() const { return description_; }
    const std::string &source() const { return source_; }

private:
    std::int32_t number_ = 0;
    int nativeError_ = 0;
    std::string sqlState_;
    std::string description_;
    std::string source_;
};

class Errors
{
public:
    int count() const { return static_cast<int>(items_.size()); }
    bool empty() const { return items_.empty(); }
    // Throws rt::Error 3265 for an index outside the list.
    const Error &item(int index) const;
    const Error &operator[](int index) const { return item(index); }
    void clear() { items_.clear(); }

    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

    // Filled by the layer when a provider call fails.
    void assign(std::vector<Error> items) { items_ = std::move(items); }

private:
    std::vector<Error> items_;
};

} // namespace adodb
