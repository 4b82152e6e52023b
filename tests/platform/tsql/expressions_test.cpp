// Expressions and functions of the server's dialect: the value SQL Server
// gives for each text, computed on SQLite.
#include "case_name.h"
#include "dialect_fixture.h"

namespace tsql::test {

namespace {

struct Expr
{
    const char *sql;
    const char *expected;
};

const Expr expressions[] = {
    // The typed "+" and its precedence.
    {"SELECT '0001'+'00000123'+'A'", "000100000123A"},
    {"SELECT 1 + 2", "3"},
    {"SELECT 2 * 3 + 4", "10"},
    {"SELECT 4 + 2 * 3", "10"},
    {"SELECT (1 + 2) * 3", "9"},
    {"SELECT 10 - 2 + 3", "11"},
    {"SELECT 10 + 2 - 3", "9"},
    {"SELECT -1 + 5", "4"},
    {"SELECT 1.5 + 1", "2.5"},
    {"SELECT NULL + 'a'", "NULL"},
    {"SELECT 'a' + NULL + 'b'", "NULL"},
    {"SELECT '12' + 3", "15"},
    {"SELECT 'x' + CASE WHEN 1 = 1 THEN 'y' ELSE 'z' END + 'w'", "xyw"},
    {"SELECT LTRIM('  a') + RTRIM('b  ') + '|'", "ab|"},
    {"SELECT '2024-01-31' + 1", "2024-02-01"},
    {"SELECT Codigo + '-' + Nombre FROM T WHERE Nombre = 'Ocho'", "8-Ocho"},
    {"SELECT SUM(IMPORTE) + 1 FROM MV_ASIENTOS WHERE CUENTA = '1002'", "261.0"},
    // TOP inside subqueries limits its own level only.
    {"SELECT (SELECT TOP 1 Nombre FROM T ORDER BY Nombre DESC)", "Siete"},
    {"SELECT COUNT(*) FROM T WHERE Nombre IN (SELECT TOP 2 Nombre FROM T ORDER BY Nombre)", "2"},
    {"SELECT TOP 1 s.x FROM (SELECT TOP 2 Nombre AS x FROM T ORDER BY Nombre) s ORDER BY s.x DESC", "Otro siete"},
    {"SELECT TOP 1 Codigo, COUNT(*) FROM T GROUP BY Codigo ORDER BY COUNT(*) DESC, Codigo", "   7|1"},
    // A text compared with a number compares as numbers.
    {"SELECT COUNT(*) FROM MV_EJERCICIOS WHERE RTRIM(LTRIM(PERIODO)) = 2024", "1"},
    {"SELECT COUNT(*) FROM MV_EJERCICIOS WHERE 2023 = LTRIM(PERIODO)", "1"},
    {"SELECT COUNT(*) FROM MV_EJERCICIOS WHERE RTRIM(LTRIM(PERIODO)) > 2023", "1"},
    {"SELECT CASE WHEN '0001' = 1 THEN 'si' ELSE 'no' END", "si"},
    // Functions.
    {"SELECT ISNULL(NULL, 'x'), ISNULL('y', 'x')", "x|y"},
    {"SELECT LEFT('abcdef', 3), RIGHT('abcdef', 2), RIGHT('ab', 5), LEFT('ab', 0)", "abc|ef|ab|"},
    {"SELECT LEN('ab  '), LEN(''), LEN(NULL), LEN('  a')", "2|0|NULL|3"},
    {"SELECT DATALENGTH('ab  '), DATALENGTH(NULL)", "4|NULL"},
    {"SELECT CHARINDEX('c', 'abcabc'), CHARINDEX('C', 'abcabc', 4), CHARINDEX('z', 'abc')", "3|6|0"},
    {"SELECT DAY('2024-03-07'), MONTH('2024-03-07 10:20:30'), YEAR('2024-03-07')", "7|3|2024"},
    {"SELECT DATEADD(day, 1, '2024-02-28'), DATEADD(month, 1, '2024-01-31'), DATEADD(yy, -1, '2024-02-29')",
     "2024-02-29|2024-02-29|2023-02-28"},
    {"SELECT DATEADD(hh, 2, '2024-01-01 23:00:00')", "2024-01-02 01:00:00"},
    // Milliseconds, as the server's datetime keeps them: the day's last instant, across midnight and back.
    {"SELECT DATEADD(millisecond, 86399997, '2025-12-31'), DATEADD(ms, 5, '2025-12-31 23:59:59.997'), "
     "DATEADD(ms, -1, '2026-01-01'), DATEADD(day, 1, '2025-12-31 10:00:00.250'), DATEADD(ms, 750, "
     "'2025-12-31 10:00:00.250')",
     "2025-12-31 23:59:59.997|2026-01-01 00:00:00.002|2025-12-31 23:59:59.999|2026-01-01 10:00:00.250|"
     "2025-12-31 10:00:01"},
    {"SELECT DATEDIFF(ms, '2025-12-31 23:59:59.997', '2026-01-01'), DATEPART(ms, '2025-12-31 23:59:59.997'), "
     "DATEDIFF(second, '2025-12-31 23:59:59.997', '2026-01-01')",
     "3|997|1"},
    {"SELECT DATEDIFF(day, '2024-01-01', '2024-03-01'), DATEDIFF(month, '2023-12-31', '2024-01-01'), "
     "DATEDIFF(year, '2023-12-31', '2024-01-01')",
     "60|1|1"},
    {"SELECT ISNUMERIC('12.5'), ISNUMERIC(' -3 '), ISNUMERIC('1,000'), ISNUMERIC('abc'), ISNUMERIC(''), "
     "ISNUMERIC(NULL), ISNUMERIC(7)",
     "1|1|1|0|0|0|1"},
    {"SELECT STR(12.345, 8, 2), STR(7), STR(123456, 3)", "   12.35|         7|***"},
    {"SELECT SPACE(3) + '|', REPLICATE('ab', 3), REPLICATE('0', 0) + '|'", "   ||ababab||"},
    {"SELECT DBO.FN_SOLO_FECHA('2024-05-06 13:14:15'), dbo.fn_solo_fecha('2024-05-06')", "2024-05-06|2024-05-06"},
    {"SELECT CONVERT(VARCHAR(10), '2024-05-06', 103), CONVERT(varchar, 12), CONVERT(INT, '  42 ')", "06/05/2024|12|42"},
    {"SELECT CONVERT(datetime, '06/05/2024', 103), CONVERT(char(4), 'ab') + '|'", "2024-05-06|ab  |"},
    {"SELECT CAST(12.7 AS INT), CAST('abcdef' AS varchar(3)), CAST('3.14159' AS DECIMAL(10,2))", "12|abc|3.14"},
    {"SELECT UPPER('ñandú'), LOWER('ÁRBOL')", "ÑANDÚ|árbol"},
    {"SELECT GETDATE() > '2020-01-01', LEN(GETDATE())", "1|19"},
    {"SELECT CEILING(1.2), FLOOR(-1.5)", "2.0|-2.0"},
    // LIKE with character classes, letter case ignored.
    {"SELECT COUNT(*) FROM T WHERE Nombre LIKE '%[a-z]%'", "3"},
    {"SELECT COUNT(*) FROM T WHERE Codigo LIKE '%[a-zA-Z]%'", "0"},
    {"SELECT COUNT(*) FROM T WHERE Codigo LIKE '%[^0-9 ]%'", "0"},
    {"SELECT COUNT(*) FROM T WHERE Nombre LIKE 'o%'", "2"},
    {"SELECT COUNT(*) FROM T WHERE Nombre LIKE '_cho'", "1"},
    {"SELECT COUNT(*) FROM T WHERE Nombre NOT LIKE 'O%'", "1"},
    {"SELECT '50%' LIKE '50[%]', 'a_b' LIKE 'a\\_b' ESCAPE '\\', 'axb' LIKE 'a\\_b' ESCAPE '\\'", "1|1|0"},
    // The collation: case and trailing blanks ignored, accents kept.
    {"SELECT COUNT(*) FROM TA_CONFIGURACION WHERE CLAVE = 'usaccosto  '", "1"},
    {"SELECT COUNT(*) FROM ta_usuarios WHERE Nombre = 'Ána'", "0"},
    {"SELECT COUNT(*) FROM T WHERE Codigo = '7'", "1"},
};

void PrintTo(const Expr &e, std::ostream *os)
{
    *os << e.sql;
}

class ExpressionTable : public DialectDb, public ::testing::WithParamInterface<Expr>
{
};

TEST_P(ExpressionTable, GivesTheServersValue)
{
    EXPECT_EQ(query(GetParam().sql), GetParam().expected) << GetParam().sql;
}

INSTANTIATE_TEST_SUITE_P(Expressions, ExpressionTable, ::testing::ValuesIn(expressions),
                         [](const auto &info) { return testsupport::caseName(info.param.sql, info.index); });

TEST_F(DialectDb, CollationSortsAccentsBesideTheirLetters)
{
    raw("CREATE TABLE N (x TEXT COLLATE TSQL);"
        "INSERT INTO N VALUES ('Oso'), ('ñu'), ('árbol'), ('Nube'), ('abeja'), ('zorro'), ('Árbol');");
    EXPECT_EQ(query("SELECT x FROM N ORDER BY x"), "abeja;árbol;Árbol;Nube;ñu;Oso;zorro");
}

} // namespace

} // namespace tsql::test
