// The help viewer: WinHelp adapted (classlib/Help.h). One help window per process, a
// QTextBrowser that shows the topic pages of a help folder, with buttons for the contents page and
// back. Installed as the help host by QtProgram (classlib/qt/QtProgram.h).
//
// Layout of a program's help (decided here, for both programs):
//   PROGRAMS/<PROGRAM>/<help file name>/    the folder that Application().HelpFile names,
//                                            e.g. C:\PROGRAMS\KESTRUP\KESTRUP.HLP\ or
//                                            C:\PROGRAMS\TALVREG\TALVREG.hlp\ (any case)
//       contents.html                        the contents page
//       <context>.html                       one topic per context number ("1001.html")
//       anything the pages link to (pictures, further pages), by relative names
//       en/                                  the same pages in English (classlib/Help.h)
// Pages are UTF-8 HTML. A context without a page shows the contents page; a help folder without
// a contents page shows a short built-in page saying that the help is missing (never an error
// box). Links between pages work by relative names ("1002.html").
//
// Shipping topics: a program keeps its pages in its Qt resources under one prefix (e.g.
// ":/help/KESTRUP.HLP/1001.html") and calls, once Application().HelpFile is set,
//   InstallHelpTopics(QStringLiteral(":/help/KESTRUP.HLP"));
// which copies every page that is missing in the help folder into it (pages already there, such as
// pages a maintainer edited, are kept). A page may hold fields, placeholders such as
// "@QZ_VERSION@" that the program fills in (InstallHelpTopics's `fields`); such a page tells of
// the build that runs and is written anew every time.
//
// The window's caption is the application title. While a modal window runs (a message box, a
// wizard page) the help window becomes a window of that modal one, so that it takes input; when the
// modal window goes away it becomes a window of its own again and stays open.
#pragma once

#include <QList>
#include <QString>
#include <QWidget>

#include "classlib/Help.h"

class QTextBrowser;
class QPushButton;

class QtHelpViewer : public QWidget {
  Q_OBJECT

 public:
  explicit QtHelpViewer(QWidget* parent = nullptr);

  // Shows the page of the help file (Application().HelpFile's form) for the command and brings
  // the window to the top. HELP_QUIT closes the window.
  void ShowTopic(const std::string& helpFile, uint32_t command, uintptr_t data);
  // The page shown (a local file's path), empty for the built-in page.
  QString CurrentPage() const;
  QTextBrowser* Browser() const { return browser_; }

  // The process's help window, made on first use; nullptr when none exists.
  static QtHelpViewer* Instance(bool create = true);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ShowContents();
  void AttachToModal();
  void Detach();

  QTextBrowser* browser_;
  QPushButton* contents_;
  QPushButton* back_;
  QWidget* modal_ = nullptr;
  std::string helpFile_;  // of the page shown
};

// The help host of the Qt programs: opens the requests in the help viewer.
class QtHelpHost : public THelpHost {
 public:
  bool Show(const HelpRequest& request) override;
};

// Host path of the help folder that a help file names (Windows or POSIX path).
QString HelpFolder(const std::string& helpFile);

// A placeholder in a help page (UTF-8) and the text that stands in its place.
struct HelpPageField {
  QString placeholder;
  QString value;
};

// Copies every file below `resourceFolder` (a Qt resource or any folder) that is missing in the
// help folder of Application().HelpFile into it, making the folder when needed. A file that holds
// one of `fields` is written with the fields filled in, in place of any copy already there. True
// when every file is in place afterwards.
bool InstallHelpTopics(const QString& resourceFolder, const QList<HelpPageField>& fields = {});
