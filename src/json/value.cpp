#include "json/value.h"

#include "platform/errors/error.h"

namespace json {

Value::Value(std::unique_ptr<Object> object) : v_(std::move(object)) {}
Value::Value(std::unique_ptr<Array> array) : v_(std::move(array)) {}
Value::~Value() = default;

Value Value::null()
{
    return Value(NullTag{});
}

Value Value::nothing()
{
    return Value(NothingTag{});
}

Kind Value::kind() const
{
    static constexpr Kind kinds[] = {Kind::Empty, Kind::Null,   Kind::Boolean, Kind::Number, Kind::Text,
                                     Kind::Date,  Kind::Object, Kind::Array,   Kind::Nothing};
    return kinds[v_.index()];
}

void Object::add(std::u16string key, Value value)
{
    if (exists(key))
        throw rt::Error::runtime(rt::errnum::DuplicateKey);
    index_.emplace(key, members_.size());
    members_.emplace_back(std::move(key), std::move(value));
}

Value &Object::item(const std::u16string &key)
{
    auto found = index_.find(key);
    if (found != index_.end())
        return members_[found->second].second;
    add(key, Value());
    return members_.back().second;
}

const std::u16string &Object::keyAt(std::int32_t position) const
{
    if (position < 1 || position > count())
        throw rt::Error::runtime(rt::errnum::SubscriptOutOfRange);
    return members_[static_cast<std::size_t>(position - 1)].first;
}

Value &Object::valueAt(std::int32_t position)
{
    if (position < 1 || position > count())
        throw rt::Error::runtime(rt::errnum::SubscriptOutOfRange);
    return members_[static_cast<std::size_t>(position - 1)].second;
}

Value &Array::item(std::int32_t position)
{
    if (position < 1 || position > count())
        throw rt::Error::runtime(rt::errnum::SubscriptOutOfRange);
    return items_[static_cast<std::size_t>(position - 1)];
}

} // namespace json
