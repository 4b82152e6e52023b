// Error: the runtime's Err object as a value (number, description, source),
// thrown as an exception by any statement that fails. Routines that trap their
// errors catch it in the step runner (step_runner.h) and hand it to a dialog.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace rt {

class Error : public std::runtime_error
{
public:
    Error(std::int32_t number, std::string description, std::string source = {});

    std::int32_t number() const { return number_; }
    const std::string &description() const { return description_; }
    const std::string &source() const { return source_; }
    void setSource(std::string source) { source_ = std::move(source); }

    // The runtime's own errors with its own texts ("Type mismatch" ...).
    static Error runtime(std::int32_t number);

private:
    std::int32_t number_;
    std::string description_;
    std::string source_;
};

// Numbers the program tests for.
namespace errnum {
constexpr std::int32_t InvalidProcedureCall = 5;
constexpr std::int32_t Overflow = 6;
constexpr std::int32_t SubscriptOutOfRange = 9;
constexpr std::int32_t DivisionByZero = 11;
constexpr std::int32_t TypeMismatch = 13;
constexpr std::int32_t FileNotFound = 53;
constexpr std::int32_t InvalidUseOfNull = 94;
constexpr std::int32_t ObjectRequired = 424;
constexpr std::int32_t DuplicateKey = 457;
constexpr std::int32_t NotSupported = 438;
} // namespace errnum

} // namespace rt
