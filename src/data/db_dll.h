// DB_Dll: the data-access object. Every part of the program reaches the
// suite's database through it: it opens the connection, runs statements and
// queries with the program's conventions (the "@Admin_" marker, the
// restricted "SS_" views), answers small lookups and keeps its own error log.
// One program-wide instance (shared()) is used everywhere; the statistics
// database has a plain instance of its own.
#pragma once

#include "data/dialogo_archivo.h"
#include "platform/adodb/connection.h"
#include "platform/adodb/process_connections.h"
#include "platform/adodb/recordset.h"
#include "platform/runtime/variant.h"
#include "platform/utility/dll_funciones.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace rt {
class Error;
}

class DB_Dll
{
public:
    DB_Dll();
    ~DB_Dll();
    DB_Dll(const DB_Dll &) = delete;
    DB_Dll &operator=(const DB_Dll &) = delete;

    // The program-wide instance, created on first use; released at the end of a run.
    static DB_Dll &shared();
    static void releaseShared();
    // The program's end: every connection the process still has open is
    // closed (the report engine's, the lookups', the statistics'), so that
    // each file's last close writes its log into it; once every close is
    // over, a log a close left and a close that failed are told in one box.
    static void TerminaConexiones();
    // Makes TerminaConexiones the last step of every end of the program
    // (rt::EndProgram), once, before the program may end.
    static void InstalaCierreAlTerminar();

    // Public variables, in the order of the original interface.
    std::unique_ptr<data::DialogoArchivo> CmdDlg; // created by OpenLocalADODB when needed
    bool gOpenFlag = false;
    rt::Variant gIgnoraPassWord;
    adodb::Connection gCnn;
    adodb::Recordset glrcs;
    rt::Variant gCursorLocation;
    std::string gProveedor;
    std::string gDsn;
    std::string gServidor; // a "#" anywhere selects Oracle
    std::string gDBName;
    std::string gUsuario;
    bool gEsAdmin = false;
    std::string gUserPassWord;
    std::string gConnString;
    std::string gExtended;
    std::string gLogErr; // empty: "KVERR.LOG" in the program folder
    bool ParametrosSQL = false;

    // Aggregate lookups (the statement fails to the caller; nothing is trapped).
    // BuscaMaximo: `Condicion` may be extended by the article-code rule.
    rt::Variant BuscaMaximo(const std::string &QueTabla, const std::string &QueCampo, const rt::Variant &Tipo = {},
                            rt::Variant *Condicion = nullptr);
    rt::Variant BuscaMinimo(const std::string &QueTabla, const std::string &QueCampo, const rt::Variant &Tipo = {},
                            const std::optional<rt::Variant> &Condicion = std::nullopt);

    void OpenServerADODB(bool PideParametrosSQL = false, long lCursor = 3, const std::string &ConnString = {},
                         bool ValidaAdmin = true, bool MuestraError = true);
    void OpenLocalADODB(const std::string &ConnString = {}, const std::string &CadenaID = "User Id",
                        const std::string &CadenaPWD = "Password");

    // Row lookups. The value enters the statement by its kind (`Tipodato`, an
    // ADO type code): 8 text, 7 date, 3/4/5 the number Val reads from it, any
    // other as written. With a condition, ExisteEnTabla looks for a row of the
    // condition alone. With `LRCS` the recordset stays open on the row found.
    // ExisteEnTablaST reads through the shared object's connection, with no
    // view step.
    bool ExisteEnTablaST(const std::string &Tabla, const std::string &ValorBuscado, const std::string &Campo = "Codigo",
                         adodb::Recordset *LRCS = nullptr, const rt::Variant &Tipodato = rt::Variant(std::int32_t(8)),
                         const std::string &Condicion = {}, bool SoloLectura = false);
    bool ExisteEnTabla(const std::string &Tabla, const std::string &ValorBuscado, const std::string &Campo = "Codigo",
                       adodb::Recordset *LRCS = nullptr, const rt::Variant &Tipodato = rt::Variant(std::int32_t(8)),
                       const std::string &Condicion = {}, bool SoloLectura = true);
    // One column of the first row whose key holds the value, as text; "" when
    // no row matches; Empty when the connection is not open afterwards. The
    // condition is added to the key's. `Tipodato` "'" counts as 8 (and a
    // caller's variable becomes 8).
    rt::Variant DatosTabla(const std::string &Tabla, const std::string &ValorBuscado, const std::string &CampoDevuelto,
                           const std::string &Campo = "Codigo",
                           const rt::Variant &Tipodato = rt::Variant(std::int32_t(8)),
                           const std::string &Condicion = {}, bool UsaTrim = true, bool IgnoraError = false);
    rt::Variant DatosTabla(const std::string &Tabla, const std::string &ValorBuscado, const std::string &CampoDevuelto,
                           const std::string &Campo, rt::Variant &Tipodato, const std::string &Condicion = {},
                           bool UsaTrim = true, bool IgnoraError = false);

    // Field-type classes.
    bool adodate(const rt::Variant &Qtype) const;
    std::string ADOComilla(const rt::Variant &Qtype) const;
    bool ADOText(const rt::Variant &Qtype) const;
    bool ADONumeric(const rt::Variant &Qtype) const;
    bool ADOCurrency(const rt::Variant &Qtype) const;
    bool ADOBoolean(const rt::Variant &Qtype) const;

    // Closes an open recordset; never raises. The object stays the caller's.
    void CierraRecordset(adodb::Recordset &LrcsTemp);
    // Entry points of a lookup window that this program does not have: they do nothing.
    void QConsulta(const std::string &TB, double Rsp, const std::string &Cl1, const std::string &Cl2,
                   const std::string &CmpDisplay = "Codigo", const rt::Variant &SQLWHERE = {});
    void QGridConsulta(const std::string &Sentencia, const std::string &CampoDevuelto1, const std::string &gCnnString,
                       const rt::Variant &CampoDevuelto2 = {}, const rt::Variant &CampoDevuelto3 = {});

    // Object names.
    std::string stSTF(std::string &rsName, int rnPart) const;
    std::string AddBrackets(const std::string &rObjName) const;
    std::string StripConnect(const std::string &rsTblName) const;
    std::string StripBrackets(const std::string &rsObjName) const;
    std::string StripOwner(std::string &rsTblName) const;
    std::string StripFileName(const std::string &rsFileName) const;

    // Runs a statement; never raises. A caller that must know whether it
    // failed reads gCnn.errors() afterwards. `SentenciaSQL` receives the
    // statement as sent.
    void EjecutaConsultaSQL(std::string &SentenciaSQL, long *RecordsAffected = nullptr,
                            adodb::Recordset *LRCS = nullptr);
    void EjecutaConsultaSQL(const std::string &SentenciaSQL, long *RecordsAffected = nullptr,
                            adodb::Recordset *LRCS = nullptr);
    // The same with a message for failures that are not the usual ones.
    void EjecutaConsultaRSQL(std::string &SentenciaSQL, long *RecordsAffected = nullptr,
                             adodb::Recordset *LRCS = nullptr);
    // Opens `LRCS` (closed first when open) on the query after the view step;
    // `SentenciaSQL` receives the query as sent. Errors go to the error dialog.
    void AbrirRecordset(std::string &SentenciaSQL, adodb::Recordset &LRCS,
                        const adodb::Connection *Conexionactiva = nullptr,
                        adodb::CursorType CursorType = adodb::CursorType::ForwardOnly,
                        adodb::LockType LockType = adodb::LockType::ReadOnly, long Options = -1,
                        bool ConvOracle = true);
    void AbrirRecordset(const std::string &SentenciaSQL, adodb::Recordset &LRCS,
                        const adodb::Connection *Conexionactiva = nullptr,
                        adodb::CursorType CursorType = adodb::CursorType::ForwardOnly,
                        adodb::LockType LockType = adodb::LockType::ReadOnly, long Options = -1,
                        bool ConvOracle = true);

    std::string ORACLE_Dicc(const std::string &valor);

    rt::Variant BuscaUltimoCodigo(const std::string &QueTabla, const std::string &QueCampo,
                                  const rt::Variant &Tipo = rt::Variant(std::int32_t(8)),
                                  const std::string &Condicion = {});

    std::string pJETOLEDB40() const;
    std::string pJETOLEDB35() const;
    std::string pSQLOLEDB() const;

    std::string SQLValue2(const rt::Variant &valor, const std::string &Tipo = "'") const;
    std::string SQLValue(const rt::Variant &valor, const std::string &Tipo = "'") const;

    // Schema checks and the addition of a column.
    void AddField(const std::string &Tabla, const std::string &Campo, const std::string &Tipo, bool PermiteNulos,
                  const std::optional<rt::Variant> &ValorDefault = std::nullopt);
    bool ExisteTablaDB(const std::string &Tabla);
    bool ExisteCampoDB(const std::string &Tabla, const std::string &Campo);
    bool VerCampoDB(const std::string &Tabla, const std::string &Campo, bool Agregar = false,
                    const std::string &Tipo = {}, bool PermiteNulos = false,
                    const std::optional<rt::Variant> &ValorDefault = std::nullopt);

    // The statement with the restricted views of a user who is not an
    // administrator, and the "@Admin_" markers removed.
    std::string SS_TSinonimos(const std::string &sql) const;
    // The name under which this user reads `tabla`: its restricted view where
    // a query naming the table would read one, else the table itself.
    std::string TablaParaLeer(const std::string &tabla) const;

    rt::Variant ArchivoErrores() const;
    void setArchivoErrores(const rt::Variant &vNewValue);
    // The object's error dialog and log line; answers the button pressed (0 for error 0).
    int TratamientoErrores(const rt::Error &CodErr, std::optional<int> Botones = std::nullopt,
                           const std::optional<std::string> &Rutina = std::nullopt);

    // The connection is open, reopened with gConnString when it was not; a
    // lost connection goes through the reconnection question. Also in gOpenFlag.
    bool AsegurarConexion();
    // Closes and reopens the connection with gConnString, silently; also in gOpenFlag.
    bool ReintentaConectar();
    // Closes the connection, a failure passed over as every close here is;
    // true when the close had to leave a database's log at its path (its
    // last rows not in the file): one box has said so, with every other log
    // a close of the process left and nobody told yet.
    bool CierraConexion();

    // Empty when the statement sets NOCOUNT or tests IF NOT EXIST (the variable
    // too): the Oracle translation skips such statements.
    std::string FiltraSentencia(std::string &sql) const;

    // Sees every statement and query text this object sends, as sent (tests, diagnosis).
    using StatementObserver = std::function<void(const std::string &)>;
    void setStatementObserver(StatementObserver observer) { observer_ = std::move(observer); }

private:
    // The file the connection had open was replaced at its path while the
    // program had it open: one box says so and what to do, and the program
    // ends (it must not go on in the file put there).
    [[noreturn]] void TerminaPorBaseReemplazada() const;
    // The logs closes of this process left and nobody told yet, and the
    // closes that failed (`fallidos`), in one box naming the files;
    // nothing when there are none. Each database is named with the server
    // an object's connection reached it through, whichever connection
    // closed it.
    static void AvisaRegistrosDejados(const std::vector<adodb::FailedClose> &fallidos = {});
    // Opens gCnn with `texto` and keeps the server its database was reached
    // through, for the telling of a log left, which may come after this
    // object is gone.
    void AbreConexion(const std::string &texto);

    void ArmaCadenaConexion();
    void DecideAdministrador(bool ValidaAdmin, bool MuestraError);
    bool PasoAcceso();
    std::string MensajeErrorConexion() const;
    bool EligeArchivo();
    std::string PasoMarcador(const std::string &sql) const;
    int ManejaErrorAbrirRecordset(const rt::Error &error);
    void NormalizaOracle(std::string &sql, long *RecordsAffected);
    void RegistraFallo(const rt::Error &error);
    void Envia(const std::string &sql) const;
    bool EsOracle() const;
    double LecturaNumerica(const rt::Variant &value) const;

    // Lost-connection recovery (db_dll_recovery.cpp).
    enum class TrasPerdida { Reintentar, Tope };
    long PreguntaReconexion(std::int32_t numero, int &contador, const std::string &rutina);
    bool BucleReconexion(int intentos, const std::string &rutina);
    bool ConexionPerdida(const rt::Error &error) const;
    TrasPerdida ProtocoloPerdida(int &contador);
    TrasPerdida ProtocoloPerdidaExistencia(int &contador);
    void PreguntaPerdidaConexion() const;
    void PausaReconexion() const;

    // Row lookups (db_dll_row_lookups.cpp).
    bool ExisteFila(const std::function<std::string()> &arma, bool comoST, adodb::Recordset *LRCS, bool SoloLectura);
    int AvisoOperador(const rt::Error &error) const;

    Dll_Funciones funciones_;
    StatementObserver observer_;
    // Kept between calls: a connection that fails again and again is tried
    // silently at most twice before the user is asked.
    int contadorAbrirRecordset_ = 0;
    int contadorAsegurarConexion_ = 0;
    bool preguntaEnPantalla_ = false;
    // gCnn has been given a connection to open (the original created it then).
    bool conexionCreada_ = false;

    friend struct DbDllRecuperacionAcceso; // tests reach the recovery members
};
