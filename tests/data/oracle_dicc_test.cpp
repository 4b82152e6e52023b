// The Oracle translation of one statement, as a table of texts: what each
// rule gives, what it must leave alone (literals, other comparisons, codes
// that only look like dates) and where a TOP puts its row limit.
#include "case_name.h"
#include "data/oracle_dicc.h"

#include "platform/errors/error.h"
#include "platform/runtime/regional.h"

#include <gtest/gtest.h>

namespace data {
namespace {

const std::string Oracle = "Provider=OraOLEDB.Oracle.1;Data Source=VENTAS;User Id=EMPRESA;";
const std::string SqlServer = "Provider=SQLOLEDB;Server=CENTRAL;Database=EMPRESA;";

struct Caso
{
    const char *entrada;
    const char *salida;
};

void PrintTo(const Caso &c, std::ostream *os)
{
    testsupport::printCase(c.entrada, os);
}

const Caso Casos[] = {
    // A single word is a bare function name.
    {"len", "LENGTH"},
    {"LEN", "LENGTH"},
    {"ISNULL(", "ISNULL("},
    {"Codigo", "Codigo"},
    {"", ""},
    // LEN with up to four blanks before its parenthesis, one before its name.
    {"SELECT LEN   (X) FROM T", "SELECT LENGTH(X) FROM T"},
    {"SELECT LEN(X), LEN    (Y) FROM T", "SELECT LENGTH(X), LENGTH(Y) FROM T"},
    {"SELECT LEN     (X) FROM T", "SELECT LEN     (X) FROM T"},
    {"SELECT A FROM T WHERE B = ' LEN(X)'", "SELECT A FROM T WHERE B = ' LEN(X)'"},
    // Bracketed names; a bracket inside a literal is data.
    {"SELECT [DEBE-HABER] FROM T WHERE CLAVE = '[FECHA HASTA]'",
     "SELECT \"DEBE-HABER\" FROM T WHERE CLAVE = '[FECHA HASTA]'"},
    {"SELECT A FROM T WHERE B LIKE '%[0-9]%'", "SELECT A FROM T WHERE B LIKE '%[0-9]%'"},
    // Empty-text comparisons after the first WHERE, a bare "=" only.
    {"UPDATE T SET A = '' WHERE B = '' AND C >= ''", "UPDATE T SET A = '' WHERE B  IS NULL  AND C >= ''"},
    {"SELECT A FROM T WHERE B='' AND C <> '' AND D != '' AND E <= ''",
     "SELECT A FROM T WHERE B IS NULL  AND C <> '' AND D != '' AND E <= ''"},
    {"SELECT A FROM T WHERE B = ''''", "SELECT A FROM T WHERE B = ''''"},
    // CONVERT and the date style.
    {"SELECT CONVERT(NVARCHAR,F,103) FROM T", "SELECT TO_CHAR(F,'DD/MM/YYYY') FROM T"},
    {"SELECT CONVERT(INT,C) FROM T", "SELECT TO_NUMBER(C) FROM T"},
    {"SELECT CONVERT(VARCHAR(10),F,103) FROM T", "SELECT CONVERT(VARCHAR(10),F,103) FROM T"},
    {"SELECT A FROM T WHERE B = 103", "SELECT A FROM T WHERE B = 103"},
    // CHARINDEX(find, within) is INSTR(within, find); a start stays third.
    {"SELECT CHARINDEX('x',C) FROM T", "SELECT InStr(C,'x') FROM T"},
    {"SELECT CHARINDEX('-', C, 3) FROM T", "SELECT InStr(C,'-',3) FROM T"},
    {"SELECT CHARINDEX(',', SUBSTRING(C, CHARINDEX('-',C), 9)) FROM T",
     "SELECT InStr(SUBSTR(C, InStr(C,'-'), 9),',') FROM T"},
    // SUBSTRING and ISNULL, never inside a literal.
    {"SELECT ISNULL(A,0) FROM T", "SELECT NVL(A,0) FROM T"},
    {"SELECT SUBSTRING(C,1,2) FROM T WHERE D = 'SUBSTRING(x) ISNULL(y)'",
     "SELECT SUBSTR(C,1,2) FROM T WHERE D = 'SUBSTRING(x) ISNULL(y)'"},
    // TOP: the row limit joins the query's own condition ...
    {"SELECT TOP 10 * FROM T", "SELECT  * FROM T  WHERE ROWNUM <= 10  "},
    {"SELECT TOP 10 A FROM T WHERE B = 1", "SELECT  A FROM T WHERE B = 1  AND ROWNUM <= 10  "},
    {"SELECT TOP (3) A FROM T", "SELECT  A FROM T  WHERE ROWNUM <= 3  "},
    {"SELECT DISTINCT TOP 2 A FROM T", "SELECT DISTINCT  A FROM T  WHERE ROWNUM <= 2  "},
    // ... the whole of it when it has an OR ...
    {"SELECT TOP 1 A FROM T WHERE B = 1 OR C = 2", "SELECT  A FROM T WHERE (B = 1 OR C = 2)  AND ROWNUM <= 1  "},
    // ... or limits the sorted or grouped result from outside.
    {"SELECT TOP 5 A FROM T with(nolock) ORDER BY A", "SELECT * FROM (SELECT A FROM T  ORDER BY A) WHERE ROWNUM <= 5"},
    {"SELECT TOP 3 C, COUNT(*) FROM T WITH ( NOLOCK ) GROUP BY C",
     "SELECT * FROM (SELECT C, COUNT(*) FROM T  GROUP BY C) WHERE ROWNUM <= 3"},
    // A subquery's TOP limits the subquery only.
    {"SELECT A FROM T WHERE B IN (SELECT TOP 1 B FROM U) ORDER BY A",
     "SELECT A FROM T WHERE B IN (SELECT  B FROM U  WHERE ROWNUM <= 1  ) ORDER BY A"},
    {"SELECT A FROM (SELECT TOP 2 A FROM T ORDER BY A DESC) X",
     "SELECT A FROM (SELECT * FROM (SELECT A FROM T ORDER BY A DESC) WHERE ROWNUM <= 2) X"},
    {"SELECT A FROM T WHERE B = 'top 5'", "SELECT A FROM T WHERE B = 'top 5'"},
    {"SELECT TOP 5 PERCENT A FROM T", "SELECT TOP 5 PERCENT A FROM T"},
    // Date literals: whole dates with a four-digit year only, each place once.
    {"SELECT * FROM T WHERE F >= '14/05/2024' AND G <= '14/05/2024'",
     "SELECT * FROM T WHERE F >= TO_DATE('14/05/2024','DD/MM/YYYY') AND G <= TO_DATE('14/05/2024','DD/MM/YYYY')"},
    {"SELECT * FROM T WHERE F = TO_DATE('14/05/2024','DD/MM/YYYY')",
     "SELECT * FROM T WHERE F = TO_DATE('14/05/2024','DD/MM/YYYY')"},
    {"SELECT * FROM T WHERE F = '1/2/2024' OR G = '2024-05-14' OR H = N'14-05-2024'",
     "SELECT * FROM T WHERE F = TO_DATE('01/02/2024','DD/MM/YYYY') OR G = TO_DATE('14/05/2024','DD/MM/YYYY') OR "
     "H = TO_DATE('14/05/2024','DD/MM/YYYY')"},
    {"SELECT * FROM T WHERE C = '1/2' OR D = '20240514' OR E = '14/05/24' OR F = '31/02/2024' OR G = '14/05/2024 "
     "10:30'",
     "SELECT * FROM T WHERE C = '1/2' OR D = '20240514' OR E = '14/05/24' OR F = '31/02/2024' OR G = '14/05/2024 "
     "10:30'"},
    // Everything together, each rule where it belongs.
    {"SELECT TOP 1 [Nro Cpte], ISNULL(Total,0) FROM Ventas with(nolock) WHERE Fecha >= '01/03/2024' AND Obs = '' "
     "AND Codigo = 'LEN(X)'",
     "SELECT  \"Nro Cpte\", NVL(Total,0) FROM Ventas  WHERE Fecha >= TO_DATE('01/03/2024','DD/MM/YYYY') AND Obs  IS "
     "NULL  AND Codigo = 'LEN(X)'  AND ROWNUM <= 1  "},
};

class OracleDicc : public ::testing::TestWithParam<Caso>
{
protected:
    rt::RegionalScope regional_{rt::RegionalSettings::spanishArgentina()};
};

TEST_P(OracleDicc, TranslatesOnAnOracleConnection)
{
    EXPECT_EQ(ORACLE_Dicc(GetParam().entrada, Oracle), GetParam().salida);
}

TEST_P(OracleDicc, LeavesEveryTextAloneOnAnyOtherConnection)
{
    EXPECT_EQ(ORACLE_Dicc(GetParam().entrada, SqlServer), GetParam().entrada);
}

INSTANTIATE_TEST_SUITE_P(Textos, OracleDicc, ::testing::ValuesIn(Casos),
                         [](const auto &info) { return testsupport::caseName(info.param.entrada, info.index); });

TEST(OracleDiccConnection, OracleIsRecognisedInAnyCase)
{
    EXPECT_EQ(ORACLE_Dicc("len", "Provider=MSDAORA;Data Source=oracle_ventas;"), "LENGTH");
    EXPECT_EQ(ORACLE_Dicc("len", ""), "len");
}

TEST(OracleDiccConnection, AnUnclosedLiteralIsAnInvalidArgument)
{
    try {
        ORACLE_Dicc("SELECT A FROM T WHERE B = 'abc", Oracle);
        FAIL() << "no error raised";
    } catch (const rt::Error &e) {
        EXPECT_EQ(e.number(), rt::errnum::InvalidProcedureCall);
    }
}

// Half-written statements come back translated as far as they go: the server
// reports what is wrong with them, never the translation.
TEST(OracleDiccConnection, HalfWrittenStatementsDoNotFailTheTranslation)
{
    const char *const textos[] = {"SELECT TOP 10",
                                  "SELECT TOP",
                                  "SELECT CHARINDEX('a'",
                                  "SELECT A FROM T WHERE",
                                  "SELECT TOP 3 A FROM (SELECT",
                                  "SELECT A FROM T WHERE B = ) ''",
                                  "))SELECT TOP 1 A FROM T ORDER BY A",
                                  "SELECT CHARINDEX() FROM T"};
    for (const char *texto : textos) {
        EXPECT_NO_THROW(ORACLE_Dicc(texto, Oracle)) << texto;
    }
}

} // namespace
} // namespace data
