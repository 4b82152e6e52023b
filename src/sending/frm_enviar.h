// FrmEnviar: the send window. One object for the whole run holds the
// sending it was handed (envios::Envio, its only sending state: what the
// user edits is written into it, and the send, the log and the publishing
// read it), the caller's public values and the window's own; the Qt window
// itself is built by the load and destroyed by the unload. Touching any
// control or the window loads it again; handing a sending does not.
#pragma once

#include "platform/runtime/variant.h"
#include "platform/ui/dialog_service.h"
#include "sending/componente_correo.h"
#include "sending/cuenta_correo.h"
#include "sending/envio.h"
#include "sending/mensaje.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QCheckBox;
class QTextBrowser;
class QTimer;
class QImage;

namespace rt {
class Error;
class StepRunner;
} // namespace rt
namespace adodb {
class Recordset;
}
namespace ModGlobal {
class ClaveComprobante;
}
namespace bars {
class UtilKorvel;
}
namespace forms {
class CajaTexto;
class MatrizTextos;
} // namespace forms

namespace envios {

class VentanaEnviar;
class ControlImagen;
class RutaEnvio;
struct Desenlace;
class CajaImagen;

class FrmEnviar
{
public:
    // The window object of the run, made on first use.
    static FrmEnviar &instancia();

    // ---- Public values, in their order.
    std::string IdEvento;
    bool desdeTablero = false;
    std::string nroOt;
    bool seEnvio = false; // the last sending since the load went
    bool EnvioManual = false;
    std::string pTC;
    std::string pIDCPTE;
    bool pSalir = false;
    bool pSilencioso = false;
    rt::Variant pAutomatico;

    // ---- The window and its controls (each loads the window when missing).
    VentanaEnviar &ventana();
    bool cargada() const { return ventana_ != nullptr; }
    forms::MatrizTextos &txtfields();
    // The element whose DataField is `campo` ("De", "Para", "Asunto", "Mensaje").
    forms::CajaTexto &campo(const std::string &campo);
    bars::UtilKorvel &UtilKorvel1();

    // Shows the window modally through the dialog service.
    int Show();
    // Closes the window (the unload step runs first).
    void Unload();

    // ---- The sending.
    // Hands a sending to the window, loaded or not: it becomes the window's
    // sending, and its sender, recipient, subject, text and attachments show
    // in the fields (at the load, when the window is not loaded yet).
    void Preparar(const Envio &envio);
    // The sending the window holds, with what the user edited written in.
    const Envio &EnvioActual() const { return envio_; }
    // The addresses chosen in the address book (CmdConsultar_Click), for a
    // recipient shown as "Seleccion Multiple".
    void ElegirDirecciones(std::vector<std::string> direcciones) { envio_.elegidos = std::move(direcciones); }
    // How the last window was left, read by the next report mailed and by
    // the automatic mailing: 0 not yet (or sent without "ENVIO AUTOMATICO"),
    // 1 sent with it ticked, 2 closed by the user.
    int EnvioAutomatico() const { return envioAutomatico_; }
    void setEnvioAutomatico(int valor) { envioAutomatico_ = valor; }
    // The message of the sending: the e-mail frame's, or with `whatsapp`
    // the WhatsApp frame's number and text; with the voucher and customer
    // account of the sending and the window's mail account. The one place
    // the routes' and the log's message is made.
    Mensaje ArmarMensaje(bool whatsapp = false);
    // A report mailed by the report driver: the sending handed, the page
    // beside the text hidden, the caption `titulo`, the message box's
    // height; then, for an automatic sending, the window shown with
    // "ENVIO AUTOMATICO" ticked and sent at once, otherwise shown modally.
    void EnviarReporte(const Envio &envio, const std::string &titulo);
    // The message of the window when it last closed (its unload step).
    const Mensaje &MensajeAlCerrar() const { return alCerrar_; }
    // Whether the last sending since the window loaded started and did not
    // go (`seEnvio` tells the one that went): its message was never
    // delivered, so nothing of it may stand for the next one.
    bool UltimoEnvioFallo() const { return intentoEnvio_ && !seEnvio; }

    // ---- Routines of the window.
    void CargaMensaje();
    void Form_KeyDown(int KeyCode, int Shift);
    void UtilKorvel1_click(const std::string &Texto);
    void cmdExit_Click();
    void Rtf_Html_EliminarTemp(const std::string &Archivo);
    void Image1_Click(); // the WhatsApp method
    void Image2_Click(); // the e-mail method

    void RegistrarEnvio(bool HayError, std::string &TextoError, const std::string &CodigoActivador, bool esWhatsapp);
    void MensajeEnviado();
    void MensajeNoEnviado();
    void EnvioFallido(const std::string &Texto);
    void MostrarProgreso(long Porcentaje);
    void AgregarEstado(const std::string &Texto);

    // ---- The e-mail route.
    // The send action: records the "ENVIO AUTOMATICO" box, refuses a blank
    // subject, sends. Every statement goes on after an error.
    void cmdSend_Click();
    // Sends the window's message through a new mail component (or the
    // Outlook companion route) and closes the window, except where it stops
    // early; then the window stays open, usable again.
    bool EnviarPyMail();
    // A new mail component, nothing when none is available.
    std::unique_ptr<ComponenteCorreo> getPyMail();
    // The Outlook companion route; only its time-out comes back as an error.
    void EnviarDesdeOutLook();

    // ---- The automatic mailing of one voucher.
    // Mails the voucher's documents when its kind has an active definition in
    // v_ma_email, or always with `ForzarEnvio` (set by "ENVIO AUTOMATICO");
    // sends at once when the definition (or, forced, the last sending) says
    // so, else shows the window for the user to confirm. `Cuenta` takes the
    // voucher id when blank; forced mode clears `PorPantalla`. Errors go to
    // the common error dialog ("VerificaeMail").
    void VerificaeMail(std::string &Cuenta, std::string &TC, rt::Variant &idcomprobante, bool &PorPantalla,
                       bool &ForzarEnvio, std::string &eMailFijo);

    // ---- The special mail.
    // Prepares the window to mail the HTML file `Arch` to the account's
    // stored address from the user's own, and shows it without waiting; with
    // no file the window is only prepared. Errors reach the caller.
    void EnviarMail_Especial(std::string &Cuenta, std::string &Arch);
    // "#RRGGBB" of a colour number written with red in its low byte.
    std::string ColorARGB(std::string &Color);

    // The e-mail route the keys and the bar reach: the window's own send
    // action unless another is installed here.
    struct Acciones
    {
        std::function<void(FrmEnviar &)> cmdSend_Click;
    };
    Acciones acciones;

    // ---- WhatsApp.
    // 0 e-mail, 1 WhatsApp: the frames, and for WhatsApp the uploads and the message.
    void optMetodoEnvio_Click(int Index);
    void cmdEnviarWhatsapp_Click();
    void CmdCopiar_Click();
    void cmdSalir_Click();
    // The WhatsApp message box's text, with CR LF line ends.
    std::string MensajeWhatsapp();
    void setMensajeWhatsapp(const std::string &Texto);

    // ---- Pictures.
    void CmdBuscar_Click();
    void cmdPegar_Click();
    void AsignarFoto(const std::string &Imagen);
    void GeneraThumb(std::string &Tmp, const std::string &id);
    void Escalar_Imagen(const QImage &Img1, CajaImagen &Destino);
    void imglogo_DblClick();
    void cmdAbrirImg_Click();

    // ---- Contacts.
    void CmdConsultar_Click();
    void cmdConsultarContacto_Click();
    void VerificarContacto();
    void txtfields_LostFocus(int Index);
    // The placeholder handlers of the three contact fields.
    void ContactoGotFocus(QLineEdit &campo);
    void ContactoLostFocus(QLineEdit &campo);
    void TxtCargo_KeyDown(int KeyCode, int Shift);
    void TxtTelefono_KeyDown(int KeyCode, int Shift);
    void GrabarContacto(std::string &EMail, std::string &Cuenta, std::string &NombreCuenta);
    long ObtenerIdContacto(const std::string &EMail);
    void ActualizaContestado(const std::string &Usuario, const std::string &UIDL, const std::string &CuentaEmail);
    // The addresses to send to: the trimmed recipient cut at each ";", or
    // for "Seleccion Multiple" the addresses chosen in the address book.
    std::vector<std::string> Destinatarios();

    // ---- Outlook companion route (EnviarDesdeOutLook above).
    static std::string GetWindowsTempFolder();
    static std::string TempFilePath(const std::string &prefix, const std::string &Ext);
    static void SaveUtf8(const std::string &FilePath, const std::string &txt);
    static void AppendLogFile(const std::string &logPath, const std::string &s);
    // How long the route waits for the companion, in milliseconds (60000;
    // tests shorten it).
    static void setEsperaOutlook(long milisegundos);

    // ---- File attachments.
    void cmdBrowse_Click();
    void CmdAbrir_Click();
    void AbrirAdjunto(const std::string &QueArchivo, long MostrarVentana);

    // ---- HTTPS upload and URL text routines (envio_https.h).
    bool SubirArchivoHTTPS(const std::string &sURL, const std::string &sRutaArchivo, const std::string &sRutaDestino);
    std::string URLEncode(const std::string &str);
    std::string GetStringFile(std::string &Value, bool Force);
    rt::Variant NombreArchivoDeURL(const std::string &direccion);

    // The account loaded at the last load.
    const CuentaCorreo &cuentaCorreo() const { return cuenta_; }
    const std::string &UsaLinkPresupuesto() const { return usaLinkPresupuesto_; }
    bool CerradoDesdeWhatsapp() const { return cerradoDesdeWhatsapp_; }
    void setCerradoDesdeWhatsapp(bool valor) { cerradoDesdeWhatsapp_ = valor; }
    std::string &LinkDocumento() { return linkDocumento_; }

    // ---- Publishing on the suite's web site (the installed PublicacionAdjuntos
    // does the work over the window's sending).
    // Leaves the link of the published file, or the failure text, in LinkDocumento; answers "".
    std::string uploadAdjuntoWeb(std::string &archivoOriginal, std::string &nombreArchivo, std::string &Ext,
                                 bool &MantenerNombre, bool &EsContrato, bool &EsPresupuesto);
    bool ExisteArchivoHTTPS(const std::string &sURL);
    rt::Variant crearArchivo(const std::string &ruta, const std::string &dato, bool NoAgrega);
    void ObtenerLink(std::string &Suc, std::string &Nro, std::string &Letra, bool &CambiarLink, std::string &Archivo,
                     std::string &ArchivoAdjunto);
    rt::Variant PuertoCorreo;

    // Called by the window's close event.
    void Form_Unload();
    // True while a sending waits for its server or companion program.
    bool Esperando() const { return esperandoCompanero_; }
    // True from the start of the send action (cmdSend_Click) to its end:
    // the outcome logged and the window's closing steps run, whether the
    // message went, failed or was cancelled on the notice.
    bool Enviando() const { return enviando_ > 0; }
    // `alTerminar` runs once, when the send action now running has ended
    // (at once when none runs). The main window's close waits so.
    void AlTerminarEnvio(std::function<void()> alTerminar);

private:
    FrmEnviar() = default;
    void Form_Load();
    void CargarCuentaCorreo();
    void AccionBarraWhatsapp(const std::string &Nombre);
    bool metodoEmail();
    void correr(const std::function<void(FrmEnviar &)> &accion);
    void accionEnviar();
    // The steps every e-mail sending shares, then the route the settings
    // choose (ruta_correo.h or ruta_outlook.h); an error raised here ends
    // the sending through ErrorEnvio.
    void enviarCorreo();
    // Raises mail::BadAddress naming the first recipient or reply-to address
    // that is not one address.
    void revisarDirecciones();
    void cierreEnvio();
    void ErrorEnvio(const rt::Error &error);
    void enfocar(const std::string &campo);

    // What the document step leaves for the message.
    struct DocumentosCorreo
    {
        std::vector<std::string> Adjuntos; // the attachments' paths, none when empty
        std::string ArchivoHtml;           // the intermediate page of the last document
    };
    // The voucher's documents; false when the mailing must end here (the
    // operator left on an error, or the documents went to the screen).
    bool DocumentosComprobante(rt::StepRunner &run, std::string &Cuenta, std::string &TC,
                               const ModGlobal::ClaveComprobante &Comprobante, bool PorPantalla,
                               DocumentosCorreo &docs);
    // True when the receipt's rows were all written; otherwise tells the
    // user that nothing goes out (and false when the operator left).
    static bool ReciboArmado(const rt::StepRunner &run, bool armado, const std::string &TC,
                             const std::string &IdComprobante);
    // Tells the user that a document was not written and the voucher is not
    // sent (nothing when the operator left).
    static void AvisoNoImpreso(const rt::StepRunner &run, const std::string &Documento, const std::string &TC,
                               const std::string &IdComprobante);
    // Fills the window from the definition (or, forced, only its blank
    // fields), then sends or shows it; false when the operator left.
    bool PasoMensaje(rt::StepRunner &run, const std::string &Cuenta, const std::string &TC,
                     const ModGlobal::ClaveComprobante &Comprobante, const std::string &eMailFijo, bool sinConfirmacion,
                     adodb::Recordset *definicion, const DocumentosCorreo &docs);
    // Whether a message box may be shown (the window is not silent).
    bool avisa() const { return !pSilencioso; }
    void SubirAdjuntos();
    // One upload with the three flags off: under a name of its own, to the month's folder.
    void Subir(std::string Archivo, std::string Nombre, std::string Ext);
    // Saves the picture shown to the work file and shows it again from there.
    void GuardarTrabajo(const std::string &Trabajo);
    void AgregarLinkAlMensaje();
    void AjustarMedidas(float &Ancho, float &Alto, float &AnchoMax, float &AltoMax, float &AnchoFinal,
                        float &AltoFinal);
    void ReducirProporcional(float &Medida, float &OtroLado, float &Reduccion);

    // Runs a send route (ruta_envio.h) over `mensaje` and logs each outcome;
    // `listo` runs when the route is ready to send. False when the route
    // stopped in its preparation.
    bool enviarPor(RutaEnvio &ruta, const Mensaje &mensaje, const std::function<void()> &listo = {});
    void anotar(const Mensaje &mensaje, const Desenlace &desenlace);
    // What the log and the failure box say of a route that ran and did not send.
    static constexpr const char *NoEnviado = "No se pudo enviar el correo, verifique la configuracion de la cuenta";
    // The outcome routines for a message already made.
    void mensajeEnviado(const Mensaje &mensaje, const Desenlace &desenlace);
    void envioFallido(const Mensaje &mensaje, const std::string &Texto);
    // Publishes the attachments of a message whose body was not shown (the
    // e-mail route asks for it) and answers the link it leaves.
    std::string PublicarAdjuntos(const std::vector<std::string> &piezas);
    // True while a route waits for its companion program or its mail
    // server: the window's events run meanwhile, and neither a second send
    // nor a close may start.
    bool esperandoCompanero_ = false;
    // Send actions running (Enviando) and what waits for their end.
    int enviando_ = 0;
    std::vector<std::function<void()>> alTerminarEnvio_;

    // The fields the user edits, written into the sending as they change.
    void camposEditados();
    // The sending's texts and files shown in the fields.
    void mostrarEnvio();

    Envio envio_;
    int envioAutomatico_ = 0;
    VentanaEnviar *ventana_ = nullptr;
    bool cargando_ = false;
    CuentaCorreo cuenta_;
    std::string usaLinkPresupuesto_;
    bool cerradoDesdeWhatsapp_ = false;
    std::string linkDocumento_;
    std::string carpetaEspecial_;
    Mensaje alCerrar_;
    bool intentoEnvio_ = false; // a sending started since the load
    // The recipients the server refused in a sending that failed, for its
    // error box.
    std::vector<std::string> rechazados_;
};

// The Qt window of FrmEnviar: its controls by their names. Keys reach the
// object before the control that has the focus (key preview).
class VentanaEnviar : public QDialog, public ui::ModalForm
{
public:
    // Heights in twips. The window is 600 twips lower than its design
    // (10635), so that with its title bar it fits a screen of 1080 lines at
    // a scale of 1.5; the rows under the message moved up by as much, and the
    // message box lost the same 600 (5460 in the design, 1260 beside the
    // page shown before sending): it ends above the attachment row.
    static constexpr int AltoVentana = 10035;
    static constexpr int AltoMensaje = 4860;
    static constexpr int AltoMensajeConPagina = 1260;

    explicit VentanaEnviar(FrmEnviar &dueno);
    ~VentanaEnviar() override;

    bars::UtilKorvel *UtilKorvel1 = nullptr;
    QGroupBox *frmEspera = nullptr;
    QGroupBox *frameWhatsapp = nullptr;
    QGroupBox *Frame5 = nullptr;
    QGroupBox *Frame1 = nullptr;
    QGroupBox *Frame4 = nullptr;
    QGroupBox *Frame3 = nullptr;
    QLineEdit *txtPara = nullptr; // txtfields element 1
    QLineEdit *TxtTelefono = nullptr;
    QLineEdit *TxtCargo = nullptr;
    QLineEdit *TxtNombre = nullptr;
    QLineEdit *txtServer = nullptr;
    QLineEdit *txtAttach = nullptr;
    QLineEdit *txtParaWhatsapp = nullptr;
    QPlainTextEdit *txtMensajeWhatsapp = nullptr;
    QPushButton *CmdConsultar = nullptr;
    QPushButton *cmdExit = nullptr;
    QPushButton *cmdSend = nullptr;
    QPushButton *CmdAbrir = nullptr;
    QPushButton *cmdBrowse = nullptr;
    QPushButton *CmdCopiar = nullptr;
    QPushButton *cmdPegar = nullptr;
    QPushButton *CmdBuscar = nullptr;
    QPushButton *cmdAbrirImg = nullptr;
    QPushButton *cmdEnviarWhatsapp = nullptr;
    QPushButton *cmdSalir = nullptr;
    QPushButton *cmdConsultarContacto = nullptr;
    QCheckBox *ChkAutomatico = nullptr;
    QRadioButton *optMetodoEnvio[2] = {nullptr, nullptr};
    QLabel *lblinfo2 = nullptr;
    QLabel *Image1 = nullptr;
    QLabel *Image2 = nullptr;
    QLabel *LblMailWSapp = nullptr;
    QLabel *lblProgress = nullptr;
    QLabel *lblAviso = nullptr;
    QTimer *temporizadorAviso = nullptr; // hides "COPIADO" a second after a copy
    ControlImagen *imglogo = nullptr;
    CajaImagen *PicLogo = nullptr;
    QListWidget *lstStatus = nullptr;
    QTextBrowser *WebBrowser1 = nullptr;
    std::unique_ptr<forms::MatrizTextos> txtfields;

    std::string formName() const override { return "FrmEnviar"; }
    int execModal() override;
    void showModeless() override { show(); }

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;
    void closeEvent(QCloseEvent *evento) override;
    void reject() override;

private:
    FrmEnviar &dueno_;
};

} // namespace envios
