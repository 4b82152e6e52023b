#include "held_database.h"

#include "platform/adodb/connection.h"
#include "platform/adodb/recordset.h"

#include <sqlite3.h>

namespace testsupport {

HeldDatabase::HeldDatabase(const std::string &folder, const std::string &name)
    : text_("PROVIDER=SQLOLEDB;Server=sqlite:" + folder + ";Database =" + name + ";UId=" + name + ";Pwd=" + name + ";"),
      file_(folder + "/" + name + ".db"), connection_(std::make_unique<adodb::Connection>())
{
    sqlite3 *made = nullptr;
    sqlite3_open(file_.c_str(), &made);
    sqlite3_exec(made, "CREATE TABLE notas (texto TEXT)", nullptr, nullptr, nullptr);
    sqlite3_close(made);
    open();
    connection_->execute("INSERT INTO notas VALUES ('uno')");
}

HeldDatabase::~HeldDatabase()
{
    close();
}

long HeldDatabase::addNote()
{
    connection_->execute("INSERT INTO notas VALUES ('otra')");
    return notes();
}

long HeldDatabase::notes()
{
    return connection_->execute("SELECT count(*) FROM notas")[0].value().toLong();
}

void HeldDatabase::close()
{
    if (isOpen())
        connection_->close();
}

void HeldDatabase::open()
{
    if (!isOpen())
        connection_->open(text_);
}

bool HeldDatabase::isOpen() const
{
    return connection_->state() != adodb::ObjectState::Closed;
}

} // namespace testsupport
