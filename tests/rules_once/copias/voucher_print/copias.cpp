// Each rule written a second time, one spelling a line, as this tree once
// had them. The check must name every line below.
// Cfg("eMail_formatoadjunto") in a comment is not read.
void copias()
{
    std::string formato = rt::Trim(ModGlobal::Cfg("eMail_formatoadjunto"));
    const std::string escrito = pdf ? "RPT" : formato;
    if (rt::SameText(formato, "HTML") || rt::SameText(formato, "HTM"))
    if (f == "XLS")
    destino.AsignaPropiedad("PrintFileType", "22");
    eMailAux::ExportarArchivo(ArchivoAdjunto, pdf, 31);
    Puesto = equipo.NombreEquipo() + "|" + equipo.NombreUsuario();
    {!c.empty() && !u.empty(), c + "|" + u + "Styles"},
    const std::string maquina = rt::Left(puesto, rt::InStr(puesto, "|") - 1);
    const bool reconstruye = !rt::SameText(rt::Right(nombreReporte_, 2), "KV");
    v.Archivo += t::SufijoDetallado;
}
