// What the rules allow: the title's suffix, a recipients' list outside the
// attachment files, the format's value read from its type.
void permitidas()
{
    e_.TituloReporte += t::SufijoDetallado;
    std::vector<std::string> para = rt::Split(texto, ";");
    const long codigo = formato.CodigoImpreso();
}

// The send window reached through its routines and its sending.
void permitidasVentana(const envios::Envio &envio)
{
    envios::FrmEnviar &f = envios::FrmEnviar::instancia();
    const bool mostrar = !f.EnvioActual().automatico && f.cargada();
    d.idcomprobante = envio.mensaje.comprobante->Texto();
}
