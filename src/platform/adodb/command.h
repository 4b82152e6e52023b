// Command: a statement or a stored procedure with input parameters.
#pragma once

#include "platform/adodb/connection.h"
#include "platform/adodb/constants.h"
#include "platform/runtime/variant.h"

#include <string>
#include <string_view>
#include <vector>

namespace adodb {

class Recordset;

class Parameter
{
public:
    Parameter() = default;
    Parameter(std::string name, DataType type, ParameterDirection direction, long size, rt::Variant value)
        : name_(std::move(name)), type_(type), direction_(direction), size_(size), value_(std::move(value))
    {
    }

    const std::string &name() const { return name_; }
    DataType type() const { return type_; }
    ParameterDirection direction() const { return direction_; }
    long size() const { return size_; }
    const rt::Variant &value() const { return value_; }
    void setValue(rt::Variant value) { value_ = std::move(value); }

private:
    std::string name_;
    DataType type_ = DataType::Variant;
    ParameterDirection direction_ = ParameterDirection::Input;
    long size_ = 0;
    rt::Variant value_;
};

class Parameters
{
public:
    int count() const { return static_cast<int>(items_.size()); }
    void append(Parameter parameter);
    // Throws 3265 for an ordinal or name not in the list (names without regard to case).
    Parameter &item(int index);
    Parameter &item(std::string_view name);
    Parameter &operator[](int index) { return item(index); }
    Parameter &operator[](std::string_view name) { return item(name); }
    Parameter &operator[](const char *name) { return item(std::string_view(name)); }
    void remove(int index);
    void clear() { items_.clear(); }

    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

private:
    std::vector<Parameter> items_;
};

class Command
{
public:
    Command() = default;

    void setActiveConnection(const Connection &connection) { connection_ = connection; }
    const Connection &activeConnection() const { return connection_; }
    void setCommandText(std::string text) { text_ = std::move(text); }
    const std::string &commandText() const { return text_; }
    void setCommandType(CommandType type) { type_ = type; }
    CommandType commandType() const { return type_; }
    void setCommandTimeout(int seconds) { timeout_ = seconds; }
    int commandTimeout() const { return timeout_; }

    Parameters &parameters() { return parameters_; }
    const Parameters &parameters() const { return parameters_; }
    Parameter createParameter(std::string name = {}, DataType type = DataType::Variant,
                              ParameterDirection direction = ParameterDirection::Input, long size = 0,
                              rt::Variant value = {}) const;

    // Runs the command with its input parameters; text commands bind them to
    // "?" markers in order, stored procedures receive them as arguments.
    Recordset execute(long *recordsAffected = nullptr, long options = -1);

private:
    Connection connection_;
    std::string text_;
    CommandType type_ = CommandType::Unspecified;
    int timeout_ = 30;
    Parameters parameters_;
};

} // namespace adodb
