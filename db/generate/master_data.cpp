// Settings, users, code tables, chart of accounts, customers and suppliers.
#include "master_data.h"

#include "chart.h"
#include "sqlite_statement.h"

#include "platform/utility/dll_funciones.h"

#include <cstdio>
#include <utility>

namespace demodb {
namespace {

// The company name written as the NOMBRE setting and returned by demoCompanyName. The unit-1 row
// of TA_UNIDADNEGOCIO in writeCodeTables repeats the same text as its own literal, so changing
// this constant does not change that row.
const char *const kCompany = "Distribuidora Trelvox Demo S.A.";

// Right-aligns n in a field four wide with spaces, so 1 gives "   1" and 12 gives "  12". This is
// the key form the code tables use ('   1' in TA_MONEDAS, TA_UNIDADNEGOCIO, V_TA_CAJAS). A number
// above 9999 comes out wider rather than cut, and the 16-byte buffer holds any int.
std::string code4(int n)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%4d", n);
    return buf;
}

// Appends n modulo 1000, zero-padded to three digits, to the title: title T with n = 7 gives T +
// "007". Only 999 parties per side get distinct codes, because n = 1000 gives "000" and n = 1001
// gives "001" again, the code of the first party.
std::string accountCode(const char *title, int n)
{
    char buf[8];
    std::snprintf(buf, sizeof buf, "%03d", n % 1000);
    return title + std::string(buf);
}

// Writes each pair below as a row of group DATOS with an empty VALORAUX, in array order. The
// DIGITOS_* values 1, 1, 2, 2, 3 add up to code lengths 1, 2, 4, 6 and 9, which are the lengths
// kChart uses and levelOf maps to levels 1 to 5. PERIODO 3 and the 2026 operating dates point at
// the open fiscal year that writeFiscalYears inserts.
void writeSettings(sqlite3 *db)
{
    // Keys in capitals, as the program's own writer stores them.
    static const std::pair<const char *, const char *> settings[] = {
        {"DIGITOS_CAPITULO", "1"},
        {"DIGITOS_SUBCAPITULO", "1"},
        {"DIGITOS_RUBRO", "2"},
        {"DIGITOS_SUBRUBRO", "2"},
        {"DIGITOS_CUENTA", "3"},
        {"DIGITOS_SUBCUENTA", "0"},
        {"TITULOCLIENTES", chart::TituloClientes},
        {"TITULOPROVEEDORES", chart::TituloProveedores},
        {"USAMULTILESMONEDAS", "SI"},
        {"USAFACTURAPROFORMA", "SI"},
        {"USACCOSTO", "NO"},
        {"SS_CONFIDENCIALIDAD", "NO"},
        {"CANTIDADDECIMALES", "2"},
        {"PERIODO", "3"},
        {"NOMBRE", kCompany},
        {"CUIT", "30-71234567-9"},
        {"CONDIVAEMPRESA", "1"},
        {"CONDIVA", "1"},
        {"FECHAOPERDESDE", "01/01/2026"},
        {"FECHAOPERHASTA", "31/12/2026"},
        {"INICIOACTIVIDADES", "01/03/2015"},
        {"NROINGRESOSBRUTOS", "901-123456-7"},
        {"CALLE", "Av. Corrientes"},
        {"NUMERO", "1234"},
        {"PISO", "5"},
        {"DEPARTAMENTO", "B"},
        {"INICIO_ACTIVIDADES_UN_1", "01/03/2015"},
        {"INGRESOS_BRUTOS_UN_1", "901-123456-7"},
        {"CONDICIONIVA_UN_1", "1"},
        {"DOMICILIO_UN_1", "Av. Corrientes 1234, C.A.B.A."},
        {"INICIO_ACTIVIDADES_UN_2", "01/08/2018"},
        {"INGRESOS_BRUTOS_UN_2", "901-765432-1"},
        {"CONDICIONIVA_UN_2", "1"},
        {"DOMICILIO_UN_2", "Ruta 8 km 52, Pilar"},
        {"RAZONSOCIALPORUNEG", "NO"},
        {"TOP_DEFAULT", "1000"},
        {"SEPARADORHORA", ":"},
        {"EMAIL_FORMATOADJUNTO", "PDF"},
        {"DESHABILITABUSQUEDACODIGO", "NO"},
        {"DESHABILITABUSQUEDACODIGOART", "NO"},
        {"UTILIZARFECHADIA", "NO"},
        {"COBRANZASCOPIASPORPAGINA", "2"},
        {"COBRANZASITEMS", "10"},
    };
    // Prepared once. GRUPO and VALORAUX are fixed in the SQL, and only the key and the value are
    // bound again for each pair.
    Statement insert(db, "INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR, VALORAUX) VALUES ('DATOS', ?, ?, '')");
    for (const auto &[key, value] : settings)
        insert.text(1, key).text(2, value).run();
}

// Inserts one TA_USUARIOS row per demo login, gives the administrator a mail account, and then
// writes the menu and the task rights of each login.
void writeUsers(sqlite3 *db)
{
    // Used only to pass each login's password through CodificaClave before it is stored.
    const Dll_Funciones funciones;
    // SISTEMA and UNegocio are fixed for every user. '   1' is the code4(1) form of the first
    // business unit.
    Statement user(db, "INSERT INTO TA_USUARIOS (NOMBRE, SISTEMA, Password, Administrador, V_ConsultaHistorica, "
                       "UNegocio, verproforma, NombreCompleto, Email_Nombre, email_usuario, IdVendedor) "
                       "VALUES (?, 'zo000do', ?, ?, ?, '   1', ?, ?, ?, ?, ?)");
    for (const DemoLogin &login : demoLogins()) {
        // Only this login password passes through CodificaClave. The mail password set by the
        // UPDATE below goes in as typed.
        const std::string stored = funciones.CodificaClave(login.password);
        // The administrator gets the first name. A non-administrator without a seller, such as
        // CONSULTA, gets "Consulta de ventas". A login with a seller, such as VENDEDOR, gets
        // "Vendedor".
        const std::string fullName = login.administrator    ? "Administrador del sistema"
                                     : login.seller.empty() ? "Consulta de ventas"
                                                            : "Vendedor";
        // Each user's mail is the login name under the reserved .invalid domain, so no generated
        // address can reach a real mailbox.
        const std::string mail = login.user + "@demo.invalid";
        // The administrator flag drives three columns together: 1, "SI" and 1 for the
        // administrator, 0, "NO" and 0 for the others. The full name is bound both as
        // NombreCompleto and as Email_Nombre.
        user.text(1, login.user)
            .text(2, stored)
            .integer(3, login.administrator ? 1 : 0)
            .text(4, login.administrator ? "SI" : "NO")
            .integer(5, login.administrator ? 1 : 0)
            .text(6, fullName)
            .text(7, fullName)
            .text(8, mail);
        // A login without a seller stores NULL, not an empty string. VENDEDOR's "   2" is the
        // code4(2) seller that writeSellers inserts later in writeMasterData.
        if (login.seller.empty())
            user.null(9);
        else
            user.text(9, login.seller);
        user.run();
    }
    // The administrator has a whole mail account of his own (the password
    // stored as typed, as the suite keeps it).
    execSql(db, "UPDATE TA_USUARIOS SET eMail_Server = 'OTRO', email_Password = 'demo-mail', "
                "email_ServerOtro = 'mail.demo.invalid', email_de = 'admin@demo.invalid' WHERE NOMBRE = 'ADMIN'");

    // The three menu entries are fixed. Their keys are the task codes granted below, starting with
    // REP01.
    execSql(db, "INSERT INTO TA_MENU (Clave, Nombre, Proceso) VALUES "
                "('REP01', 'Reportes de Ventas', 'trelvox.exe V'), "
                "('REP02', 'Reportes de Compras', 'trelvox.exe C'), "
                "('VTA01', 'Facturacion', 'facturas.exe')");
    // Every login gets REP01. The administrator also gets four more tasks, so the three demo
    // logins produce seven TA_TAREAS rows.
    Statement task(db, "INSERT INTO TA_TAREAS (USUARIO, TAREA) VALUES (?, ?)");
    for (const DemoLogin &login : demoLogins()) {
        task.text(1, login.user).text(2, "REP01").run();
        if (!login.administrator)
            continue;
        // The administrator may also add code-table rows, sellers and maintenance rows from the lookups.
        for (const char *tarea : {"REP02", "D010301", "D010160", "D010180"})
            task.text(1, login.user).text(2, tarea).run();
    }
}

// One execSql call runs many statements. The currency, unit, cash-box, deposit and motive keys are
// written by hand in the four-wide, space-padded form that code4 produces, and the maintenance
// codes are padded to 25 characters. The mail template joins its two sentences with char(13) ||
// char(10), a CR LF line break. Unit 3 is left with an empty business name and CUIT, and
// writeAccountingRules gives it no book of its own.
void writeCodeTables(sqlite3 *db)
{
    execSql(db, "INSERT INTO TA_MONEDAS (CODIGO, DESCRIPCION, SIMBOLO, COTIZACION) VALUES "
                "('   1', 'Pesos', '$', 1), ('   2', 'Dolares', 'U$S', 1050), ('   3', 'Euros', 'EUR', 1130);"
                "INSERT INTO TA_TITCOPIADORES (DESCRIPCION, Desde, Hasta) VALUES "
                "('Cuentas patrimoniales', '1', '399999999'), ('Cuentas de resultado', '4', '599999999');"
                "INSERT INTO v_ma_email (codigoactivador, baja, SinConfirmacion, De, Para, Asunto, mensaje) VALUES "
                "('FC NC ND', 0, 0, 'ventas@demo.test', '', 'Comprobante ', "
                "'Le enviamos adjunto el comprobante.' || char(13) || char(10) || 'Muchas gracias.');"
                "INSERT INTO TA_ESTADOS (CODIGO, DESCRIPCION) VALUES "
                "('BA', 'Buenos Aires'), ('CF', 'Ciudad Autónoma de Buenos Aires'), ('CB', 'Córdoba'), "
                "('SF', 'Santa Fe'), ('MZ', 'Mendoza'), ('TU', 'Tucumán'), ('ER', 'Entre Ríos'), ('NQ', 'Neuquén');"
                "INSERT INTO TA_ZONAS (ZONA, DESCRIPCION) VALUES "
                "('NORTE', 'Zona norte'), ('SUR', 'Zona sur'), ('OESTE', 'Zona oeste'), "
                "('CENTRO', 'Microcentro'), ('INTERIOR', 'Interior del país');"
                "INSERT INTO TA_CPRA_VTA (IDCond_Cpra_Vta, descripcion, CantidadDias, porcrecargo, HabilitadoPara, "
                "DtoMaximo, FechaHora_Grabacion) VALUES "
                "('1', 'Contado', 0, 0, 'VC', 10, '2024-01-02'), ('2', 'Cuenta corriente 30 días', 30, 0, 'VC', 5, "
                "'2024-01-02'), ('3', 'Cuenta corriente 60 días', 60, 2.5, 'V', 0, '2024-01-02'), "
                "('4', 'Cuenta corriente 90 días', 90, 5, 'V', 0, '2024-01-02');"
                "INSERT INTO V_TA_MotivoVta (IDMotivoVta, DESCRIPCION) VALUES ('   1', 'Venta de mercaderías'), "
                "('   2', 'Servicio técnico'), ('   3', 'Venta de repuestos');"
                "INSERT INTO V_TA_MotivoCpra (IDMotivoCpra, DESCRIPCION) VALUES ('   1', 'Compra de mercaderías'), "
                "('   2', 'Gastos generales'), ('   3', 'Honorarios profesionales');"
                "INSERT INTO V_MA_MANTENIMIENTOS (CODIGO, DESCRIPCION, CUENTA) VALUES "
                "('                        1', 'Service anual de equipos', '110301001'), "
                "('                        2', 'Cambio de filtros', '110301002'), "
                "('                        3', 'Revisión de instalación', '110301001');"
                "INSERT INTO TA_UNIDADNEGOCIO (codigo, Descripcion, razon_social, Cuit, PDV) VALUES "
                "('   1', 'Casa Central', 'Distribuidora Trelvox Demo S.A.', '30-71234567-9', '0001'), "
                "('   2', 'Sucursal Pilar', 'Trelvox Pilar S.R.L.', '30-70987654-3', '0002'), "
                "('   3', 'Sucursal Rosario', '', '', '0003');"
                "INSERT INTO V_TA_CAJAS (IdCajas, Descripcion, Restringida) VALUES "
                "('   1', 'Caja principal', 0), ('   2', 'Caja mostrador', 0), ('   3', 'Caja gerencia', 1);"
                "INSERT INTO V_TA_DEPOSITO (IdDeposito, Descripcion, Restringido) VALUES "
                "('   1', 'Depósito central', 0), ('   2', 'Depósito Pilar', 0), ('   9', 'Depósito en tránsito', 1);"
                "INSERT INTO V_TA_FAMILIAS (IdFamilia, Descripcion, Restringida) VALUES "
                "('FER', 'Ferretería', 0), ('ELE', 'Electricidad', 0), ('PIN', 'Pinturería', 0), "
                "('SAN', 'Sanitarios', 0), ('COS', 'Costos internos', 1);");
}

// One seller is created per name, so the length of this array sets how many seller codes
// writeParties can draw from.
const char *const kSellerNames[] = {"Martín Acosta",   "Lucía Benítez",  "Diego Cabrera",
                                    "Sofía Domínguez", "Pablo Ferreyra", "Valeria Godoy"};

// Seller codes run "   1" to "   6" in array order. The value bound as commission cycles with n %
// 3: n = 1 gives 200, n = 2 gives 250, n = 3 gives 150. It must run before writeParties, which
// draws customer sellers from m.sellers.
void writeSellers(sqlite3 *db, Masters &m)
{
    Statement insert(db, "INSERT INTO TA_VENDEDORES (IDVENDEDOR, DESCRIPCION, EMAIL, COMISION) VALUES (?, ?, ?, ?)");
    int n = 1;
    for (const char *name : kSellerNames) {
        m.sellers.push_back(code4(n));
        const std::string mail = "vendedor" + std::to_string(n) + "@demo.invalid";
        insert.text(1, m.sellers.back()).text(2, name).text(3, mail).cents(4, 150 + 50 * (n % 3)).run();
        ++n;
    }
    // Fixed to the three unit codes of TA_UNIDADNEGOCIO. writeParties picks every party's unit
    // from this list, so it has to be filled first.
    m.units = {code4(1), code4(2), code4(3)};
}

// Builds 10 kinds times 6 variants, 60 articles. Each article takes exactly one random draw, in
// kind-major order, so adding, removing or reordering articles shifts every later draw of the
// shared generator, including all customers and suppliers.
void writeArticles(sqlite3 *db, DemoRandom &random, Masters &m)
{
    static const char *const kinds[] = {"Tornillo", "Tuerca",  "Cable", "Llave",    "Pintura",
                                        "Caño",     "Lámpara", "Cinta", "Martillo", "Pinza"};
    static const char *const variants[] = {"chico", "mediano", "grande", "reforzado", "económico", "premium"};
    // Indexed by kind, so it must keep the same order and count (10) as kinds. "Cable" and
    // "Lámpara" fall in ELE, "Pintura" in PIN, "Caño" in SAN, and the rest in FER.
    static const char *const families[] = {"FER", "FER", "ELE", "FER", "PIN", "SAN", "ELE", "FER", "FER", "FER"};
    Statement insert(db, "INSERT INTO MA_ARTICULOS (IDARTICULO, DESCRIPCION, IdFamilia, PRECIO, ALICUOTAIVA) "
                         "VALUES (?, ?, ?, ?, 21)");
    for (int k = 0; k < 10; ++k) {
        for (int v = 0; v < 6; ++v) {
            Article a;
            char id[16];
            // Kind 5, variant 3 gives ART0503. The catalogue therefore runs from ART0101 to
            // ART1006, and writeKitchenOrder's ART0507 to ART0510 sort inside it without
            // colliding, since variants stop at 06.
            std::snprintf(id, sizeof id, "ART%02d%02d", k + 1, v + 1);
            a.id = id;
            a.name = std::string(kinds[k]) + " " + variants[v];
            // Ten times one draw plus 500, so every price is a whole multiple of ten cents.
            a.priceCents = (500 + random.below(20000)) * 10;
            insert.text(1, a.id).text(2, a.name).text(3, families[k]).cents(4, a.priceCents).run();
            m.articles.push_back(std::move(a));
        }
    }
}

// One row of the fixed chart of accounts. title is 1 for heading rows and 0 for postable accounts,
// and the writers below select postable rows with TITULO = 0. view is stored as tipovista.
// confidential marks rows hidden as confidential.
struct ChartRow
{
    const char *code;
    const char *description;
    int title;
    const char *view;
    int confidential;
};

// The parent of each code is its prefix, and the lengths 1, 2, 4, 6 and 9 make the five levels:
// 110101001 sits under 110101, 1101, 11 and 1. Only the two payroll-type expense rows are
// confidential. No postable row here has view CL, so the queries elsewhere that pick the smallest
// CL account with TITULO = 0 land on a customer written by writeParties.
const ChartRow kChart[] = {
    {"1", "ACTIVO", 1, "OT", 0},
    {"11", "ACTIVO CORRIENTE", 1, "OT", 0},
    {"1101", "CAJA Y BANCOS", 1, "OT", 0},
    {"110101", "CAJA", 1, "OT", 0},
    {"110101001", "Caja principal", 0, "OT", 0},
    {"110101002", "Caja mostrador", 0, "OT", 0},
    {"110101003", "Caja de cobranzas", 0, "OT", 0},
    {"110102", "BANCOS", 1, "OT", 0},
    {"110102001", "Banco Nación cuenta corriente", 0, "OT", 0},
    {"110102002", "Banco Provincia cuenta corriente", 0, "OT", 0},
    {"110102003", "Banco cuenta recaudadora", 0, "OT", 0},
    {"110103", "VALORES A DEPOSITAR", 1, "OT", 0},
    {"110103001", "Cheques en cartera", 0, "OT", 0},
    {"110103002", "Cheques bancarios a depositar", 0, "BC", 0},
    {"110104", "TARJETAS Y DEBITOS", 1, "OT", 0},
    {"110104001", "Cupones de tarjetas a cobrar", 0, "OT", 0},
    {"110104002", "Débitos en cuenta a cobrar", 0, "OT", 0},
    {"1102", "CREDITOS FISCALES", 1, "OT", 0},
    {"110201", "IVA Y RETENCIONES", 1, "OT", 0},
    {"110201001", "IVA crédito fiscal", 0, "OT", 0},
    {"110201002", "Retenciones de IVA sufridas", 0, "OT", 0},
    {"110201003", "Retenciones de ganancias sufridas", 0, "OT", 0},
    {"110201004", "Retenciones de ingresos brutos sufridas", 0, "OT", 0},
    {"110201005", "Retenciones de seguridad social sufridas", 0, "OT", 0},
    {"110201006", "Otras retenciones sufridas", 0, "OT", 0},
    {"1103", "CREDITOS POR VENTAS", 1, "OT", 0},
    {"110301", "DEUDORES POR VENTAS", 1, "CL", 0},
    {"110399", "DEUDORES POR VENTAS - RESUMEN", 1, "OT", 0},
    {"110399001", "Deudores por ventas (resumen mensual)", 0, "OT", 0},
    {"2", "PASIVO", 1, "OT", 0},
    {"21", "PASIVO CORRIENTE", 1, "OT", 0},
    {"2101", "DEUDAS COMERCIALES", 1, "OT", 0},
    {"210101", "PROVEEDORES", 1, "PR", 0},
    {"2102", "DEUDAS FISCALES", 1, "OT", 0},
    {"210201", "IVA Y PERCEPCIONES", 1, "OT", 0},
    {"210201001", "IVA débito fiscal", 0, "OT", 0},
    {"210201002", "Percepciones de ingresos brutos a pagar", 0, "OT", 0},
    {"210202", "RETENCIONES A DEPOSITAR", 1, "OT", 0},
    {"210202001", "Retenciones de ganancias a depositar", 0, "OT", 0},
    {"210202002", "Retenciones de ingresos brutos a depositar", 0, "OT", 0},
    {"210202003", "Retenciones de IVA a depositar", 0, "OT", 0},
    {"2103", "DEUDAS BANCARIAS", 1, "OT", 0},
    {"210301", "CHEQUES DIFERIDOS", 1, "OT", 0},
    {"210301001", "Cheques propios diferidos", 0, "OT", 0},
    {"3", "PATRIMONIO NETO", 1, "OT", 0},
    {"31", "CAPITAL Y RESULTADOS", 1, "OT", 0},
    {"3101", "CAPITAL", 1, "OT", 0},
    {"310101", "CAPITAL SOCIAL", 1, "OT", 0},
    {"310101001", "Capital suscripto", 0, "OT", 0},
    {"3102", "RESULTADOS", 1, "OT", 0},
    {"310201", "RESULTADOS DEL EJERCICIO", 1, "OT", 0},
    {"310201001", "Resultado del ejercicio", 0, "OT", 0},
    {"310201002", "Cierre y apertura de cuentas", 0, "OT", 0},
    {"4", "INGRESOS", 1, "OT", 0},
    {"41", "VENTAS", 1, "OT", 0},
    {"4101", "VENTAS", 1, "OT", 0},
    {"410101", "VENTAS DE MERCADERIAS", 1, "OT", 0},
    {"410101001", "Ventas de mercaderías", 0, "OT", 0},
    {"410101002", "Ventas proforma", 0, "OT", 0},
    {"410101003", "Devoluciones y bonificaciones", 0, "OT", 0},
    {"5", "EGRESOS", 1, "OT", 0},
    {"51", "COMPRAS Y GASTOS", 1, "OT", 0},
    {"5101", "COMPRAS", 1, "OT", 0},
    {"510101", "COMPRAS DE MERCADERIAS", 1, "OT", 0},
    {"510101001", "Compras de mercaderías", 0, "OT", 0},
    {"510101002", "Compras proforma", 0, "OT", 0},
    {"5102", "GASTOS", 1, "OT", 0},
    {"510201", "GASTOS GENERALES", 1, "OT", 0},
    {"510201001", "Gastos generales", 0, "OT", 0},
    {"510201002", "Sueldos y jornales", 0, "OT", 1},
    {"510201003", "Honorarios del directorio", 0, "OT", 1},
};

// Maps code length to level: 1 to 1, 2 to 2, 4 to 3, 6 to 4, and any other length, 9 included, to
// 5. A 3-digit or empty code would also get level 5.
int levelOf(const char *code)
{
    std::string c(code);
    switch (c.size()) {
    case 1:
        return 1;
    case 2:
        return 2;
    case 4:
        return 3;
    case 6:
        return 4;
    default:
        return 5;
    }
}

// Forty surnames, matching the below(40) draws in writeParties. The kind lists hold 10 entries,
// the suffixes 5 and the zones 5, each equal to the bound of the draw that indexes it.
const char *const kSurnames[] = {"García",  "Fernández", "González",  "Rodríguez", "López",   "Martínez", "Pérez",
                                 "Gómez",   "Sánchez",   "Romero",    "Díaz",      "Álvarez", "Torres",   "Ruiz",
                                 "Ramírez", "Flores",    "Acosta",    "Benítez",   "Medina",  "Herrera",  "Suárez",
                                 "Aguirre", "Giménez",   "Gutiérrez", "Pereyra",   "Molina",  "Castro",   "Ortiz",
                                 "Silva",   "Núñez",     "Luna",      "Juárez",    "Cabrera", "Ríos",     "Ferreyra",
                                 "Godoy",   "Morales",   "Domínguez", "Moreno",    "Peralta"};
const char *const kCustomerKinds[] = {"Ferretería", "Distribuidora", "Almacén",  "Supermercado", "Corralón",
                                      "Pinturería", "Autoservicio",  "Librería", "Electricidad", "Sanitarios"};
const char *const kSupplierKinds[] = {"Mayorista", "Importadora", "Metalúrgica", "Fábrica de Pinturas", "Cables",
                                      "Papelera",  "Logística",   "Química",     "Plásticos",           "Herramientas"};
const char *const kSuffixes[] = {" S.A.", " S.R.L.", " e Hijos", "", " Hnos."};
// Indexed by the same draw as kTowns, so the two arrays must stay aligned at 11 entries: index 0
// to 2 pair BA with San Isidro, Quilmes and Morón, and index 3 and 4 pair CF with Palermo and
// Caballito. Every code here is a TA_ESTADOS row.
const char *const kProvinces[] = {"BA", "BA", "BA", "CF", "CF", "CB", "SF", "MZ", "TU", "ER", "NQ"};
const char *const kZones[] = {"NORTE", "SUR", "OESTE", "CENTRO", "INTERIOR"};
const char *const kTowns[] = {
    "San Isidro", "Quilmes", "Morón", "Palermo", "Caballito", "Córdoba", "Rosario", "Mendoza", "San Miguel de Tucumán",
    "Paraná",     "Neuquén"};

// Inserts every kChart row with a NULL optional code and its level taken from the code length. It
// then copies the postable accounts into the diary table, and those starting with 5 also into the
// cost-centre table under centre '1'. Because writeMasterData runs it before writeParties, those
// copies hold only the fixed chart, not the party accounts.
void writeChart(sqlite3 *db)
{
    Statement insert(db, "INSERT INTO MA_CUENTAS (CODIGO, CodigoOpcional, DESCRIPCION, TITULO, NIVEL, tipovista, "
                         "Confidencial) VALUES (?, NULL, ?, ?, ?, ?, ?)");
    for (const ChartRow &row : kChart)
        insert.text(1, row.code)
            .text(2, row.description)
            .integer(3, row.title)
            .integer(4, levelOf(row.code))
            .text(5, row.view)
            .integer(6, row.confidential)
            .run();
    execSql(db, "INSERT INTO AC_CUENTASDIARIO (CUENTA, DESCRIPCION, Confidencial) "
                "SELECT CODIGO, DESCRIPCION, Confidencial FROM MA_CUENTAS WHERE TITULO = 0;"
                "INSERT INTO AC_CUENTASDIARIO_CCOSTO (CUENTA, CCOSTO, DESCRIPCION, Confidencial) "
                "SELECT CODIGO, '1', DESCRIPCION, Confidencial FROM MA_CUENTAS "
                "WHERE TITULO = 0 AND CODIGO LIKE '5%';");
}

// Writes count customers or suppliers with one shared body. The draws happen in a fixed order per
// party: kind, surname, suffix, view, VAT condition, payment condition, seller (customers only),
// unit, CUIT, address, phone, zip, place, zone, credit limit, and branches (customers only). Any
// change to that order changes every later party.
void writeParties(sqlite3 *db, DemoRandom &random, Masters &m, int count, bool customers)
{
    // Party accounts are always postable (TITULO 0) at level 5, never confidential, and carry the
    // optional code as CodigoOpcional.
    Statement account(db, "INSERT INTO MA_CUENTAS (CODIGO, CodigoOpcional, DESCRIPCION, TITULO, NIVEL, tipovista, "
                          "Confidencial) VALUES (?, ?, ?, 0, 5, ?, 0)");
    Statement adic(db, "INSERT INTO MA_CUENTASADIC (CODIGO, RAZON_SOCIAL, CUIT, CONDICIONIVA, DOMICILIO, LOCALIDAD, "
                       "CODIGOPOSTAL, PROVINCIA, ZONA, TELEFONO, EMAIL, IdVendedor, IDCOND_CPRA_VTA, UNEGOCIO, "
                       "LIMITECREDITO) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    Statement branch(db, "INSERT INTO MA_CUENTASSUC (CODIGO, SUCURSAL, RAZON_SOCIAL, CONTACTO, DOMICILIO) "
                         "VALUES (?, ?, ?, ?, ?)");
    // Index 0 to 3 gives condition code "1" to "4" and 0, 30, 60 or 90 days, matching the
    // TA_CPRA_VTA rows. Customers draw any of the four. Suppliers draw 1 + below(3), so a supplier
    // draw of 0 gives code "2" with 30 days, and suppliers never get code "1".
    static const int conditionDays[] = {0, 30, 60, 90};
    for (int i = 1; i <= count; ++i) {
        Party p;
        p.code = accountCode(customers ? chart::TituloClientes : chart::TituloProveedores, i);
        const char *kind = customers ? kCustomerKinds[random.below(10)] : kSupplierKinds[random.below(10)];
        const std::string name = std::string(kind) + " " + kSurnames[random.below(40)] + kSuffixes[random.below(5)];
        char optional[16];
        // Customer 7 gets "C0007" and supplier 7 gets "P0007". writeAccountKinds parses the digits
        // after C to close every 25th customer (C0025, C0050, …).
        std::snprintf(optional, sizeof optional, "%c%04d", customers ? 'C' : 'P', i);
        // When chance(10) holds, a customer's account view is CM instead of CL and a supplier's is
        // PE instead of PR. That same pick decides whether writeVoucherWork and writeKitchenOrder
        // can choose the customer, since they look only at CL.
        const char *view = customers ? (random.chance(10) ? "CM" : "CL") : (random.chance(10) ? "PE" : "PR");
        account.text(1, p.code).text(2, optional).text(3, name).text(4, view).run();

        // Condition 1 when chance(70) holds, otherwise 6 or 4 by a second draw. These are codes of
        // TA_CONDIVA, and the CUIT below starts with 30 for condition 1 and with 20 otherwise.
        p.ivaCondition = random.chance(70) ? 1 : (random.chance(50) ? 6 : 4);
        const int condition = customers ? random.below(4) : 1 + random.below(3);
        p.paymentDays = conditionDays[condition];
        p.condition = std::to_string(condition + 1);
        // Only customers get a seller. A supplier keeps an empty string, which is bound below as
        // text, not NULL.
        if (customers)
            p.seller = m.sellers[random.below(static_cast<int>(m.sellers.size()))];
        // Usually unit "   1", otherwise "   2" or "   3" by a second chance draw.
        p.unit = m.units[random.chance(70) ? 0 : (random.chance(60) ? 1 : 2)];
        // Suppliers get point of sale 100 + i (supplier 3 gets 103), and customers 0.
        p.pointOfSale = customers ? 0 : 100 + i;
        char cuit[24], street[64], phone[24], zip[8];
        std::snprintf(cuit, sizeof cuit, "%d-%08d-%d", p.ivaCondition == 1 ? 30 : 20,
                      static_cast<int>(10000000 + random.below(89999999)), random.below(10));
        std::snprintf(street, sizeof street, "Calle %d n° %d", 1 + random.below(200), 100 + random.below(5000));
        std::snprintf(phone, sizeof phone, "011-4%03d-%04d", random.below(1000), random.below(10000));
        std::snprintf(zip, sizeof zip, "%d", 1000 + random.below(8000));
        // One draw picks both the town and the province, so the two always agree.
        const int place = random.below(11);
        const std::string mail = std::string(customers ? "cliente" : "proveedor") + std::to_string(i) + "@demo.invalid";
        adic.text(1, p.code)
            .text(2, name)
            .text(3, cuit)
            .integer(4, p.ivaCondition)
            .text(5, street)
            .text(6, kTowns[place])
            .text(7, zip)
            .text(8, kProvinces[place])
            .text(9, kZones[random.below(5)])
            .text(10, phone)
            .text(11, mail)
            .text(12, p.seller)
            .text(13, p.condition)
            .text(14, p.unit)
            .cents(15, customers ? (50 + random.below(50)) * 10000000LL : 0)
            .run();
        // Only customers may get branches: one to three of them, numbered from 1, each named after
        // the party and sharing the party's street.
        if (customers && random.chance(20)) {
            p.branches = 1 + random.below(3);
            for (int b = 1; b <= p.branches; ++b) {
                const std::string branchName = name + " - Sucursal " + std::to_string(b);
                const std::string contact = kSurnames[random.below(40)];
                branch.text(1, p.code).integer(2, b).text(3, branchName).text(4, contact).text(5, street).run();
            }
        }
        (customers ? m.customers : m.suppliers).push_back(std::move(p));
    }
}

// The periods 1 to 3 are the values the PERIODO setting and the summary control rows refer to. The
// open year has a NULL Cierre.
void writeFiscalYears(sqlite3 *db)
{
    // 2024 closed with its result accounts cancelled, 2025 closed only, 2026 open.
    execSql(db, "INSERT INTO MV_EJERCICIOS (PERIODO, DESCRIPCION, [Fecha Desde], [fecha hasta], Cerrado, Cancelacion, "
                "Cierre) VALUES (1, 'Ejercicio 2024', '2024-01-01', '2024-12-31', 1, 1, 1), "
                "(2, 'Ejercicio 2025', '2025-01-01', '2025-12-31', 1, 0, 1), "
                "(3, 'Ejercicio 2026', '2026-01-01', '2026-12-31', 0, 0, NULL)");
}

// What the accounting-entry rules read besides the ledger: voucher types and
// their books, the subdiaries' voucher types, account flags and fixed assets.
void writeAccountingRules(sqlite3 *db)
{
    // The UPDATE that sets SISTEMA = 'VENTAS' has no WHERE clause, so it reaches only the six
    // books inserted just before it. The STOCK books of writePrintChoices come later and set
    // SISTEMA themselves. The BLOQUEO and DADA_DE_BAJA updates each mark one fixed chart account.
    // The Ajuste update marks every postable account whose code starts with 4 or 5. The
    // fixed-asset novelties number their IDs per asset, so asset 1 has IDs 1 and 2 and asset 3
    // starts again at 1.
    execSql(db,
            "INSERT INTO TA_COMPROBANTES (CODIGO, DESCRIPCION, ModificaNumeracion, Letras, A_ULTIMO_NRO, A_NRO_DESDE, "
            "A_NRO_HASTA, B_ULTIMO_NRO, B_NRO_DESDE, B_NRO_HASTA, X_ULTIMO_NRO, X_NRO_DESDE, X_NRO_HASTA) VALUES "
            "('FC', 'Factura', '0', 'AB', 1200, 1, 99999999, 800, 1, 99999999, 0, 0, 0), "
            "('ND', 'Nota de débito', '0', 'AB', 40, 1, 99999999, 25, 1, 99999999, 0, 0, 0), "
            "('NC', 'Nota de crédito', '0', 'AB', 90, 1, 99999999, 60, 1, 99999999, 0, 0, 0), "
            "('CB', 'Recibo de cobranza', 'SI', 'X', 0, 0, 0, 0, 0, 0, 900, 1, 99999999), "
            "('PG', 'Orden de pago', 'SI', 'X', 0, 0, 0, 0, 0, 0, 400, 1, 99999999), "
            "('FCC', 'Factura de compra', 'SI', 'AC', 0, 0, 0, 0, 0, 0, 0, 0, 0), "
            "('NCPE', 'Nota de crédito de proveedor', 'SI', 'AC', 0, 0, 0, 0, 0, 0, 0, 0, 0), "
            "('AS', 'Asiento manual', 'SI', 'X', 0, 0, 0, 0, 0, 0, 0, 0, 0);"
            // Books per business unit; unit 3 has no book of its own.
            "INSERT INTO V_TA_CPTE (CODIGO, UNEGOCIO, TALONARIO, A_SUC_DEFAULT, A_ULTIMO_NRO, B_SUC_DEFAULT, "
            "B_ULTIMO_NRO, X_SUC_DEFAULT, X_ULTIMO_NRO) VALUES "
            "('FC', '   1', 1, 1, 1200, 1, 800, NULL, NULL), ('FC', '   2', 2, 2, 310, 2, 150, NULL, NULL), "
            "('NC', '   1', 3, 1, 90, 1, 60, NULL, NULL), ('ND', '   1', 4, 1, 40, 1, 25, NULL, NULL), "
            "('CB', '   1', 5, NULL, NULL, NULL, NULL, 1, 900), ('CB', '   2', 6, NULL, NULL, NULL, NULL, 2, 120);"
            "UPDATE V_TA_CPTE SET SISTEMA = 'VENTAS';"
            "INSERT INTO TA_CUENTASIVA (CB_RETIVA, CB_RETIB, CB_RETGAN, CB_DESCUENTO, PG_RETIVA, PG_RETIB, PG_RETGAN, "
            "PG_DESCUENTO, CFI_RETPERC, CFI_RETIBTOS, CFI_RETIGAN) VALUES "
            "('110105001', '110105002', NULL, '', '210105001', NULL, '210105003', NULL, '110105009', '110105008', "
            "'110105007');"
            "INSERT INTO MA_SUBDIARIOSCOMPROBANTES (SUBDIARIO, TC) VALUES "
            "('V', 'FC'), ('V', 'ND'), ('V', 'NC'), ('V', 'CB'), "
            "('C', 'FC'), ('C', 'ND'), ('C', 'NC'), ('C', 'NCPE'), ('C', 'PG');"
            "UPDATE MA_CUENTAS SET BLOQUEO = 1 WHERE CODIGO = '110102002';"
            "UPDATE MA_CUENTAS SET DADA_DE_BAJA = 1 WHERE CODIGO = '210301001';"
            "UPDATE MA_CUENTAS SET Ajuste = 1 WHERE TITULO = 0 AND (CODIGO LIKE '4%' OR CODIGO LIKE '5%');"
            "INSERT INTO MA_BIENES (CODIGO, DESCRIPCION, CUENTA, FECHA_ALTA) VALUES "
            "(1, 'Rodado utilitario', NULL, '2024-03-01'), (2, 'Autoelevador', NULL, '2024-09-15'), "
            "(3, 'Equipos de computación', NULL, '2025-02-10');"
            "INSERT INTO MA_BIENES_novedades (ID, CODIGO, FECHA, DESCRIPCION) VALUES "
            "(1, 1, '2024-12-31', 'Revalúo'), (2, 1, '2025-06-30', 'Reparación mayor'), "
            "(1, 3, '2025-12-31', 'Amortización acelerada');");
}

// The tax and account rows of each motive by VAT condition: sales on the
// sales account and output VAT, purchases on purchases and input VAT.
void writeMotiveAccounts(sqlite3 *db)
{
    // Three motives times eight VAT conditions make 24 passes, each inserting one sales row and
    // one purchases row, 48 rows in all. Motive and condition go in space-padded to width four, as
    // in the code tables.
    for (int motivo = 1; motivo <= 3; ++motivo)
        for (int iva = 1; iva <= 8; ++iva) {
            char sql[1200];
            // The arguments must follow the %s order. The sales row takes 12 accounts: sales three
            // times, the IIBB perception, returns twice, the three suffered retentions, the
            // summary debtors account, and output VAT twice. The purchases row takes 7. Motive 2
            // books purchases on general expenses, matching its 'Gastos generales' description in
            // V_TA_MotivoCpra.
            std::snprintf(sql, sizeof sql,
                          "INSERT INTO V_TA_Input_Ventas (IdMotivoVta, CondIva, Repuestos, Servicios, Otros, "
                          "V_DFI_CTAVTA, V_DFI_IMPINT, V_DFI_PERCIB, V_DFI_PERCIVA, V_DFI_PERCGAN, V_DFI_DESCUENTO, "
                          "PG_DESCUENTO, CB_DESCUENTO, CB_RETGAN, CB_RETIB, CB_RETIVA, CB_ANTICIPOS, DFI_IVARI, "
                          "DFI_IVARNI, COSTO_MERCADERIA, V_DFI_IMPITC) VALUES ('   %d', '   %d', '%s', '%s', NULL, "
                          "'%s', NULL, '%s', NULL, NULL, '%s', NULL, '%s', '%s', '%s', '%s', '%s', '%s', '%s', "
                          "NULL, NULL);"
                          "INSERT INTO V_TA_Input_Compras (IdMotivoCpra, CondIva, Repuestos, Servicios, Otros, "
                          "C_CFI_CTACPRA, C_CFI_IMPINT, C_CFI_PERCIB, C_CFI_PERCIVA, C_CFI_PERCGAN, C_CFI_DESCUENTO, "
                          "PG_DESCUENTO, PG_RETGAN, PG_RETIB, PG_RETIVA, PG_ANTICIPOS, CFI_IVARI, CFI_IVARNI, "
                          "C_CFI_IMPITC, CFI_IVARI1, CFI_IVARI2) VALUES ('   %d', '   %d', NULL, NULL, NULL, '%s', "
                          "NULL, '%s', NULL, NULL, NULL, NULL, '%s', '%s', '%s', NULL, '%s', '%s', NULL, NULL, NULL);",
                          motivo, iva, chart::Ventas, chart::Ventas, chart::Ventas, chart::PercepcionIibb,
                          chart::Devoluciones, chart::Devoluciones, chart::RetGananciasSufrida, chart::RetIibbSufrida,
                          chart::RetIvaSufrida, chart::DeudoresResumen, chart::IvaDebito, chart::IvaDebito, motivo, iva,
                          motivo == 2 ? chart::GastosGenerales : chart::Compras, chart::PercepcionIibb,
                          chart::RetGananciasDepositar, chart::RetIibbDepositar, chart::RetIvaDepositar,
                          chart::IvaCredito, chart::IvaCredito);
            // Runs both inserts of this motive and condition in one call.
            execSql(db, sql);
        }
}

// Cash and bank accounts, the retention accounts by their means of payment,
// and one customer in 25 closed. Plain updates: the random draws stay as they were.
void writeAccountKinds(sqlite3 *db)
{
    // Adjacent string literals are joined before the + operators apply, so several statements with
    // no + between them form a single piece. The closing clause casts the digits after the C:
    // "C0025" gives 25, 25 % 25 = 0, so that customer is closed, while "C0030" gives 30 and stays
    // open. It needs the party rows, so it runs after writeParties.
    const std::string sql =
        std::string("UPDATE MA_CUENTAS SET CAJAYBANCO = 1 WHERE CODIGO IN ('") + chart::Caja + "', '" +
        chart::CajaMostrador + "', '" + chart::Banco + "');" +
        "UPDATE MA_CUENTAS SET MEDIODEPAGO = 'RI' WHERE CODIGO IN ('" + chart::RetIvaSufrida + "', '" +
        chart::RetIvaDepositar + "');" + "UPDATE MA_CUENTAS SET MEDIODEPAGO = 'RG' WHERE CODIGO IN ('" +
        chart::RetGananciasSufrida + "', '" + chart::RetGananciasDepositar + "');" +
        "UPDATE MA_CUENTAS SET MEDIODEPAGO = 'RB' WHERE CODIGO IN ('" + chart::RetIibbSufrida + "', '" +
        chart::RetIibbDepositar + "');" +
        // The cash-and-bank lookup lists only accounts without a means of payment, so the
        // receipts' cash and bank means have accounts of their own.
        "UPDATE MA_CUENTAS SET MEDIODEPAGO = 'EF' WHERE CODIGO = '110101003';"
        "UPDATE MA_CUENTAS SET MEDIODEPAGO = 'CH' WHERE CODIGO IN ('" +
        chart::ChequesCartera + "', '" + chart::ChequesDiferidos + "');" +
        "UPDATE MA_CUENTAS SET MEDIODEPAGO = 'DB' WHERE CODIGO = '110102003';" +
        "UPDATE MA_CUENTAS SET MEDIODEPAGO = 'CH' WHERE CODIGO = '110103002';"
        "UPDATE MA_CUENTAS SET MEDIODEPAGO = 'TJ' WHERE CODIGO = '110104001';"
        "UPDATE MA_CUENTAS SET MEDIODEPAGO = 'DC' WHERE CODIGO = '110104002';"
        "UPDATE MA_CUENTAS SET MEDIODEPAGO = 'RO' WHERE CODIGO IN ('110201005', '110201006');"
        "INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR, VALORAUX) VALUES "
        "('DATOS', 'CTA_RET_OTRA_110201005', 'SU', ''), ('DATOS', 'CTA_RET_OTRA_110201006', 'OTRA', '');" +
        "INSERT INTO V_TA_BANCOS (IDBANCO, DESCRIPCION) VALUES ('7', 'Banco del Plata'), "
        "('11', 'Banco Provincial'), ('72', 'Banco del Sur');"
        "UPDATE MA_CUENTAS SET Dada_De_Baja = 1 WHERE CodigoOpcional LIKE 'C%' "
        "AND CAST(substr(CodigoOpcional, 2) AS INTEGER) % 25 = 0;";
    // Runs the whole batch in one call, in the order the statements were joined.
    execSql(db, sql.c_str());
}

// Classifications with a row colour (one without), the customers' additional
// mail, and contacts for the first customers: two that receive payments and
// collections, one of them also work orders, and one for work orders alone.
void writeContacts(sqlite3 *db)
{
    // The classification colours are stored as text, and the third one is empty. The mail copy has
    // no WHERE clause, so it reaches suppliers as well as customers.
    execSql(db, "INSERT INTO ta_clasificaciones (codigo, descripcion, Color) VALUES "
                "('A1', 'Clientes preferenciales', '255'), ('B1', 'Clientes habituales', '65280'), "
                "('C1', 'Ocasionales', '');"
                "UPDATE MA_CUENTASADIC SET mail = EMAIL;");
    // The customer at offset ?7 in code order is chosen through VT_CLIENTES, and the contact's
    // address and phone come from that customer's MA_CUENTASADIC row. When the offset passes the
    // last customer the SELECT yields no row and no contact is inserted.
    Statement contact(db, "INSERT INTO MA_CONTACTOS (Nombre_y_Apellido, Cargo, CELULAR, email, CuentaRel, MAILPGCB, "
                          "MAILOT, MAILOC, Domicilio, Localidad, Telefono) "
                          "SELECT ?, ?, ?, ?, CODIGO, ?, ?, 0, DOMICILIO, LOCALIDAD, TELEFONO FROM MA_CUENTASADIC "
                          "WHERE CODIGO = (SELECT CODIGO FROM VT_CLIENTES ORDER BY CODIGO LIMIT 1 OFFSET ?)");
    // Offsets 0 to 4, so the first five customers in code order get three contacts each, fifteen
    // in all.
    for (int n = 1; n <= 5; ++n) {
        const std::string number = std::to_string(n);
        struct Person
        {
            std::string name, post, mobile, mail;
            int payments, orders;
        };
        // The two flags go to MAILPGCB and MAILOT. Cobranzas sets both, Pagos only the first, and
        // Taller only the second. Pagos has no mobile number.
        const Person people[] = {
            {"Cobranzas " + number, "Tesorería", "11 4000-10" + number, "cobranzas" + number + "@demo.invalid", 1, 1},
            {"Pagos " + number, "Administración", "", "pagos" + number + "@demo.invalid", 1, 0},
            {"Taller " + number, "Jefe de taller", "11 4000-20" + number, "taller" + number + "@demo.invalid", 0, 1},
        };
        for (const Person &p : people) {
            contact.text(1, p.name)
                .text(2, p.post)
                .text(3, p.mobile)
                .text(4, p.mail)
                .integer(5, p.payments)
                .integer(6, p.orders)
                .integer(7, n - 1)
                .run();
            // Links the contact just inserted to its account. It relies on last_insert_rowid, so
            // it must follow the contact insert directly on the same connection.
            execSql(db, "INSERT INTO MA_CONTACTOS_CUENTAS (IDCONTACTO, CUENTA) SELECT IdContacto, CuentaRel "
                        "FROM MA_CONTACTOS WHERE IdContacto = last_insert_rowid()");
        }
    }
}

} // namespace

// Works on MV_CPTE and MV_ASIENTOS rows, so it is only useful after the ledger is written. Sales
// vouchers are picked by rowid: rowid 10 (10 % 5 = 0) gets the party's phone, rowid 6 (6 % 5 = 1,
// 6 % 3 = 0) gets 'a confirmar', and rowid 12 (12 % 5 = 2, 12 % 3 = 0) gets '4555' with a NULL
// name. A party phone "011-4123-4567" loses its first four characters, so it becomes
// "15-4123-4567". In the cheque update, ID 42 gets number 00000042, bank '72' (42 % 4 = 2) and
// drawer '20-00000042-3'. Odd IDs keep a NULL drawer because the CASE has no ELSE, and IDs with
// remainder 3 get bank '99', which writeAccountKinds does not add to V_TA_BANCOS.
void writeVoucherContacts(sqlite3 *db)
{
    execSql(db, "UPDATE MV_CPTE SET TELEFONO = (SELECT '15-' || substr(a.TELEFONO, 5) FROM MA_CUENTASADIC a "
                "WHERE a.CODIGO = MV_CPTE.CUENTA), NOMBRE = 'Contacto ' || substr(IDCOMPROBANTE, 9, 5) "
                "WHERE ORIGEN = 'V' AND rowid % 5 = 0;"
                "UPDATE MV_CPTE SET TELEFONO = 'a confirmar', NOMBRE = 'Sin numero' "
                "WHERE ORIGEN = 'V' AND rowid % 5 = 1 AND rowid % 3 = 0;"
                "UPDATE MV_CPTE SET TELEFONO = '4555', NOMBRE = NULL WHERE ORIGEN = 'V' AND rowid % 5 = 2 "
                "AND rowid % 3 = 0;"
                // The bank, number and drawer of each cheque received with a receipt.
                "UPDATE MV_ASIENTOS SET ChPropio = 0, NROCOMPROBANTEBANCARIO = printf('%08d', ID), "
                "IdBanco = CASE ID % 4 WHEN 0 THEN '7' WHEN 1 THEN '11' WHEN 2 THEN '72' ELSE '99' END, "
                "tj_observaciones = CASE WHEN ID % 2 = 0 THEN '20-' || printf('%08d', ID) || '-3' END "
                "WHERE TC = 'CB' AND CUENTA = '110103001';");
}

// Built once on first call and returned by reference, so writeUsers' two loops see the same three
// logins in the same order. The seller "   2" is the code4(2) seller.
const std::vector<DemoLogin> &demoLogins()
{
    static const std::vector<DemoLogin> logins = {
        {"ADMIN", "demo1234", true, ""},
        {"CONSULTA", "consulta1", false, ""},
        {"VENDEDOR", "vendedor1", false, "   2"},
    };
    return logins;
}

const char *demoCompanyName()
{
    return kCompany;
}

// The order is needed. Sellers and units must exist before parties draw from them. The chart goes
// before the parties so that its diary copies hold only the fixed accounts. writeAccountKinds and
// writeContacts need the parties in place. The random generator is consumed by articles, then
// customers, then suppliers, so any change upstream moves every later draw.
Masters writeMasterData(sqlite3 *db, DemoRandom &random, int customers, int suppliers)
{
    Masters m;
    writeSettings(db);
    writeUsers(db);
    writeCodeTables(db);
    writeSellers(db, m);
    writeArticles(db, random, m);
    writeChart(db);
    writeParties(db, random, m, customers, true);
    writeParties(db, random, m, suppliers, false);
    writeFiscalYears(db);
    writeAccountingRules(db);
    writeAccountKinds(db);
    writeMotiveAccounts(db);
    writeContacts(db);
    return m;
}

// Must run after the ledger has its summary entries. For each period and entry number, the start
// date is the first day of the month of the entry's earliest line: '2025-04-17' gives
// '2025-04-01', and that earliest date becomes Fecha_Hasta. The ID is the entry number, and the
// smallest ID of period 3 is the one marked Anulado.
void writeSummaryControl(sqlite3 *db)
{
    // One control row per monthly sales summary; the first summary of the
    // open year has been reversed, so its dates are open again.
    execSql(db, "INSERT INTO MV_CONTROL_AS_RES (SUBDIARIO, PERIODO, ID, Fecha_Desde, Fecha_Hasta, Anulado) "
                "SELECT 'V', PERIODO, [NUMERO ASIENTO], substr(MIN(FECHA), 1, 8) || '01', MIN(FECHA), 0 "
                "FROM MV_ASIENTOS WHERE ESRESUMEN = 1 GROUP BY PERIODO, [NUMERO ASIENTO];"
                "UPDATE MV_CONTROL_AS_RES SET Anulado = 1 WHERE PERIODO = 3 AND ID = "
                "(SELECT MIN(ID) FROM MV_CONTROL_AS_RES WHERE PERIODO = 3);");
}

void writeVoucherWork(sqlite3 *db)
{
    // A quote and a work order of the first customer, with their task lines
    // (one with an RTF additional description), and diary entries of a task
    // the quote has no line of, one with an apostrophe in its observation.
    execSql(
        db,
        "INSERT INTO MV_CPTE (TC, IDCOMPROBANTE, ORIGEN, CUENTA, FECHA, VENCIMIENTO, UNEGOCIO, Moneda, Cotizacion, "
        "NETOGRAVADO, IMPORTEIVA, IMPORTE, CondicionIva) "
        "SELECT t.TC, t.IDC, 'V', (SELECT MIN(CODIGO) FROM MA_CUENTAS WHERE tipovista = 'CL' AND TITULO = 0), "
        "'2026-03-02', '2026-03-02', '   1', '1', 1, t.NETO, t.IVA, t.NETO + t.IVA, '1' FROM ("
        "SELECT 'PR' AS TC, '000100000001X' AS IDC, 4000 AS NETO, 840 AS IVA "
        "UNION ALL SELECT 'OT', '000100000001X', 3000, 630) t;"
        "INSERT INTO MV_CPTETAREAS (TC, IDCOMPROBANTE, IDCOMPLEMENTO, IDTAREA, Descripcion, Horas, ValorHora, "
        "Total, valorHora_S_Iva, descripcionadicional) VALUES "
        "('PR', '000100000001X', 0, 'T1', 'Relevamiento', 60, 1210, 1210, 1000, NULL),"
        "('PR', '000100000001X', 0, 'T2', 'Instalacion', 90, 2420, 3630, 2000, "
        "'{\\rtf1\\ansi Cableado y configuraci\\f3n del equipo}'),"
        "('OT', '000100000001X', 0, 'T1', 'Mano d''obra', 120, 1512.5, 3025, 1250, '');"
        "INSERT INTO MV_DIARIOS (TC, IDCOMPROBANTE, IDCOMPLEMENTO, IDTAREA, Fecha, Descripcion, Observaciones, "
        "Minutos) VALUES "
        "('PR', '000100000001X', 0, 'T9', '2026-03-03', 'Visita', '{\\rtf1\\ansi Se midio el local}', 45),"
        "('PR', '000100000001X', 0, 'T9', '2026-03-04', 'Prueba', '{\\rtf1\\ansi Cliente: ''listo''}', 30);"
        // Header, footer and other-concept observations of the quote,
        // and the day's dollar quotes (the later one counts).
        "INSERT INTO MV_CPTE_OBSERV (TC, IDCOMPROBANTE, IDCOMPLEMENTO, Tipo_Obs, Observacion, Importe, "
        "importe_s_iva, fechavj, NroViaje) VALUES "
        "('PR', '000100000001X', 0, 'EN', 'Entrega en obra', NULL, NULL, NULL, NULL),"
        "('PR', '000100000001X', 0, 'PP', 'Validez de la oferta: 15 dias', NULL, NULL, NULL, NULL),"
        "('PR', '000100000001X', 0, 'OC', 'Flete', 121, 100, '2026-03-05', 'V-12');"
        "INSERT INTO TA_COTIZACION (FECHA_HORA, MONEDA2, MONEDA3) VALUES "
        "('2026-03-02 09:00:00', 1050.5, 1130), ('2026-03-02 15:30:00', 1062.25, 1141);"
        // A "B" invoice with batches (one line priced without VAT), an
        // order with one line still pending and the delivery note that
        // comes from it; a dispatch record and a supplier's code.
        "INSERT INTO MV_CPTE (TC, IDCOMPROBANTE, ORIGEN, CUENTA, FECHA, VENCIMIENTO, UNEGOCIO, Moneda, Cotizacion, "
        "NETOGRAVADO, IMPORTEIVA, IMPORTE, CondicionIva, TcOrigen, ComprobanteOrigen) "
        "SELECT t.TC, t.IDC, 'V', (SELECT MIN(CODIGO) FROM MA_CUENTAS WHERE tipovista = 'CL' AND TITULO = 0), "
        "'2026-03-06', '2026-03-06', '   1', '1', 1, t.IMPORTE, 0, t.IMPORTE, '5', t.TCO, t.ORIGEN FROM ("
        "SELECT 'FC' AS TC, '000900000001B' AS IDC, 362 AS IMPORTE, NULL AS TCO, NULL AS ORIGEN "
        "UNION ALL SELECT 'NP', '000900000002X', 700, NULL, NULL "
        "UNION ALL SELECT 'RM', '000900000003R', 200, 'NP', '000900000002X') t;"
        "INSERT INTO MV_CPTE_ARTICULOS (TC, IDCOMPROBANTE, RENGLON, IDARTICULO, DESCRIPCION, IdUnidad, CANTIDAD, "
        "PRECIO, importe_s_iva, IMPORTE, AlicIVA, Nro_Lote, Nro_Serie, Entregado) "
        "SELECT t.TC, t.IDC, t.R, CASE t.D WHEN 'Martillo' THEN (SELECT MAX(IDARTICULO) FROM MA_ARTICULOS) "
        "ELSE (SELECT MIN(IDARTICULO) FROM MA_ARTICULOS) END, t.D, 'u', t.C, t.P, t.PS, t.C * t.P, "
        "t.A, t.L, t.S, t.E FROM ("
        "SELECT 'FC' AS TC, '000900000001B' AS IDC, 1 AS R, 'Caja de clavos' AS D, 2 AS C, 100 AS P, 100 AS PS, "
        "21 AS A, 'LT-01|LT-02' AS L, '1|1' AS S, NULL AS E "
        "UNION ALL SELECT 'FC', '000900000001B', 2, 'Martillo', 1, 121, 100, 21, 'LT-01', '1', NULL "
        "UNION ALL SELECT 'NP', '000900000002X', 1, 'Caja de clavos', 5, 100, 100, 21, NULL, NULL, 0 "
        "UNION ALL SELECT 'NP', '000900000002X', 2, 'Martillo', 2, 100, 100, 21, NULL, NULL, 2 "
        "UNION ALL SELECT 'RM', '000900000003R', 1, 'Martillo', 2, 100, 100, 21, NULL, NULL, NULL) t;"
        "INSERT INTO stk_despachos (NroLote, ControladoPor, Descripcion) VALUES ('LT-01', 'Aduana Buenos Aires', '');"
        "UPDATE MA_ARTICULOS SET CodigoArtProveedor = 'PRV-0001' "
        "WHERE IDARTICULO = (SELECT MIN(IDARTICULO) FROM MA_ARTICULOS)");
}

// ART0507 to ART0510 fall between the generated ART0506 and ART0601, so the MIN and MAX article
// lookups of writeVoucherWork and writePrintChoices still find ART0101 and ART1006. The header's
// 45500 is the line total 30000 + 4500 + 7000 + 4000. Each importe_s_iva is the unit price divided
// by 1.21 and rounded to cents: 15000 gives 12396.69 and 4500 gives 3719.01. The seller is the
// smallest code, "   1".
void writeKitchenOrder(sqlite3 *db)
{
    // Codes inside the range of the catalogue, so that its first and last
    // articles stay what they were.
    execSql(db,
            "INSERT INTO MA_ARTICULOS (IDARTICULO, DESCRIPCION, IdFamilia, PRECIO, ALICUOTAIVA, talledefault) "
            "VALUES ('ART0507', 'Bife de chorizo', 'GAS', 15000, 21, 'C'),"
            "('ART0508', 'Papas fritas', 'GAS', 4500, 21, 'C'),"
            "('ART0509', 'Cerveza tirada', 'GAS', 3500, 21, 'B'),"
            "('ART0510', 'Flan con dulce de leche', 'GAS', 4000, 21, 'CB');"
            "INSERT INTO MV_CPTE (TC, IDCOMPROBANTE, ORIGEN, CUENTA, FECHA, VENCIMIENTO, UNEGOCIO, Moneda, "
            "Cotizacion, NETOGRAVADO, IMPORTEIVA, IMPORTE, IDVENDEDOR, transporte) "
            "SELECT 'PE', '000100000001X', 'V', (SELECT MIN(CODIGO) FROM MA_CUENTAS WHERE tipovista = 'CL' AND "
            "TITULO = 0), '2026-03-06', '2026-03-06', '   1', '1', 1, 45500, 0, 45500, "
            "(SELECT MIN(IDVENDEDOR) FROM TA_VENDEDORES), '5';"
            "INSERT INTO MV_CPTE_ARTICULOS (TC, IDCOMPROBANTE, RENGLON, IDARTICULO, DESCRIPCION, IdUnidad, CANTIDAD, "
            "PRECIO, importe_s_iva, IMPORTE, AlicIVA, Cantidadpreparada, CANTIDADAFACTURAR) VALUES "
            "('PE', '000100000001X', 1, 'ART0507', 'Bife de chorizo', 'u', 2, 15000, 12396.69, 30000, 21, 1, 0),"
            "('PE', '000100000001X', 2, 'ART0508', 'Papas fritas', 'u', 1, 4500, 3719.01, 4500, 21, 0, 0),"
            "('PE', '000100000001X', 3, 'ART0509', 'Cerveza tirada', 'u', 2, 3500, 2892.56, 7000, 21, 0, 1),"
            "('PE', '000100000001X', 4, 'ART0510', 'Flan con dulce de leche', 'u', 1, 4000, 3305.79, 4000, 21, 0, 0)");
}

// The VAT conditions 1, 4 and 6 cover every condition writeParties draws, and 5 is the condition
// of writeVoucherWork's B invoice. The stock moves carry 10 units of the smallest article from
// deposit 1 to deposit 2 and receive 4 of the largest. Those two articles get categories '  10'
// and '  20', the categories the kitchen setting lists in its VALORAUX.
void writePrintChoices(sqlite3 *db)
{
    execSql(db, "INSERT INTO TA_REPORTES (NOMBRE, Archivo, Archivo2, Archivo3, Archivo4) VALUES "
                "('FC-A', 'FacturaA', NULL, NULL, NULL), ('PR-X', 'Presupuesto', NULL, NULL, NULL)");
    // VAT conditions; a stock transfer and a receipt of goods with their
    // book; the categories of the two articles of the demo order and the
    // order sectors that print them: the kitchen (categories 10 and 20) and
    // the counter of unit 1.
    execSql(db,
            "INSERT INTO TA_CONDIVA (Codigo, DESCRIPCION) VALUES ('1', 'Responsable Inscripto'), "
            "('4', 'Exento'), ('5', 'Consumidor Final'), ('6', 'Responsable Monotributo');"
            "INSERT INTO V_TA_CPTE (CODIGO, UNEGOCIO, TALONARIO, X_SUC_DEFAULT, X_ULTIMO_NRO, SISTEMA) VALUES "
            "('STK5', '   1', 7, 1, 1, 'STOCK'), ('IR', '   1', 8, 1, 1, 'STOCK');"
            "INSERT INTO MV_STOCK (TC, IDCOMPROBANTE, RENGLON, FECHA, IdDeposito, IdDepositoDestino, UNEGOCIO, "
            "IDARTICULO, DESCRIPCION, CANTIDAD) "
            "SELECT 'STK5', '000100000001X', 1, '2026-03-06', '   1', '   2', '   1', MIN(IDARTICULO), "
            "'Traslado a Pilar', 10 FROM MA_ARTICULOS "
            "UNION ALL SELECT 'IR', '000100000001X', 1, '2026-03-06', '   1', NULL, '   1', MAX(IDARTICULO), "
            "'Ingreso de mercaderia', 4 FROM MA_ARTICULOS;"
            "UPDATE MA_ARTICULOS SET idrubro = '  10' WHERE IDARTICULO = (SELECT MIN(IDARTICULO) FROM MA_ARTICULOS);"
            "UPDATE MA_ARTICULOS SET idrubro = '  20' WHERE IDARTICULO = (SELECT MAX(IDARTICULO) FROM MA_ARTICULOS);"
            "INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR, VALORAUX) VALUES "
            "('DATOS', 'NPS_IMPRESION_COCINA', 'Cocina|LPT2', '10,20|'), "
            "('DATOS', 'NPS_IMPRESION_MOSTRADOR', 'Mostrador|LPT3', '|1');"
            // Invoices A on screen in two copies at every workstation.
            "INSERT INTO TA_CONFIG_IMP_CPTE (TC, LETRA, USUARIO, impresora, CantCopias, CantLineas, "
            "DestinoDefault) VALUES ('FC', 'A', NULL, '', '2', '0', 'Pantalla')");
}

// The ?1 parameter is used three times, as the receipt type and inside both copies of nextReceipt.
// For a CB pass, an application qualifies when its type is NC, CBFP or FC and ID % 3 = 0, or when
// it is itself a CB and ID % 7 = 0. ID 21 meets both tests. It is then pointed at the earliest
// voucher of type ?1 on the same account, dated on or after it, that is not the application's own
// voucher. Ties on date fall to the lower IDCOMPROBANTE. The EXISTS clause leaves applications
// with no such receipt untouched, instead of setting their print id to NULL.
void writeReceiptPrints(sqlite3 *db)
{
    // Some applications made by credit notes, proforma receipts and earlier
    // receipts show on the account's next receipt (customers), and some made
    // by supplier invoices, credit notes and earlier payments on the next
    // payment order: each kind of receipt lists only the types of its
    // family, so the others stay off its printout. Which ones is fixed by
    // the application's id, so that no random draw of the ledger moves.
    const std::string nextReceipt =
        "FROM MV_CPTE c WHERE c.TC = ?1 AND c.CUENTA = MV_APLICACION.CUENTA AND c.FECHA >= MV_APLICACION.FECHA "
        "AND NOT (c.TC = MV_APLICACION.TC AND c.IDCOMPROBANTE = MV_APLICACION.IDCOMPROBANTE)";
    const std::string relink =
        "UPDATE MV_APLICACION SET TC_PRINT = ?1, IDCOMPROBANTE_PRINT = (SELECT c.IDCOMPROBANTE " + nextReceipt +
        " ORDER BY c.FECHA, c.IDCOMPROBANTE LIMIT 1) "
        "WHERE ((TC IN (?2, ?3, ?4) AND ID % 3 = 0) OR (TC = ?1 AND ID % 7 = 0)) "
        "AND EXISTS (SELECT 1 " +
        nextReceipt + ")";
    // Without an index on the account's receipts by date every application
    // scans all the vouchers: hours on a million-line ledger. The index lives
    // only for these two updates (the program's queries do not need it).
    execSql(db, "CREATE INDEX TMP_MV_CPTE_RECIBOS ON MV_CPTE (TC, CUENTA, FECHA, IDCOMPROBANTE)");
    {
        // The braces end this Statement before the temporary index is dropped below.
        Statement update(db, relink.c_str());
        // Receipts: credit notes, proforma receipts and invoices, plus earlier receipts.
        update.text(1, "CB").text(2, "NC").text(3, "CBFP").text(4, "FC").run();
        // Payment orders: the supplier credit-note type NCCP, credit notes and invoices, plus
        // earlier payment orders.
        update.text(1, "PG").text(2, "NCCP").text(3, "NC").text(4, "FC").run();
    }
    // Dropped here, so the index never reaches the finished database.
    execSql(db, "DROP INDEX TMP_MV_CPTE_RECIBOS");

    // The SUSS retention of some receipts and payment orders is only in their
    // header: their ledger lines carry no such retention.
    execSql(db, "UPDATE MV_CPTE SET retsuss_importe = ROUND(IMPORTE / 100.0, 2) "
                "WHERE (TC = 'PG' AND rowid % 5 = 0) OR (TC = 'CB' AND rowid % 13 = 0)");
}

// Adds a 60 TIMEOUT setting under group BaseDeDatos and an FTP account code under DATOS, both with
// an empty VALORAUX like the other settings.
void writeStatisticsData(sqlite3 *db)
{
    execSql(db, "INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR, VALORAUX) VALUES "
                "('BaseDeDatos', 'TIMEOUT', '60', ''), ('DATOS', 'FTP_CODIGOCTA', 'DEMO0001', '')");
}

} // namespace demodb
