// Templates never vanish silently: a store the database refuses (a full disk)
// is told, and a name too long for the stored key is refused before anything
// is written, read or deleted (cut, it would be another template's key).
#include "filtros_fixture.h"

#include "data/db_dll.h"
#include "forms/formulario_guardable_qt.h"

#include "platform/errors/msgbox_codes.h"
#include <sqlite3.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>

namespace filtrostest {
namespace {

using PlantillasLimites = FiltrosTest;

long &topePaginas()
{
    static long tope = 0;
    return tope;
}

// Runs on every connection opened while it is registered.
int discoLleno(sqlite3 *db, char **, const sqlite3_api_routines *)
{
    const std::string pragma = "PRAGMA max_page_count = " + std::to_string(topePaginas());
    sqlite3_exec(db, pragma.c_str(), nullptr, nullptr, nullptr);
    return SQLITE_OK;
}

// Registered for the life of the object, so that a failed check leaves the next test alone.
struct DiscoLleno
{
    DiscoLleno() { sqlite3_auto_extension(reinterpret_cast<void (*)()>(&discoLleno)); }
    ~DiscoLleno() { sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(&discoLleno)); }
    DiscoLleno(const DiscoLleno &) = delete;
    DiscoLleno &operator=(const DiscoLleno &) = delete;
};

std::string filasDe(configtest::Archivo &db, const std::string &nombre)
{
    return db.scalar("SELECT COUNT(*) FROM TA_CONFIG_FORM WHERE FORMULARIO LIKE '%@rp_ventas@" + nombre + "'")
        .value_or("?");
}

TEST_F(PlantillasLimites, AStoreOnAFullDiskIsToldAndLeavesTheOldTemplate)
{
    Rp_Trelvox &v = cargar("V");
    v.ChkDetalle->setChecked(true);
    v.CboPlantilla->setEditText("Mensual");
    v.AplicarPlantilla("Grabar");
    ASSERT_TRUE(cajas().empty());
    const std::string antes = filasDe(principal(), "Mensual");
    ASSERT_NE(antes, "0");

    // The database file may grow no further: the program's connection, opened
    // again, refuses every growing write as SQLite does on a full disk.
    principal().scalar("VACUUM");
    topePaginas() = std::stol(principal().scalar("PRAGMA page_count").value_or("0"));
    const DiscoLleno lleno;
    ASSERT_TRUE(DB_Dll::shared().ReintentaConectar());
    v.CboPlantilla->setEditText("Trimestral");
    v.ChkDetalle->setChecked(false);
    v.AplicarPlantilla("Grabar");

    ASSERT_EQ(cajas().size(), 1u);
    EXPECT_EQ(cajas()[0].prompt.rfind("No se pudo grabar la plantilla Trimestral\r\n", 0), 0u) << cajas()[0].prompt;
    EXPECT_EQ(cajas()[0].icon(), vb::Critical);
    // The save is one unit: nothing of the new one, the one stored before whole.
    EXPECT_EQ(filasDe(principal(), "Trimestral"), "0");
    EXPECT_EQ(filasDe(principal(), "Mensual"), antes);
}

TEST_F(PlantillasLimites, ANameTooLongForTheKeyIsRefusedBeforeAnythingIsWritten)
{
    Rp_Trelvox &v = cargar("V");
    const long largo = ModGlobal::LargoMaximoPlantilla("rp_ventas", v);
    ASSERT_GT(largo, 10);
    const std::string entra = std::string(std::size_t(largo) - 1, 'A') + "X";
    const std::string sobra = std::string(std::size_t(largo), 'A') + "Y";

    v.CboPlantilla->setEditText(QString::fromStdString(entra));
    v.ChkDetalle->setChecked(true);
    v.AplicarPlantilla("Grabar");
    ASSERT_TRUE(cajas().empty());
    const std::string filas = filasDe(principal(), entra);
    ASSERT_NE(filas, "0");

    for (const char *accion : {"Grabar", "Aplicar", "Eliminar"}) {
        SCOPED_TRACE(accion);
        dialogs_->clearShown();
        dialogs_->answer(vb::Yes);
        v.CboPlantilla->setEditText(QString::fromStdString(sobra));
        v.ChkDetalle->setChecked(false);
        v.AplicarPlantilla(accion);
        ASSERT_EQ(cajas().size(), 1u);
        EXPECT_EQ(cajas()[0].prompt,
                  "El nombre de la plantilla no puede tener más de " + std::to_string(largo) + " caracteres");
        EXPECT_FALSE(v.ChkDetalle->isChecked()); // nothing applied
        EXPECT_EQ(filasDe(principal(), entra), filas);
    }
    EXPECT_EQ(principal().scalar("SELECT COUNT(*) FROM TA_CONFIG_FORM WHERE FORMULARIO LIKE '%AY'"), "0");
}

} // namespace
} // namespace filtrostest
