#include "platform/errors/error.h"

namespace rt {

Error::Error(std::int32_t number, std::string description, std::string source)
    : std::runtime_error(description), number_(number), description_(std::move(description)), source_(std::move(source))
{
}

Error Error::runtime(std::int32_t number)
{
    const char *text = "Application-defined or object-defined error";
    switch (number) {
    case errnum::InvalidProcedureCall:
        text = "Invalid procedure call or argument";
        break;
    case errnum::Overflow:
        text = "Overflow";
        break;
    case errnum::SubscriptOutOfRange:
        text = "Subscript out of range";
        break;
    case errnum::DivisionByZero:
        text = "Division by zero";
        break;
    case errnum::TypeMismatch:
        text = "Type mismatch";
        break;
    case errnum::FileNotFound:
        text = "File not found";
        break;
    case errnum::InvalidUseOfNull:
        text = "Invalid use of Null";
        break;
    case errnum::ObjectRequired:
        text = "Object required";
        break;
    case errnum::DuplicateKey:
        text = "This key is already associated with an element of this collection";
        break;
    case errnum::NotSupported:
        text = "Object doesn't support this property or method";
        break;
    default:
        break;
    }
    return Error(number, text, "trelvox");
}

} // namespace rt
