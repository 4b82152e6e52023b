// The database of the data-access tests in a folder of its own, so that a
// test can lose the connection (the file replaced under it) or make every
// reopening fail (the folder taken away), and give it back. The pauses of a
// reconnection series are recorded instead of waited, and the reconnection
// window is the plain one, kept for inspection after the series.
#pragma once

#include "data/frm_reconectar.h"
#include "dbdll_fixture.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// Reaches the recovery members, which only the object itself calls.
struct DbDllRecuperacionAcceso
{
    static long PreguntaReconexion(DB_Dll &db, std::int32_t numero, int &contador, const std::string &rutina)
    {
        return db.PreguntaReconexion(numero, contador, rutina);
    }
    static bool BucleReconexion(DB_Dll &db, int intentos, const std::string &rutina)
    {
        return db.BucleReconexion(intentos, rutina);
    }
    static int &contadorAbrirRecordset(DB_Dll &db) { return db.contadorAbrirRecordset_; }
    static bool &preguntaEnPantalla(DB_Dll &db) { return db.preguntaEnPantalla_; }
};

namespace dbdlltest {

class RecoveryTest : public DbDllTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Opens `db` on "<folder>/base/<name>.db".
    void openBase(DB_Dll &db, const std::string &name = "prueba") const;
    void createBaseDatabase(const std::string &name, const std::string &script) const;
    // The file moved away and put back, its log removed meanwhile (as another
    // program that opened a copy at the path does as it closes): an open
    // connection is lost, and a reopening reaches the same file.
    void loseTheLog(const std::string &name = "prueba") const;
    // The database file is replaced by a copy: an open connection is lost,
    // and a reopening is refused (another file).
    void replaceFile(const std::string &name = "prueba") const;
    // Every reopening fails until the folder is back.
    void takeFolder() const;
    void restoreFolder() const;

    // The next reconnection window: `guion` prepares it (presses), and it is
    // kept in `window_` when the series ends.
    void expectWindow(std::function<void(data::PlainFrmReconectar &)> guion = {});

    std::string base_;
    std::vector<int> pauses_;
    std::optional<data::PlainFrmReconectar> window_;
};

} // namespace dbdlltest
