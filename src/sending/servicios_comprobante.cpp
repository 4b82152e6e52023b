#include "sending/servicios_comprobante.h"

#include "platform/errors/error.h"

namespace envios {

namespace {

[[noreturn]] void sinServicio(const std::string &rutina)
{
    throw rt::Error(ServicioNoInstalado, "No está instalado " + rutina, "FrmEnviar");
}

template <class T> std::unique_ptr<T> &instalado()
{
    static std::unique_ptr<T> s;
    return s;
}

template <class T> T &servicio()
{
    static T porDefecto;
    return instalado<T>() ? *instalado<T>() : porDefecto;
}

template <class T> std::unique_ptr<T> instalar(std::unique_ptr<T> s)
{
    std::swap(instalado<T>(), s);
    return s;
}

} // namespace

void ImpresionComprobante::ImprimirComprobante(const std::string &, const std::string &, const std::string &,
                                               const std::string &, std::vector<std::string> &, std::string &,
                                               std::vector<std::string> &, std::int16_t, std::int16_t,
                                               const std::string &, const std::string &, bool &, bool)
{
    sinServicio("ImprimirComprobante");
}

void DatosComprobante::GeneraAuxiliarComprobante(std::string &, const std::string &, const std::string &,
                                                 const std::string &, const std::string &, std::int16_t, const Listas &,
                                                 const rt::Variant &)
{
    sinServicio("GeneraAuxiliarComprobante");
}

void DatosRecibo::GeneraAuxiliarRecibo_PagoCobranza(const std::string &, const std::string &, const std::string &,
                                                    const std::string &, const std::string &,
                                                    std::vector<std::string> &, long, long)
{
    sinServicio("GeneraAuxiliarRecibo_PagoCobranza");
}

ImpresionComprobante &impresionComprobante()
{
    return servicio<ImpresionComprobante>();
}

DatosComprobante &datosComprobante()
{
    return servicio<DatosComprobante>();
}

DatosRecibo &datosRecibo()
{
    return servicio<DatosRecibo>();
}

std::unique_ptr<ImpresionComprobante> setImpresionComprobante(std::unique_ptr<ImpresionComprobante> s)
{
    return instalar(std::move(s));
}

std::unique_ptr<DatosComprobante> setDatosComprobante(std::unique_ptr<DatosComprobante> s)
{
    return instalar(std::move(s));
}

std::unique_ptr<DatosRecibo> setDatosRecibo(std::unique_ptr<DatosRecibo> s)
{
    return instalar(std::move(s));
}

} // namespace envios
