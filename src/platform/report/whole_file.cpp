#include "platform/report/whole_file.h"

#include "platform/errors/error.h"
#include "platform/report/engine_errors.h"

#include <QSaveFile>

namespace report {

void writeWholeFile(const std::string &path, const std::string &bytes)
{
    QSaveFile f(QString::fromStdString(path));
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes.data(), qint64(bytes.size())) != qint64(bytes.size()) ||
        !f.commit())
        throw engineError(errnum::FileNotWritten, "No se pudo escribir el archivo del reporte: " + path);
}

} // namespace report
