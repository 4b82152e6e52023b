#include "platform/adodb/ado_error.h"

#include "platform/adodb/constants.h"
#include "platform/adodb/errors.h"

namespace adodb {

rt::Error adoError(std::int32_t number, const char *source)
{
    const char *text = "Operation is not allowed in this context.";
    switch (number) {
    case errnum::ObjectClosed:
        text = "Operation is not allowed when the object is closed.";
        break;
    case errnum::ObjectOpen:
        text = "Operation is not allowed when the object is open.";
        break;
    case errnum::ConnectionUnusable:
        text = "The connection cannot be used to perform this operation. It is either closed or invalid in this "
               "context.";
        break;
    case errnum::NoCurrentRecord:
        text = "Either BOF or EOF is True, or the current record has been deleted. Requested operation requires a "
               "current record.";
        break;
    case errnum::ItemNotFound:
        text = "Item cannot be found in the collection corresponding to the requested name or ordinal.";
        break;
    case errnum::NotUpdatable:
        text = "Current Recordset does not support updating. This may be a limitation of the provider, or of the "
               "selected locktype.";
        break;
    case errnum::BadArguments:
        text = "Arguments are of the wrong type, are out of acceptable range, or are in conflict with one another.";
        break;
    case errnum::ProviderNotFound:
        text = "Provider cannot be found. It may not be properly installed.";
        break;
    case errnum::CannotFetchBackward:
        text = "Rowset does not support fetching backward.";
        break;
    case errnum::MultipleStep:
        text = "Multiple-step operation generated errors. Check each status value.";
        break;
    case errnum::RowNotLocated:
        text = "Row cannot be located for updating. Some values may have been changed since it was last read.";
        break;
    case errnum::NoTransaction:
        text = "No transaction is active.";
        break;
    case errnum::TransactionActive:
        text = "Only one transaction can be active on this session.";
        break;
    default:
        break;
    }
    return rt::Error(number, text, source);
}

std::int32_t numberForNative(int nativeError)
{
    switch (nativeError) {
    case native::UniqueKey:
    case native::Constraint:
    case 515: // NULL into a column that does not allow it
        return errnum::IntegrityViolation;
    case native::Truncation:
        return errnum::DataOverflow;
    case native::UnknownObject:
        return errnum::NoSuchTable;
    case native::LostConnection:
    case native::CannotOpenDatabase:
        return errnum::Unspecified;
    // The database's state, not the statement: a caller that passes over a
    // refused statement must still see these.
    case native::LockTimeout:
        return errnum::Timeout;
    case native::DiskFull:
        return errnum::MediumFull;
    case native::ReadOnly:
        return errnum::PermissionDenied;
    default:
        return errnum::ErrorsInCommand;
    }
}

const char *sqlStateForNative(int nativeError)
{
    switch (nativeError) {
    case native::UniqueKey:
    case native::Constraint:
    case 515:
        return "23000";
    case native::Truncation:
        return "22001";
    case native::LostConnection:
        return "08S01";
    case native::CannotOpenDatabase:
        return "08004";
    case native::UnknownObject:
        return "42S02";
    case native::LockTimeout:
        return "HYT00";
    case native::DiskFull:
    case native::ReadOnly:
        return "HY000";
    default:
        return "42000";
    }
}

const Error &Errors::item(int index) const
{
    if (index < 0 || index >= count())
        throw adoError(errnum::ItemNotFound, ErrorsSource);
    return items_[static_cast<std::size_t>(index)];
}

} // namespace adodb
