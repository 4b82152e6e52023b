#include "platform/ui/qt/file_window.h"

#include "platform/ui/qt/qt_dialogs.h"

#include <QAbstractFileIconProvider>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QIcon>
#include <QMimeDatabase>

#include <atomic>

namespace ui {

namespace {

std::atomic<void (*)(QFileDialog &)> watchForTests{nullptr};

// Icons and types from the file's name: the type a name's extension gives,
// never one read from the file's content (the default provider sniffs a file
// whose name says nothing, and a database's file among them).
class IconsByName : public QAbstractFileIconProvider
{
public:
    QIcon icon(IconType type) const override { return styled_.icon(type); }

    QIcon icon(const QFileInfo &info) const override
    {
        if (info.isDir())
            return styled_.icon(QAbstractFileIconProvider::Folder);
        const QMimeType mime = byName(info);
        QIcon themed = QIcon::fromTheme(mime.iconName());
        if (themed.isNull())
            themed = QIcon::fromTheme(mime.genericIconName());
        return themed.isNull() ? styled_.icon(QAbstractFileIconProvider::File) : themed;
    }

    QString type(const QFileInfo &info) const override
    {
        // Folders and drives are told from what the system says of them.
        if (!info.isFile())
            return QAbstractFileIconProvider::type(info);
        const QMimeType mime = byName(info);
        return mime.comment().isEmpty() ? mime.name() : mime.comment();
    }

private:
    QMimeType byName(const QFileInfo &info) const
    {
        return mimes_.mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
    }

    QFileIconProvider styled_; // the style's own icons, for no file in particular
    QMimeDatabase mimes_;
};

QString q(const std::string &s)
{
    return QString::fromStdString(s);
}

} // namespace

QStringList runFileWindow(const FileChoice &choice, FileWindowKind kind, QWidget *parent)
{
    // Set before any window is made: a native dialog's helper is made with it.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    // Made on no folder in particular, the names given after the provider:
    // the window looks at a file it is given to select as it is made, with
    // the provider it has then.
    QFileDialog window(parent, q(choice.title));
    window.setOption(QFileDialog::DontUseNativeDialog);
    window.setIconProvider(&iconsByName());

    window.setFileMode(kind == FileWindowKind::OpenMany  ? QFileDialog::ExistingFiles
                       : kind == FileWindowKind::OpenOne ? QFileDialog::ExistingFile
                                                         : QFileDialog::AnyFile);
    window.setAcceptMode(kind == FileWindowKind::Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    const QStringList filters = q(qtFileFilter(choice.filter)).split(QStringLiteral(";;"), Qt::SkipEmptyParts);
    if (!filters.isEmpty()) {
        window.setNameFilters(filters);
        if (choice.filterIndex >= 1 && choice.filterIndex <= filters.size())
            window.selectNameFilter(filters[choice.filterIndex - 1]);
    }
    if (!choice.initialDir.empty())
        window.setDirectory(q(choice.initialDir));
    if (!choice.defaultName.empty())
        window.selectFile(q(choice.defaultName));

    if (void (*watch)(QFileDialog &) = watchForTests.load())
        watch(window);
    if (window.exec() != QDialog::Accepted)
        return {};
    return window.selectedFiles();
}

QAbstractFileIconProvider &iconsByName()
{
    // Made once, with the first window, and never destroyed: a model of a
    // window may ask it as the program ends.
    static IconsByName *icons = new IconsByName;
    return *icons;
}

void setFileWindowWatch(void (*watch)(QFileDialog &window))
{
    watchForTests.store(watch);
}

} // namespace ui
