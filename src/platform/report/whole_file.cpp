/*
 * Writes export files through QSaveFile, so a write that fails part way leaves any existing target
 * as it was. Before opening the file it asks heldFileRefusal whether the path may be replaced at
 * all, and it reports every failure as FileNotWritten.
 */
#include "platform/report/whole_file.h"

#include "platform/errors/error.h"
#include "platform/report/engine_errors.h"
#include "platform/utility/named_files.h"

#include <QSaveFile>

#include <optional>

namespace report {

void refuseHeldTarget(const std::string &path)
{
    if (const std::optional<std::string> refused = platform::heldFileRefusal(path))
        throw engineError(errnum::FileNotWritten, *refused);
}

void writeWholeFile(const std::string &path, const std::string &bytes)
{
    refuseHeldTarget(path);
    QSaveFile f(QString::fromStdString(path));
    // QSaveFile gives the target its new content only in commit(); an open failure, a short write
    // or a failed commit all raise the same error, naming the path.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes.data(), qint64(bytes.size())) != qint64(bytes.size()) ||
        !f.commit())
        throw engineError(errnum::FileNotWritten, "No se pudo escribir el archivo del reporte: " + path);
}

} // namespace report
