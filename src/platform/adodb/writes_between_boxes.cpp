#include "platform/adodb/writes_between_boxes.h"

#include "platform/adodb/constants.h"
#include "platform/errors/msgbox_codes.h"
#include "platform/errors/step_runner.h"

#include <optional>
#include <utility>
#include <vector>

namespace adodb {

WritesBetweenBoxes::WritesBetweenBoxes(Connection connection, long writesPerCommit)
    : connection_(std::move(connection)), writesPerCommit_(writesPerCommit)
{
}

WritesBetweenBoxes::~WritesBetweenBoxes()
{
    rollback();
}

void WritesBetweenBoxes::begin()
{
    if (own_)
        return;
    try {
        connection_.beginTrans();
        own_ = true;
        pending_ = 0;
    } catch (const rt::Error &e) {
        if (e.number() != errnum::TransactionActive)
            throw;
    }
}

void WritesBetweenBoxes::written()
{
    if (!own_)
        return;
    if (writesPerCommit_ > 0 && ++pending_ >= writesPerCommit_)
        commit();
}

void WritesBetweenBoxes::commit()
{
    if (!own_)
        return;
    try {
        connection_.commitTrans();
        own_ = false;
        pending_ = 0;
    } catch (...) {
        lost_ = true;
        // The failure stays the connection's to tell, past the rollback.
        const std::vector<Error> failure(connection_.errors().begin(), connection_.errors().end());
        rollback();
        connection_.errors().assign(failure);
        throw;
    }
}

int WritesBetweenBoxes::ask(const rt::Error &failure, const Box &box)
{
    const bool wasOpen = own_;
    if (wasOpen) {
        try {
            commit();
        } catch (const std::exception &) {
            // The operator is asked about the failure met first; the dropped
            // writes are for the build to weigh through lost().
        }
    }
    const int answer = box(failure);
    if (!wasOpen || lost_ || (answer != vb::Retry && answer != vb::Ignore))
        return answer;
    for (;;) {
        std::optional<rt::Error> refused;
        try {
            begin();
            return answer;
        } catch (const rt::Error &e) {
            refused = e;
        } catch (const std::exception &e) {
            refused = rt::StepRunner::asError(e);
        }
        const int again = box(*refused);
        if (again == vb::Ignore)
            return answer;
        if (again != vb::Retry)
            return again;
    }
}

void WritesBetweenBoxes::rollback() noexcept
{
    if (!own_)
        return;
    own_ = false;
    pending_ = 0;
    try {
        connection_.rollbackTrans();
    } catch (const std::exception &) {
        // A connection that cannot roll back has lost the transaction already.
    }
}

} // namespace adodb
