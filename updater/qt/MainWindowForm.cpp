/*
 * The updater's main window as Qt widgets, placed at fixed design pixels, with every command
 * handed to the TfrmMain logic it owns. The logic calls back through the view and image-list
 * interfaces: TextsChanged copies its texts into labels, and OnRedraw mirrors its list model into
 * the tree widget. Position settings arrive one value at a time. PlaceWanted collects them into
 * one wanted frame and bounds it against the screens. Until the window is shown, the requested
 * outer size is kept and applied again once the frame size is known.
 */
#include "updater/qt/MainWindowForm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QFileDialog>
#include <QFrame>
#include <QHeaderView>
#include <QImageReader>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <algorithm>

#include "classlib/TApplication.h"
#include "classlib/qt/JapaneseFonts.h"
#include "classlib/qt/QtHelpViewer.h"
#include "classlib/qt/QtText.h"
#include "platform/spooler/SettingsChange.h"
#include "updater/core/UpdaterStrings.h"
#include "updater/core/WindowPlace.h"

// Qt's resource initialisers are global functions, so they are named from outside the namespace.
static void InitHelpResources() { Q_INIT_RESOURCE(KestrupHelp); }
// Called from the constructor before the window icon is set, so the icon paths resolve.
static void InitIconResources() { Q_INIT_RESOURCE(Kestrup); }

namespace updater {

namespace {

// The designed client area; the menu bar's height is added to it when the window is sized.
constexpr QSize kClientSize(474, 392);
// The smallest outer frame; showEvent turns it into a client minimum by subtracting FrameExtra.
constexpr QSize kMinimumTrackingSize(465, 250);
constexpr int kListGap = 30;  // the list starts this far below the selected-printer panel
constexpr int kIconSize = 32;
// Column captions in display order; the list is created with kColumnCount columns, one per entry.
constexpr const char* kColumnCaptions[kColumnCount] = {
    platform::Readable("ﾌﾟﾘﾝﾀ"), platform::Readable("種類"), platform::Readable("接続先"),
    platform::Readable("場所"), platform::Readable("ｺﾒﾝﾄ")};

// Fonts are named in pixels, as the window was designed.
QFont PixelFont(const QString& face, int pixels) {
  // The point size given here is overridden by the pixel size set next.
  QFont font = JapaneseFont(face, 9);
  font.setPixelSize(pixels);
  return font;
}

QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

}  // namespace

bool InstallUpdaterHelp() {
  InitHelpResources();  // the topics live in this library's resources
  return InstallHelpTopics(QStringLiteral(":/help/KESTRUP.HLP"),
                           {{QStringLiteral("@QZ_VERSION@"), QStringLiteral(QZ_VERSION)}});
}

// Widgets are built before the logic because the logic receives this object as both its view and
// its image list. The menu and button lambdas dereference logic_, but they can only fire once the
// loop runs, after logic_ is set.
MainWindowForm::MainWindowForm(std::vector<std::string> arguments) {
  InitIconResources();  // the icons live in this library's resources
  setObjectName(QStringLiteral("frmMain"));
  setFont(PixelFont(QStringLiteral("ＭＳ Ｐゴシック"), 12));
  setWindowIcon(QIcon(QStringLiteral(":/icons/kestrup.svg")));
  client_ = new QWidget(this);
  setCentralWidget(client_);
  CreateMenu();
  CreateToolBar(client_);
  CreateComponents(client_);
  move(158, 58);
  // The client is 474 x 392 below the menu bar, so the menu's own height is added to the window
  // height.
  resize(kClientSize.width(), kClientSize.height() + menuBar()->sizeHint().height());

  logic_ = std::make_unique<TfrmMain>(*this, *this, std::move(arguments));
  setWindowTitle(FromCp932(Application().Title));
  // Installed before FormCreate so that list changes the logic makes while it is created already
  // reach the widget.
  logic_->lstvwPrinters.OnRedraw = [this] { RedrawList(); };
  // Labels show the logic's texts before FormCreate runs; FormResize then fits the list to the
  // client area.
  TextsChanged();
  logic_->FormCreate();
  FormResize();

  settingsChange_ =
      std::make_unique<platform::SettingsChangeSubscriber>([this](const std::string&) {
        // The subscriber's callback may arrive on another thread. A queued invokeMethod makes
        // WmWininiChange run on this window's thread, from the message loop.
        QMetaObject::invokeMethod(
            this, [this] { logic_->WmWininiChange(); }, Qt::QueuedConnection);
      });
}

// The subscriber is stopped first so no new change is queued. OnRedraw is cleared because logic_
// is destroyed after this body, and nothing it does then may reach RedrawList.
MainWindowForm::~MainWindowForm() {
  settingsChange_.reset();
  logic_->lstvwPrinters.OnRedraw = nullptr;
}

// Each action gets an object name so it can be found by name; the menu texts pass through the
// English catalogue.
void MainWindowForm::CreateMenu() {
  QMenu* file = menuBar()->addMenu(FormText(EnglishCatalogue(), "ﾌｧｲﾙ(&F)"));
  file->setObjectName(QStringLiteral("MENU_FILE"));
  file->addAction(FormText(EnglishCatalogue(), "開く(&O)"), this, [this] { logic_->FileOpen(); })
      ->setObjectName(QStringLiteral("MF_Open"));
  file->addAction(FormText(EnglishCatalogue(), "実行(&E)"), this,
                  [this] { logic_->ExecDownload(); })
      ->setObjectName(QStringLiteral("MF_Execute"));
  file->addSeparator()->setObjectName(QStringLiteral("MF_Sep1"));
  file->addAction(FormText(EnglishCatalogue(), "終了(&X)"), this,
                  [this] { logic_->MF_ExitClick(); })
      ->setObjectName(QStringLiteral("MF_Exit"));
  QMenu* view = menuBar()->addMenu(FormText(EnglishCatalogue(), "表示(&V)"));
  view->setObjectName(QStringLiteral("MENU_View"));
  view->addAction(FormText(EnglishCatalogue(), "最新の情報に更新(&U)"), this,
                  [this] { logic_->lstvwPrintersPaint(); })
      ->setObjectName(QStringLiteral("MV_New"));
  QMenu* about = menuBar()->addMenu(FormText(EnglishCatalogue(), "ﾊﾞｰｼﾞｮﾝｱｯﾌﾟについて(&A)"));
  about->setObjectName(QStringLiteral("FILE_ABOUT"));
  about
      ->addAction(FormText(EnglishCatalogue(), "ﾍﾙﾌﾟ(&H)"), this,
                  [this] { logic_->MA_HelpClick(); })
      ->setObjectName(QStringLiteral("MA_Help"));
  about
      ->addAction(FormText(EnglishCatalogue(), "ﾊﾞｰｼﾞｮﾝ情報(&V)"), this,
                  [this] { logic_->DisplayVersion(); })
      ->setObjectName(QStringLiteral("MA_Version"));
  // F1 opens the main help topic from anywhere in the window.
  auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
  connect(help, &QShortcut::activated, this, [this] { logic_->HelpRequest(kHelpMain); });
}

// Every tool button is 25 x 25 at y 5, flat until hovered, with a 16-pixel icon.
QToolButton* MainWindowForm::ToolButton(QWidget* client, int left, const QIcon& icon,
                                        const char* hint) {
  auto* button = new QToolButton(client);
  button->setGeometry(left, 5, 25, 25);
  button->setIcon(icon);
  button->setIconSize(QSize(16, 16));
  button->setAutoRaise(true);
  button->setToolTip(FormText(EnglishCatalogue(), hint));
  return button;
}

void MainWindowForm::CreateToolBar(QWidget* client) {
  // Two sunken 2-pixel rules span the designed client width, at y 0 and y 33.
  for (const auto& [name, top, height] : {std::tuple{"Bevel1", 0, 33}, {"Bevel2", 33, 16}}) {
    auto* bevel = new QFrame(client);
    bevel->setObjectName(Text(name));
    bevel->setFrameShape(QFrame::HLine);
    bevel->setFrameShadow(QFrame::Sunken);
    bevel->setGeometry(0, top, kClientSize.width(), 2);
    Q_UNUSED(height);
  }
  QStyle* s = style();
  // Buttons sit at x 0, 24, 56 and 88. The first two overlap by one pixel (0 + 25 > 24), and gaps
  // of 7 pixels separate the rest (56 - 49 and 88 - 81).
  QToolButton* open = ToolButton(client, 0, s->standardIcon(QStyle::SP_DialogOpenButton),
                                 platform::Readable("ﾌｧｲﾙを開く"));
  open->setObjectName(QStringLiteral("ToolButton1"));
  connect(open, &QToolButton::clicked, this, [this] { logic_->FileOpen(); });
  QToolButton* exec = ToolButton(client, 24, s->standardIcon(QStyle::SP_ArrowDown),
                                 platform::Readable("ダウンロード実行"));
  exec->setObjectName(QStringLiteral("ToolButton2"));
  connect(exec, &QToolButton::clicked, this, [this] { logic_->ExecDownload(); });
  QToolButton* refresh = ToolButton(client, 56, s->standardIcon(QStyle::SP_BrowserReload),
                                    platform::Readable("最新の情報に更新"));
  refresh->setObjectName(QStringLiteral("ToolButton3"));
  connect(refresh, &QToolButton::clicked, this, [this] { logic_->lstvwPrintersPaint(); });
  QToolButton* version = ToolButton(client, 88, s->standardIcon(QStyle::SP_MessageBoxInformation),
                                    platform::Readable("ﾊﾞｰｼﾞｮﾝ情報"));
  version->setObjectName(QStringLiteral("ToolButton4"));
  connect(version, &QToolButton::clicked, this, [this] { logic_->DisplayVersion(); });
}

// A sunken label stands in for a panel. Plain text keeps file names with markup characters from
// being read as rich text.
QLabel* MainWindowForm::Panel(QWidget* client, const char* name, const QRect& place,
                              const char* hint) {
  auto* panel = new QLabel(client);
  panel->setObjectName(Text(name));
  panel->setGeometry(place);
  panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  panel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  panel->setTextFormat(Qt::PlainText);
  panel->setToolTip(FormText(EnglishCatalogue(), hint));
  return panel;
}

// Positions are the designed pixels. The labels get only a position, and TextsChanged sizes them
// to their text.
void MainWindowForm::CreateComponents(QWidget* client) {
  lblFileName_ = new QLabel(client);
  lblFileName_->setObjectName(QStringLiteral("lblFileName"));
  lblFileName_->move(30, 45);
  pnlFileName_ = Panel(client, "pnlFileName", QRect(160, 42, 217, 20),
                       platform::Readable("ダウンロードファイル名"));
  btnBrowse_ = new QPushButton(client);
  btnBrowse_->setObjectName(QStringLiteral("btnBrowse"));
  btnBrowse_->setGeometry(392, 43, 57, 20);
  btnBrowse_->setToolTip(FormText(EnglishCatalogue(), "ﾌｧｲﾙを開く"));
  connect(btnBrowse_, &QPushButton::clicked, this, [this] { logic_->FileOpen(); });
  pnlFileState_ = Panel(client, "pnlFileState", QRect(160, 72, 217, 20),
                        platform::Readable("ダウンロードファイルの情報"));
  btnExec_ = new QPushButton(client);
  btnExec_->setObjectName(QStringLiteral("btnExec"));
  btnExec_->setGeometry(392, 72, 57, 20);
  btnExec_->setToolTip(FormText(EnglishCatalogue(), "ダウンロード実行"));
  connect(btnExec_, &QPushButton::clicked, this, [this] { logic_->ExecDownload(); });
  lblSelected_ = new QLabel(client);
  lblSelected_->setObjectName(QStringLiteral("lblSelected"));
  lblSelected_->move(30, 105);
  pnlSelected_ = Panel(client, "pnlSelected", QRect(160, 104, 273, 20),
                       platform::Readable("選択されたプリンタ"));

  lstvwPrinters_ = new QTreeWidget(client);
  lstvwPrinters_->setObjectName(QStringLiteral("lstvwPrinters"));
  lstvwPrinters_->setFont(PixelFont(QStringLiteral("ＭＳ ゴシック"), 12));
  lstvwPrinters_->setRootIsDecorated(false);
  lstvwPrinters_->setSelectionMode(QAbstractItemView::SingleSelection);
  lstvwPrinters_->setSelectionBehavior(QAbstractItemView::SelectRows);
  lstvwPrinters_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  lstvwPrinters_->setIconSize(QSize(kIconSize, kIconSize));
  lstvwPrinters_->setUniformRowHeights(true);
  lstvwPrinters_->setColumnCount(kColumnCount);
  QStringList captions;
  for (const char* caption : kColumnCaptions) captions << FormText(EnglishCatalogue(), caption);
  lstvwPrinters_->setHeaderLabels(captions);
  lstvwPrinters_->header()->setSectionsClickable(false);
  lstvwPrinters_->header()->setSectionsMovable(false);
  lstvwPrinters_->header()->setStretchLastSection(false);
  // The list starts 30 below the selected-printer panel (104 + 30 = 134) at x 0; FormResize gives
  // it its size.
  lstvwPrinters_->move(0, pnlSelected_->y() + kListGap);
  connect(lstvwPrinters_, &QTreeWidget::itemSelectionChanged, this,
          &MainWindowForm::ListSelectionChanged);
}

// A negative or out-of-range index yields a null icon, which RebuildRows treats as "no icon".
QIcon MainWindowForm::Image(int index) const {
  return index >= 0 && index < Count() ? images_[static_cast<size_t>(index)] : QIcon();
}

// Returns 0 while hidden, so the handle is only taken from a window that is on screen.
uintptr_t MainWindowForm::WindowHandle() const {
  return isVisible() ? static_cast<uintptr_t>(winId()) : 0;
}

// The labels are re-sized to their new text; buttons and panels keep their fixed geometry.
void MainWindowForm::TextsChanged() {
  lblFileName_->setText(FromCp932(logic_->lblFileName));
  lblFileName_->adjustSize();
  lblSelected_->setText(FromCp932(logic_->lblSelected));
  lblSelected_->adjustSize();
  btnBrowse_->setText(FromCp932(logic_->btnBrowse));
  btnExec_->setText(FromCp932(logic_->btnExec));
  pnlFileName_->setText(FromCp932(logic_->pnlFileName));
  pnlFileState_->setText(FromCp932(logic_->pnlFileState));
  pnlSelected_->setText(FromCp932(logic_->pnlSelected));
}

int MainWindowForm::ColumnWidth(int column) const { return lstvwPrinters_->columnWidth(column); }

void MainWindowForm::SetColumnWidth(int column, int width) {
  lstvwPrinters_->setColumnWidth(column, width);
}

// The decoration around the client area. For example, a 480 x 420 frame around a 474 x 392 client
// gives 6 x 28. Before the window is shown this may not reflect the real frame.
QSize MainWindowForm::FrameExtra() const { return frameGeometry().size() - geometry().size(); }

// The outer frame, which is what the settings store and what BoundedWindowPlace bounds.
TBounds MainWindowForm::Bounds() const {
  const QRect frame = frameGeometry();
  return {frame.left(), frame.top(), frame.width(), frame.height()};
}

void MainWindowForm::SetLeft(int left) { PlaceWanted(&TBounds::Left, left); }

void MainWindowForm::SetTop(int top) { PlaceWanted(&TBounds::Top, top); }

void MainWindowForm::SetWidth(int width) { PlaceWanted(&TBounds::Width, width); }

void MainWindowForm::SetHeight(int height) { PlaceWanted(&TBounds::Height, height); }

// The settings name the frame one value at a time; each is bounded together with the others
// asked for so far, so that the last one places the whole frame as asked.
void MainWindowForm::PlaceWanted(int TBounds::*part, int value) {
  // The first value asked for starts from the current frame, so the parts not yet named keep their
  // current values. For example, with one 1920 x 1040 screen and a 480 x 420 frame, SetLeft(5000)
  // leaves the frame on no screen. It is moved onto the primary screen with Left clamped to 1920 -
  // 480 = 1440, and Top stays 58.
  if (!wantedPlace_) wantedPlace_ = Bounds();
  (*wantedPlace_).*part = value;
  const TBounds placed = BoundedWindowPlace(
      *wantedPlace_, ScreenAreas(), kMinimumTrackingSize.width(), kMinimumTrackingSize.height());
  // move() places the outer frame; the size is kept as an outer size because resize() takes the
  // client size.
  move(placed.Left, placed.Top);
  outerSize_ = QSize(placed.Width, placed.Height);
  ApplyOuterSize();
}

// BoundedWindowPlace takes the first area as the primary screen. stable_partition moves the
// primary to the front and keeps the others in Qt's order. Available areas leave out the space the
// system reserves.
std::vector<TBounds> MainWindowForm::ScreenAreas() {
  std::vector<TBounds> areas;
  const QScreen* primary = QGuiApplication::primaryScreen();
  QList<QScreen*> screens = QGuiApplication::screens();
  std::stable_partition(screens.begin(), screens.end(),
                        [primary](const QScreen* screen) { return screen == primary; });
  for (const QScreen* screen : screens) {
    const QRect area = screen->availableGeometry();
    areas.push_back({area.left(), area.top(), area.width(), area.height()});
  }
  return areas;
}

void MainWindowForm::ApplyOuterSize() {
  // The client size is the outer size minus the decoration, so the frame ends up as big as asked.
  if (outerSize_) resize(*outerSize_ - FrameExtra());
  // Before the window is shown its frame is unknown: the size is applied again once it is.
  if (isVisible()) {
    // Cleared only once visible, so the next value from the settings starts again from the current
    // frame. While hidden, both are kept, so showEvent can apply them again and later values are
    // bounded together with earlier ones.
    outerSize_.reset();
    wantedPlace_.reset();
  }
}

void MainWindowForm::ShowNormal() {
  // Only the minimized and maximized bits are cleared; any other window state bits stay as they
  // were.
  setWindowState(windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
}

void MainWindowForm::Hide() { hide(); }

// Pairs of "text|patterns" become Qt filters, and a trailing text without patterns is dropped. For
// example, "Text|*.TXT;*.Log|All|*.*" gives "Text (*.TXT *.txt *.Log *.log)" and "All (*.*)".
// Empty patterns between semicolons are skipped.
QStringList MainWindowForm::NameFilters(const QString& filter) {
  const QStringList parts = filter.split(QLatin1Char('|'));
  QStringList filters;
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    QStringList patterns;
    for (const QString& pattern : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
      // Names on this system keep their case; the patterns match either.
      patterns << pattern;
      if (pattern.toLower() != pattern) patterns << pattern.toLower();
    }
    filters << parts[i] + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
  }
  return filters;
}

// Returns nullopt when the dialog is cancelled or returns no file. The suggested name is decoded
// from the host's bytes.
std::optional<std::string> MainWindowForm::ChooseFile(const std::string& filter,
                                                      const std::string& fileName) {
  QFileDialog dialog(this, FromCp932(Application().Title));
  dialog.setFileMode(QFileDialog::ExistingFile);
  // The filter's own text is shown once; the patterns Qt filters by are not repeated beside it.
  dialog.setOption(QFileDialog::HideNameFilterDetails);
  dialog.setNameFilters(NameFilters(FromCp932(filter)));
  if (!fileName.empty()) dialog.selectFile(QFile::decodeName(fileName.c_str()));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  // The path as the host's bytes, so that the file opens whatever its name's encoding.
  return QFile::encodeName(dialog.selectedFiles().front()).toStdString();
}

// Queued, so RunAutomatic runs from the message loop after the current event, not inside the
// caller.
void MainWindowForm::PostRunAutomatic() {
  QMetaObject::invokeMethod(
      this, [this] { logic_->RunAutomatic(); }, Qt::QueuedConnection);
}

void MainWindowForm::Terminate() {
  // Ends the message loop without closing the window: quit() would close it, and closing saves
  // the window's place and the columns, which ending this way must not.
  QMetaObject::invokeMethod(
      qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
}

// An image index is the icon's position in images_; Clear invalidates every index handed out
// before.
void MainWindowForm::Clear() { images_.clear(); }

int MainWindowForm::Count() const { return static_cast<int>(images_.size()); }

// For example, id 140 is looked up as ":/icons/140.svg".
QIcon MainWindowForm::ResourceIcon(int id) {
  const QString path = QStringLiteral(":/icons/%1.svg").arg(id);
  return QFile::exists(path) ? QIcon(path) : QIcon();
}

// Appends an icon even when both the theme and the resource give none, so it always returns a new
// index.
int MainWindowForm::AddSystemPrinterIcon(int fallbackId) {
  QIcon icon = QIcon::fromTheme(QStringLiteral("printer"));
  if (icon.isNull()) icon = ResourceIcon(fallbackId);
  images_.push_back(icon);
  return Count() - 1;
}

// Returns -1 and appends nothing when the resource is missing.
int MainWindowForm::AddResourceIcon(int id) {
  const QIcon icon = ResourceIcon(id);
  if (icon.isNull()) return -1;
  images_.push_back(icon);
  return Count() - 1;
}

// Any format QImageReader can decode is accepted; -1 when the file cannot be read.
int MainWindowForm::AddIconFile(const std::string& hostPath) {
  QImageReader reader(QFile::decodeName(hostPath.c_str()));
  const QImage image = reader.read();
  if (image.isNull()) return -1;
  images_.push_back(QIcon(QPixmap::fromImage(image)));
  return Count() - 1;
}

void MainWindowForm::closeEvent(QCloseEvent* event) {
  // The logic decides whether the window may close; ignoring the event keeps it open.
  if (logic_->FormCloseQuery()) {
    event->accept();
  } else {
    event->ignore();
  }
}

void MainWindowForm::resizeEvent(QResizeEvent* event) {
  // The base class runs first, so client_ already has its new size when FormResize reads it.
  QMainWindow::resizeEvent(event);
  FormResize();
}

void MainWindowForm::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // The smallest outer frame is 465 x 250 pixels.
  setMinimumSize(kMinimumTrackingSize - FrameExtra());
  // Deferred to the loop so the frame reported after showing is used when the stored outer size is
  // applied.
  if (outerSize_) QTimer::singleShot(0, this, [this] { ApplyOuterSize(); });
}

// The list keeps its left offset as a margin on both sides and reaches the client bottom. With a
// 474 x 392 client and the list at (0, 134), it becomes 474 x 258.
void MainWindowForm::FormResize() {
  const int left = lstvwPrinters_->x();
  lstvwPrinters_->resize(client_->width() - 2 * left, client_->height() - lstvwPrinters_->y());
}

void MainWindowForm::RedrawList() {
  const TListView& model = logic_->lstvwPrinters;
  // Hiding the list can change its selection, so the flag is set while it is hidden, to keep that
  // change from reaching the logic.
  if (!model.Visible) {
    showingSelection_ = true;
    lstvwPrinters_->setVisible(false);
    showingSelection_ = false;
    return;
  }
  // Rows match when the count is equal and each row's stored caption bytes equal the model's
  // caption. Matching rows are kept and only the selection is shown again.
  bool sameRows = lstvwPrinters_->topLevelItemCount() == model.Count();
  for (int i = 0; sameRows && i < model.Count(); ++i) {
    sameRows = lstvwPrinters_->topLevelItem(i)->data(0, Qt::UserRole).toByteArray() ==
               QByteArray::fromStdString(model.Items()[static_cast<size_t>(i)].Caption);
  }
  // The list's own selection signals while it is redrawn are not the person's choice.
  showingSelection_ = true;
  // A hidden list is rebuilt even when its rows match, since the logic hides it while rebuilding
  // its model.
  if (!sameRows || lstvwPrinters_->isHidden()) RebuildRows();
  ShowSelection();
  lstvwPrinters_->setVisible(true);
  showingSelection_ = false;
}

// Painting is held off during the clear and refill, then restored to whatever it was before.
void MainWindowForm::RebuildRows() {
  const bool updates = lstvwPrinters_->updatesEnabled();
  lstvwPrinters_->setUpdatesEnabled(false);
  lstvwPrinters_->clear();
  QList<QTreeWidgetItem*> rows;
  rows.reserve(logic_->lstvwPrinters.Count());
  for (const TListItem& item : logic_->lstvwPrinters.Items()) {
    auto* row = new QTreeWidgetItem;
    row->setText(0, FromCp932(item.Caption));
    // The raw caption bytes are stored so RedrawList can compare rows without converting the text.
    row->setData(0, Qt::UserRole, QByteArray::fromStdString(item.Caption));
    const std::vector<std::string> texts = item.SubItems();
    // Sub-item texts fill columns 1 onward; missing ones leave the cell blank, and extra ones are
    // not shown.
    for (int column = 1; column < kColumnCount; ++column) {
      const size_t sub = static_cast<size_t>(column - 1);
      if (sub < texts.size()) row->setText(column, FromCp932(texts[sub]));
    }
    const QIcon icon = Image(item.ImageIndex);
    if (!icon.isNull()) {
      // A cut row's icon is drawn from the disabled-mode pixmap at 32 pixels.
      const QIcon::Mode mode = item.Cut ? QIcon::Disabled : QIcon::Normal;
      row->setIcon(0, QIcon(icon.pixmap(QSize(kIconSize, kIconSize), mode)));
    }
    rows.append(row);
  }
  lstvwPrinters_->addTopLevelItems(rows);
  lstvwPrinters_->setUpdatesEnabled(updates);
}

void MainWindowForm::ShowSelection() {
  // RedrawList calls this once the rows match the model, so the selected index names an existing
  // row.
  const int selected = logic_->lstvwPrinters.SelectedIndex();
  lstvwPrinters_->clearSelection();
  if (selected != TListView::kNone) {
    QTreeWidgetItem* row = lstvwPrinters_->topLevelItem(selected);
    row->setSelected(true);
    lstvwPrinters_->setCurrentItem(row);
  }
}

void MainWindowForm::ListSelectionChanged() {
  // Only a change the person makes is reported; kNone goes to the logic when nothing is selected.
  if (showingSelection_) return;
  const QList<QTreeWidgetItem*> selected = lstvwPrinters_->selectedItems();
  const int index =
      selected.isEmpty() ? TListView::kNone : lstvwPrinters_->indexOfTopLevelItem(selected.front());
  logic_->lstvwPrinters.Select(index);
}

}  // namespace updater
