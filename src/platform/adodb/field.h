// Field and Fields: the columns of a recordset's current row.
#pragma once

#include "platform/adodb/constants.h"
#include "platform/runtime/variant.h"

#include <string>
#include <string_view>
#include <vector>

namespace adodb {

namespace detail {
struct RecordsetCore;
}

class Field
{
public:
    Field(const Field &) = default;
    // Assigning one field to another assigns its value, as the default
    // property did in the original ("rs!a = rs2!b").
    Field &operator=(const Field &other);
    Field &operator=(const rt::Variant &value);

    const std::string &name() const;
    // The value of the current row (or of the pending edit). Throws 3021 at BOF or EOF.
    rt::Variant value() const;
    // The same without a copy, for a caller reading many rows: it stands
    // until the recordset moves or the value is changed.
    const rt::Variant &valueRef() const;
    operator rt::Variant() const { return value(); }
    // Starts an edit of the current row when none is pending. Throws 3251 on a read-only recordset.
    void setValue(const rt::Variant &value);
    // The value as read, before the pending edit.
    rt::Variant originalValue() const;
    // Appends bytes (a text's bytes) to the value of the pending edit: a Null
    // or Empty value becomes the chunk itself. Starts an edit like setValue.
    void appendChunk(const rt::Variant &chunk);

    DataType type() const;
    long definedSize() const;
    long actualSize() const;
    int precision() const;
    int numericScale() const;

private:
    friend struct detail::RecordsetCore;
    Field(detail::RecordsetCore *rs, int index) : rs_(rs), index_(index) {}
    detail::RecordsetCore *rs_;
    int index_;
};

class Fields
{
public:
    int count() const { return static_cast<int>(fields_.size()); }
    // Throws 3265 for an ordinal or name the recordset does not have.
    // Names match without regard to letter case.
    Field &item(int index);
    Field &item(std::string_view name);
    Field &operator[](int index) { return item(index); }
    Field &operator[](std::string_view name) { return item(name); }
    Field &operator[](const char *name) { return item(std::string_view(name)); }
    // -1 when there is no such field.
    int indexOf(std::string_view name) const;

    auto begin() { return fields_.begin(); }
    auto end() { return fields_.end(); }

private:
    friend struct detail::RecordsetCore;
    std::vector<Field> fields_;
    std::vector<std::string> folded_;
};

} // namespace adodb
