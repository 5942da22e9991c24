#include "classlib/qt/QtHelpViewer.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QSaveFile>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>
#include <optional>

#include "classlib/TApplication.h"
#include "classlib/qt/QtApplication.h"
#include "classlib/qt/QtText.h"
#include "platform/Language.h"
#include "platform/SystemRoot.h"

namespace {

QString FromHostPath(const std::string& hostPath) {
  return QFile::decodeName(QByteArray::fromStdString(hostPath));
}

// Host path of a page of the help file, found whatever its case; empty when it does not exist.
QString PagePath(const std::string& helpFile, const std::string& page) {
  if (page.empty()) return {};
  const QString path = FromHostPath(platform::HostPath(helpFile + "\\" + page));
  return QFileInfo(path).isFile() ? path : QString();
}

// The page in the language of the process: under English the English page, else the page
// itself.
QString LanguagePagePath(const std::string& helpFile, const std::string& page) {
  if (page.empty()) return {};
  if (platform::CurrentLanguage() == platform::Language::kEnglish) {
    const QString english = PagePath(helpFile, std::string(kHelpEnglishFolderName) + "\\" + page);
    if (!english.isEmpty()) return english;
  }
  return PagePath(helpFile, page);
}

QPointer<QtHelpViewer>& TheViewer() {
  static QPointer<QtHelpViewer> viewer;
  return viewer;
}

}  // namespace

QString HelpFolder(const std::string& helpFile) {
  return FromHostPath(platform::HostPath(helpFile));
}

QtHelpViewer::QtHelpViewer(QWidget* parent)
    : QWidget(parent, Qt::Window),
      browser_(new QTextBrowser(this)),
      contents_(new QPushButton(FormText(classlib::EnglishCatalogue(), "目次(&C)"), this)),
      back_(new QPushButton(FormText(classlib::EnglishCatalogue(), "戻る(&B)"), this)) {
  setObjectName(QStringLiteral("QtHelpViewer"));
  browser_->setObjectName(QStringLiteral("browser"));
  browser_->setOpenExternalLinks(true);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(contents_);
  buttons->addWidget(back_);
  buttons->addStretch();
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(buttons);
  layout->addWidget(browser_);
  back_->setEnabled(false);
  connect(browser_, &QTextBrowser::backwardAvailable, back_, &QWidget::setEnabled);
  connect(back_, &QPushButton::clicked, browser_, &QTextBrowser::backward);
  connect(contents_, &QPushButton::clicked, this, &QtHelpViewer::ShowContents);
  resize(520, 440);
}

QtHelpViewer* QtHelpViewer::Instance(bool create) {
  QPointer<QtHelpViewer>& viewer = TheViewer();
  if (viewer.isNull() && create) viewer = new QtHelpViewer;
  return viewer.data();
}

void QtHelpViewer::ShowTopic(const std::string& helpFile, uint32_t command, uintptr_t data) {
  if (command == HELP_QUIT) {
    close();
    return;
  }
  setWindowTitle(FromCp932(Application().Title));
  helpFile_ = helpFile;
  const QString folder = HelpFolder(helpFile);
  browser_->setSearchPaths({folder});
  QString page = LanguagePagePath(helpFile, HelpTopicFileName(command, data));
  if (page.isEmpty()) page = LanguagePagePath(helpFile, kHelpContentsFileName);
  if (page.isEmpty()) {
    browser_->clearHistory();
    browser_->setSource(QUrl());
    browser_->setHtml(
        QStringLiteral("<p>%1</p><p>%2</p>")
            .arg(FormText(classlib::EnglishCatalogue(), "ヘルプ ファイルが見つかりません。"),
                 folder.toHtmlEscaped()));
  } else {
    browser_->setSource(QUrl::fromLocalFile(page));
  }
  AttachToModal();
  show();
  if (isMinimized()) setWindowState(windowState() & ~Qt::WindowMinimized);
  raise();
  activateWindow();
}

QString QtHelpViewer::CurrentPage() const {
  const QUrl source = browser_->source();
  return source.isLocalFile() ? source.toLocalFile() : QString();
}

void QtHelpViewer::ShowContents() {
  const QString page = LanguagePagePath(helpFile_, kHelpContentsFileName);
  if (!page.isEmpty()) browser_->setSource(QUrl::fromLocalFile(page));
}

// A window below a modal one would not take input: the help window goes with the modal window
// that runs, and comes back as a window of its own when that one goes away.
void QtHelpViewer::AttachToModal() {
  QWidget* modal = QApplication::activeModalWidget();
  if (modal == this || modal == modal_) return;
  Detach();
  if (modal == nullptr) return;
  const QRect frame = geometry();
  const bool visible = isVisible();
  setParent(modal, Qt::Window);
  setGeometry(frame);
  modal_ = modal;
  modal_->installEventFilter(this);
  connect(modal_, &QObject::destroyed, this, [this](QObject* gone) {
    if (gone == modal_) modal_ = nullptr;
  });
  if (visible) show();
}

void QtHelpViewer::Detach() {
  if (modal_ == nullptr) return;
  modal_->removeEventFilter(this);
  disconnect(modal_, &QObject::destroyed, this, nullptr);
  modal_ = nullptr;
  const QRect frame = geometry();
  const bool visible = isVisible();
  setParent(nullptr, Qt::Window);
  setGeometry(frame);
  if (visible) show();
}

bool QtHelpViewer::eventFilter(QObject* watched, QEvent* event) {
  if (watched == modal_ && event->type() == QEvent::Hide) {
    Detach();
    // An outer modal window still runs (a box over a wizard page): go with that one.
    if (isVisible() && QApplication::activeModalWidget() != nullptr) AttachToModal();
  }
  return QWidget::eventFilter(watched, event);
}

bool QtHelpHost::Show(const HelpRequest& request) {
  if (!EnsureQtApplication()) return false;
  if (request.command == HELP_QUIT) {
    if (QtHelpViewer* viewer = QtHelpViewer::Instance(false)) viewer->close();
    return true;
  }
  if (HelpTopicFileName(request.command, request.data).empty()) return false;
  QtHelpViewer::Instance()->ShowTopic(request.helpFile, request.command, request.data);
  return true;
}

namespace {

// The page with its fields filled in, or nothing when the page holds no field.
std::optional<QByteArray> FilledPage(const QString& from, const QList<HelpPageField>& fields) {
  if (fields.isEmpty()) return std::nullopt;
  QFile page(from);
  if (!page.open(QIODevice::ReadOnly)) return std::nullopt;
  QByteArray text = page.readAll();
  bool filled = false;
  for (const HelpPageField& field : fields) {
    const QByteArray placeholder = field.placeholder.toUtf8();
    if (placeholder.isEmpty() || !text.contains(placeholder)) continue;
    text.replace(placeholder, field.value.toUtf8());
    filled = true;
  }
  if (!filled) return std::nullopt;
  return text;
}

// Writes the whole page or leaves the one before it in place.
bool WritePage(const QString& to, const QByteArray& text) {
  QSaveFile file(to);
  return file.open(QIODevice::WriteOnly) && file.write(text) == text.size() && file.commit();
}

bool CopyPage(const QString& from, const QString& to) {
  if (!QFile::copy(from, to)) return false;
  // A resource is read-only; its copy is an ordinary file.
  QFile::setPermissions(to, QFile::permissions(to) | QFile::WriteOwner | QFile::ReadOwner);
  return true;
}

}  // namespace

bool InstallHelpTopics(const QString& resourceFolder, const QList<HelpPageField>& fields) {
  const std::string& helpFile = Application().HelpFile;
  if (helpFile.empty()) return false;
  const QString target = HelpFolder(helpFile);
  if (!QDir().mkpath(target)) return false;
  bool complete = true;
  const QDir source(resourceFolder);
  QDirIterator files(resourceFolder, QDir::Files, QDirIterator::Subdirectories);
  while (files.hasNext()) {
    const QString from = files.next();
    const QString relative = source.relativeFilePath(from);
    // Found whatever its case, as every name below the root.
    const QString to =
        FromHostPath(platform::HostPath(helpFile + "\\" + ToCp932(relative).c_str()));
    const std::optional<QByteArray> filled = FilledPage(from, fields);
    // A page with fields tells of this build, so it replaces the one an earlier build laid down.
    if (!filled && QFileInfo::exists(to)) continue;
    QDir().mkpath(QFileInfo(to).absolutePath());
    if (!(filled ? WritePage(to, *filled) : CopyPage(from, to))) complete = false;
  }
  return complete;
}
