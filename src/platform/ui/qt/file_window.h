// The program's file window: the one every choice of a file goes through
// (open one, open several, save).
//
// A file window that learns each listed file's type by reading it opens the
// file and closes it in the program's own process; where the folder holds a
// database the program has open, that close drops every lock the process
// holds on it (a POSIX lock is the process's), and a second workstation then
// damages the file. So this window tells types and icons from the name
// alone, and it is always Qt's own window: a desktop theme's native dialog
// is drawn inside the process by another toolkit, which reads the files too.
#pragma once

#include "platform/ui/dialog_service.h"

#include <QStringList>

class QAbstractFileIconProvider;
class QFileDialog;
class QWidget;

namespace ui {

enum class FileWindowKind { OpenOne, OpenMany, Save };

// Shows the window for `choice` modally: the paths chosen, none when it was
// cancelled.
QStringList runFileWindow(const FileChoice &choice, FileWindowKind kind, QWidget *parent = nullptr);

// Icons and types told from a file's name alone, for every list of files
// in the program's windows: this window's, and a file box's completion list
// (Qt's print dialog has one) given it in place of the provider that reads.
QAbstractFileIconProvider &iconsByName();

// Tests only: called with the window once it is set up, before it is shown.
void setFileWindowWatch(void (*watch)(QFileDialog &window));

} // namespace ui
