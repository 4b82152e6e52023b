// After the login at start-up: the program's own views and indexes that the
// database lacks are named, with the command that creates them, before any
// report stops on one of them mid-way; an administrator may create them then.
#pragma once

class DB_Dll;

namespace ModGlobal {

// Nothing is shown when none is missing, when the database is not one whose
// catalog the program reads (SQLite, SQL Server) or when the catalog cannot
// be read: the check never stops the start-up.
void AvisaObjetosPropios(DB_Dll &db);

} // namespace ModGlobal
