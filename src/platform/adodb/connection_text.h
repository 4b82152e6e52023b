// Connection texts as the program writes them: "key=value;" pairs whose keys
// match without regard to case, with blanks allowed around "=" ("Database =X").
#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace adodb {

// Aliases of one setting ("UID", "User ID" ...).
using KeyList = std::vector<std::string_view>;

class ConnectionText
{
public:
    static ConnectionText parse(std::string_view text);

    // The value of the first key present among `keys` (aliases of one setting).
    std::optional<std::string> find(const KeyList &keys) const;
    std::string value(const KeyList &keys) const { return find(keys).value_or(""); }
    bool has(const KeyList &keys) const { return find(keys).has_value(); }

    // Replaces every key among `keys` by one pair, or appends it.
    void set(const KeyList &keys, const std::string &value);
    void remove(const KeyList &keys);

    // "key=value;" pairs again; values that need it are put in braces.
    std::string toString() const;

    const std::vector<std::pair<std::string, std::string>> &items() const { return items_; }

private:
    std::vector<std::pair<std::string, std::string>> items_;
};

} // namespace adodb
