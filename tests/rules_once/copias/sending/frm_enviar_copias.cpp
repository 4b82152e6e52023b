// The attachment list cut and joined outside its type, one spelling a line.
void copias()
{
    lista = lista.empty() ? archivo : lista + ";" + archivo;
    const std::vector<std::string> partes = rt::Split(archAdjunto, ";");
    lista = rt::Replace(liquidacion + ";" + resto, ";;", ";");
    ventana().txtAttach->setText(QString::fromStdString(Arch + ";"));
}
