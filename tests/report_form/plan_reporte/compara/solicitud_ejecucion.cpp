// A request phase that reads report names again after its plan: each line
// breaks one rule of plan_reporte_resuelto.cmake (never compiled).
void llamaImpresor()
{
    std::string nombre = e_.NombreReporte;
    if (nombre == "RP_CTACTE2")
        nombre += "a";
    if (es(nombre, t::RpTrelvox2))
        sub[0] = texto.substr(0, texto.find('|'));
    // es(nombre, "RP_CTACTE2") in a comment is no comparison
}
