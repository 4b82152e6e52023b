// The configuration store on an empty demo database: reads, writes, the
// statistics variants and the cache.
#include "config_fixture.h"

#include "data/db_dll.h"
#include "platform/errors/msgbox_codes.h"
#include "services/config_cache.h"
#include "services/config_store.h"
#include "services/estadisticas.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace configtest {
namespace {

using ModGlobal::Cfg;

// Runs each read test on TA_CONFIGURACION seeded with rows that vary key case, group, null values,
// an apostrophe and a bracketed key; statementHas searches the statements captured once observar()
// has been called.
class CfgTest : public ConfigTest
{
protected:
    void SetUp() override
    {
        ConfigTest::SetUp();
        // ENGRUPO sits in two groups so a group condition shows in the result; NULO has null VALOR
        // and VALORAUX; only USACCOSTO carries an auxiliary value.
        principal().exec(R"sql(
            INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR, VALORAUX) VALUES
                ('DATOS', 'USACCOSTO', 'SI', 'auxiliar'),
                ('DATOS', 'NULO', NULL, NULL),
                ('X', 'ENGRUPO', 'del grupo X', NULL),
                ('OTRO', 'ENGRUPO', 'del grupo OTRO', NULL),
                ('DATOS', 'O''X', 'con apostrofo', NULL),
                ('DATOS', '[FECHA HASTA]', '31/12/2024', NULL);
        )sql");
    }

    // True when any captured statement contains part as a substring; without an earlier observar()
    // the list stays empty and this is false.
    bool statementHas(const std::string &part) const
    {
        return std::any_of(enviadas_.begin(), enviadas_.end(),
                           [&](const std::string &s) { return s.find(part) != std::string::npos; });
    }
};

// One row of the read table: conectado is written to gOpenFlag before the call, valor is the
// expected return and aux the expected auxiliary output.
struct CfgCase
{
    const char *nombre;
    const char *clave;
    const char *grupo;
    bool conectado;
    const char *valor;
    const char *aux; // what the auxiliary argument holds afterwards ("previo" was in it before)
};

// The cases trace the read's answers: offline gives "" and leaves aux as "previo"; no row gives "
// " and clears aux; a null VALOR gives ""; THEME without a row gives "1"; the key is trimmed and
// matched in any case, and the group in small letters still finds the DATOS row.
TEST_F(CfgTest, ReadsAsTheTableOfCasesSays)
{
    const CfgCase casos[] = {
        {"not connected", "USACCOSTO", "DATOS", false, "", "previo"},
        {"no row", "NO_EXISTE", "DATOS", true, " ", ""},
        {"null value", "NULO", "DATOS", true, "", ""},
        {"THEME without a row", "THEME", "DATOS", true, "1", ""},
        {"key in another letter case", "UsaCCosto", "DATOS", true, "SI", "auxiliar"},
        {"group in small letters", "UsaCCosto", "datos", true, "SI", "auxiliar"},
        {"group condition", "ENGRUPO", "X", true, "del grupo X", ""},
        {"apostrophe in the key", "O'X", "DATOS", true, "con apostrofo", ""},
        {"key with blanks around", "  USACCOSTO  ", "DATOS", true, "SI", "auxiliar"},
    };
    DB_Dll &db = DB_Dll::shared();
    for (const CfgCase &c : casos) {
        SCOPED_TRACE(c.nombre);
        // The flag is changed case by case and set back to true after the loop so the fixture's
        // later checks run connected.
        db.gOpenFlag = c.conectado;
        std::string aux = "previo";
        EXPECT_EQ(Cfg(c.clave, aux, c.grupo), c.valor);
        EXPECT_EQ(aux, c.aux);
    }
    db.gOpenFlag = true;
    // No case may show a box; the last prompt is printed to show which one appeared.
    EXPECT_TRUE(dialogs_->shown().empty()) << dialogs_->last().prompt;
}

// "dAtOs" is taken as DATOS and adds no group condition, so ENGRUPO is looked up in any group;
// with "X" the exact statement, including its double blank before WHERE, must carry GRUPO ='X'.
TEST_F(CfgTest, GroupDatosInAnyCasePutsNoConditionOnTheGroup)
{
    observar();
    std::string aux;
    Cfg("ENGRUPO", aux, "dAtOs");
    EXPECT_FALSE(statementHas(" AND GRUPO"));
    Cfg("ENGRUPO", aux, "X");
    EXPECT_TRUE(statementHas("SELECT VALOR, valoraux FROM TA_CONFIGURACION with(nolock)  WHERE CLAVE = "
                             "'ENGRUPO' AND GRUPO ='X'"));
}

// Each text holds a quote; the expected " " is the no-row answer, so the quote stayed part of the
// compared key, group or value filter and no row matched, and no box was shown.
TEST_F(CfgTest, OutsideTextCannotChangeTheStatement)
{
    std::string aux;
    EXPECT_EQ(Cfg("X' OR CLAVE = 'USACCOSTO"), " ");
    EXPECT_EQ(Cfg("ENGRUPO", aux, "X' OR '1'='1"), " ");
    EXPECT_EQ(ModGlobal::CfgAux("USACCOSTO", "x' OR '1'='1"), " ");
    EXPECT_TRUE(dialogs_->shown().empty());
}

// Unlike the statement checked at 145, the whole statement here is sent in capitals and the key is
// upper-cased inside the literal.
TEST_F(CfgTest, DateRangeKeysRunInCapitals)
{
    observar();
    EXPECT_EQ(Cfg("[fecha hasta]"), "31/12/2024");
    EXPECT_TRUE(statementHas("WHERE CLAVE = '[FECHA HASTA]'"));
    EXPECT_TRUE(statementHas("SELECT VALOR, VALORAUX FROM TA_CONFIGURACION WITH(NOLOCK)"));
}

// "theme" counts as THEME, and a stored value of two blanks is answered "1"; " THEME" fails that
// rule, yet it still finds the row and returns the two blanks as stored.
TEST_F(CfgTest, ThemeRuleAppliesToTheKeyAsPassedAndToBlankValues)
{
    principal().exec("INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR) VALUES ('DATOS', 'THEME', '  ')");
    EXPECT_EQ(Cfg("theme"), "1");
    // The rule looks at the key untrimmed.
    EXPECT_EQ(Cfg(" THEME"), "  ");
}

// The second argument filters on VALOR: "SI" matches and returns the auxiliary value, "NO" matches
// no row and gives " ", and a null VALORAUX gives "".
TEST_F(CfgTest, CfgAuxReadsTheAuxiliaryValueWithAnOptionalValueFilter)
{
    EXPECT_EQ(ModGlobal::CfgAux("UsaCCosto"), "auxiliar");
    EXPECT_EQ(ModGlobal::CfgAux("UsaCCosto", "SI"), "auxiliar");
    EXPECT_EQ(ModGlobal::CfgAux("UsaCCosto", "NO"), " ");
    EXPECT_EQ(ModGlobal::CfgAux("NULO"), "");
}

// The read goes against a table that does not exist; every AbrirRecordset box is answered Ignore,
// and the read's own box is answered Retry once, which is expected to end the read with "" and
// leave aux untouched.
TEST_F(CfgTest, AFailingReadAsksAndOnlyIgnoreGoesOn)
{
    // A table that does not exist: the data-access object's own box first,
    // then the read's, titled with the routine's name.
    ModGlobal::gTablaCfg = "NO_HAY_TABLA";
    dialogs_->alwaysAnswerFor("AbrirRecordset", vb::Ignore);
    dialogs_->answerFor("Cfg Aviso al operador!!! - 2 ", vb::Retry);
    std::string aux = "previo";
    EXPECT_EQ(Cfg("USACCOSTO", aux), "");
    EXPECT_EQ(aux, "previo");
    const auto &shown = dialogs_->shown();
    ASSERT_FALSE(shown.empty());
    // Retry ended the read: only one box of the read's own.
    EXPECT_EQ(std::count_if(shown.begin(), shown.end(),
                            [](const ui::ShownBox &b) { return b.title.find("Cfg Aviso") != std::string::npos; }),
              1);
}

// filas returns every row in insertion order with columns CLAVE, GRUPO, VALOR, VALORAUX,
// PoliticaNegocio at indices 0 to 4.
class GrabaDfgTest : public ConfigTest
{
protected:
    std::vector<std::vector<std::optional<std::string>>> filas()
    {
        return principal().rows(
            "SELECT CLAVE, GRUPO, VALOR, VALORAUX, PoliticaNegocio FROM TA_CONFIGURACION ORDER BY rowid");
    }
};

// The first write stores the key upper-cased as ABC in group DATOS, with a null auxiliary value
// and PoliticaNegocio "0"; the later writes with "abc" and "Abc" update that same row, and the
// integer 16774118 is stored as its decimal text.
TEST_F(GrabaDfgTest, InsertsThenUpdatesTheSameRow)
{
    ModGlobal::GrabaDfg("abc", rt::Variant("1"));
    auto r = filas();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0][0], "ABC");
    EXPECT_EQ(r[0][1], "DATOS");
    EXPECT_EQ(r[0][2], "1");
    EXPECT_EQ(r[0][3], std::nullopt);
    EXPECT_EQ(r[0][4], "0");

    ModGlobal::GrabaDfg("abc", rt::Variant("  2  "), "texto largo");
    ModGlobal::GrabaDfg("Abc", rt::Variant(std::int32_t(16774118)));
    r = filas();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0][2], "16774118");
    // An empty auxiliary value never clears the stored one.
    EXPECT_EQ(r[0][3], "texto largo");
    EXPECT_EQ(ModGlobal::Cfg("ABC"), "16774118");
    EXPECT_TRUE(dialogs_->shown().empty());
}

TEST_F(GrabaDfgTest, TrimFlagGroupsAndDelete)
{
    // With these flags the value and the auxiliary value keep their blanks, the group is stored as
    // given, and PoliticaNegocio is written as something other than "0".
    ModGlobal::GrabaDfg("clave", rt::Variant("  con blancos "), "  aux  ", true, "Grupo1", false);
    auto r = filas();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0][1], "Grupo1");
    EXPECT_EQ(r[0][2], "  con blancos ");
    EXPECT_EQ(r[0][3], "  aux  ");
    EXPECT_NE(r[0][4], "0");

    // With the group "DATOS" the row of any group is found and moved to "DATOS".
    ModGlobal::GrabaDfg("clave", rt::Variant("nuevo"));
    r = filas();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0][1], "DATOS");
    EXPECT_EQ(r[0][2], "nuevo");

    // The last flag removes the row instead of writing it, so the table ends empty whatever the
    // value passed.
    ModGlobal::GrabaDfg("clave", rt::Variant(""), {}, false, "DATOS", true, true);
    EXPECT_TRUE(filas().empty());
}

// Two writes leave one row, so the second write found the key it had stored with its apostrophe;
// the mixed-case read finds it too.
TEST_F(GrabaDfgTest, AKeyWithAnApostropheIsStoredAndFound)
{
    ModGlobal::GrabaDfg("o'brien", rt::Variant("valor"));
    ModGlobal::GrabaDfg("o'brien", rt::Variant("otro"));
    auto r = filas();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0][0], "O'BRIEN");
    EXPECT_EQ(ModGlobal::Cfg("O'Brien"), "otro");
}

// These calls use the statistics file: the row appears there and the main table stays empty; the
// key is upper-cased while the group keeps its own case; the empty auxiliary value reads back as
// "", a missing key gives " " and THEME without a row gives "1".
TEST_F(GrabaDfgTest, StatisticsWritesAndReadsGoToTheStatisticsFile)
{
    ModGlobal::GrabaCfgKV("TimeOut", rt::Variant(std::int32_t(0)), "", false, "BaseDeDatos", true);
    EXPECT_EQ(estadisticas().scalar("SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = 'TIMEOUT'"), "0");
    EXPECT_EQ(estadisticas().scalar("SELECT GRUPO FROM TA_CONFIGURACION WHERE CLAVE = 'TIMEOUT'"), "BaseDeDatos");
    EXPECT_TRUE(filas().empty());
    std::string aux = "previo";
    EXPECT_EQ(ModGlobal::CfgKV("TimeOut", aux), "0");
    EXPECT_EQ(aux, "");

    // A second write updates the row; the auxiliary value is always trimmed.
    ModGlobal::GrabaCfgKV("TimeOut", rt::Variant(" 30 "), " x ", false, "BaseDeDatos", false);
    EXPECT_EQ(ModGlobal::CfgKV("TimeOut", aux), " 30 ");
    EXPECT_EQ(aux, "x");
    EXPECT_EQ(ModGlobal::CfgKV("NoEsta", aux), " ");
    EXPECT_EQ(ModGlobal::CfgKV("THEME", aux), "1");
    EXPECT_TRUE(dialogs_->shown().empty());
}

// The statistics object is moved out so the read fails; the queued Retry then Abort answers
// produce exactly two boxes, the first titled with module and routine, and the result is "". The
// object is put back for the tests that follow.
TEST_F(GrabaDfgTest, StatisticsReadRetriesWhenAsked)
{
    // Without the statistics object the read fails; Retry runs the step again.
    auto estadisticas = std::move(ModGlobal::gDBEstadisticas);
    dialogs_->answer(vb::Retry).answer(vb::Abort);
    std::string aux;
    EXPECT_EQ(ModGlobal::CfgKV("TimeOut", aux), "");
    ASSERT_EQ(dialogs_->shown().size(), 2u);
    EXPECT_EQ(dialogs_->shown()[0].title, "ModGlobal - CfgKV Aviso al operador!!! - 2 ");
    ModGlobal::gDBEstadisticas = std::move(estadisticas);
}

class CacheTest : public ConfigTest
{
};

// Without activarCache each read reaches the table, so the update is seen at once and no cache
// entry is kept.
TEST_F(CacheTest, OffUnderThisProgramsName)
{
    EXPECT_FALSE(ModGlobal::CacheCfgHabilitada());
    principal().exec("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('K', 'uno')");
    EXPECT_EQ(Cfg("K"), "uno");
    principal().exec("UPDATE TA_CONFIGURACION SET VALOR = 'dos' WHERE CLAVE = 'K'");
    EXPECT_EQ(Cfg("K"), "dos");
    EXPECT_TRUE(!ModGlobal::gCacheCfg || ModGlobal::gCacheCfg->empty());
}

// Entries are keyed "table|GROUP|KEY". The preload keeps 3 of the 4 rows: LARGO's 8001-character
// auxiliary value keeps it out, and the row with an empty group is filed under DATOS.
TEST_F(CacheTest, PreloadSkipsLongValuesAndReadsComeFromTheCache)
{
    activarCache();
    ASSERT_TRUE(ModGlobal::CacheCfgHabilitada());
    principal().exec("INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR, VALORAUX) VALUES "
                     "('DATOS', 'CORTO', 'v', 'a'), ('', 'SINGRUPO', 'g', NULL), ('DATOS', 'THEME', '', NULL), "
                     "('DATOS', 'LARGO', 'x', printf('%.*c', 8001, 'z'))");
    ModGlobal::CfgCachePrecargarConfiguracion(false);
    ASSERT_TRUE(ModGlobal::gCacheCfgPrecargada);
    ASSERT_TRUE(ModGlobal::gCacheCfg);
    EXPECT_EQ(ModGlobal::gCacheCfg->size(), 3u);
    EXPECT_EQ(ModGlobal::gCacheCfg->count("TA_CONFIGURACION|DATOS|SINGRUPO"), 1u);
    EXPECT_EQ(ModGlobal::gCacheCfg->count("TA_CONFIGURACION|DATOS|LARGO"), 0u);

    // Changes made behind the cache are not seen while the entry lives.
    principal().exec("UPDATE TA_CONFIGURACION SET VALOR = 'cambiado' WHERE CLAVE = 'CORTO'");
    std::string aux;
    EXPECT_EQ(Cfg("corto", aux), "v");
    EXPECT_EQ(aux, "a");
    // A blank THEME stored by the preload is answered blank.
    EXPECT_EQ(Cfg("THEME"), "");
    // The long value is read from the table, then cached.
    Cfg("LARGO", aux);
    EXPECT_EQ(aux.size(), 8001u);
    EXPECT_EQ(ModGlobal::gCacheCfg->count("TA_CONFIGURACION|DATOS|LARGO"), 1u);
    // A missing key is cached as " " until a write of that key.
    EXPECT_EQ(Cfg("NUEVA"), " ");
    principal().exec("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('NUEVA', 'n')");
    EXPECT_EQ(Cfg("NUEVA"), " ");
    ModGlobal::GrabaDfg("corto", rt::Variant("escrito"));
    EXPECT_EQ(Cfg("CORTO"), "escrito");

    // Preloaded already: without force nothing runs again.
    principal().exec("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('OTRA', 'o')");
    // gCacheCfgPrecargada is already true, so without force this call loads nothing new.
    ModGlobal::CfgCachePrecargarConfiguracion(false);
    EXPECT_EQ(ModGlobal::gCacheCfg->count("TA_CONFIGURACION|DATOS|OTRA"), 0u);
    // A blank key empties the cache, and the next preload runs in full.
    ModGlobal::CfgCacheQuitar("  ", "DATOS");
    EXPECT_TRUE(ModGlobal::gCacheCfg->empty());
    EXPECT_FALSE(ModGlobal::gCacheCfgPrecargada);
    ModGlobal::CfgCachePrecargarConfiguracion(false);
    EXPECT_EQ(ModGlobal::gCacheCfg->count("TA_CONFIGURACION|DATOS|OTRA"), 1u);
    // The cache was rebuilt from the table, so NUEVA now reads its inserted value.
    EXPECT_EQ(Cfg("NUEVA"), "n");
}

// Forcing a preload on an empty table still sets the flag; the THEME read then caches "1", and the
// cache lookup matches key and group in small letters.
TEST_F(CacheTest, EmptyTableStillMarksThePreload)
{
    activarCache();
    ModGlobal::CfgCachePrecargarConfiguracion(true);
    EXPECT_TRUE(ModGlobal::gCacheCfgPrecargada);
    EXPECT_TRUE(ModGlobal::gCacheCfg->empty());
    // A THEME read from the table without a row caches "1".
    EXPECT_EQ(Cfg("THEME"), "1");
    std::string v, a;
    ASSERT_TRUE(ModGlobal::CfgCacheObtener("theme", v, a, "datos"));
    EXPECT_EQ(v, "1");
}

} // namespace
} // namespace configtest
