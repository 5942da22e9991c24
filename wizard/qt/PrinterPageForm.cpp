/*
 * Builds step 2's printer page: a centred choice of whether to print the pattern, and a printer
 * box whose visible list shows the offered printers while a hidden combo holds every printer's
 * name. RefreshPrinterList refills both lists from ListPrinters and then calls cmbPrintersChange,
 * which passes the chosen text and all names to ChooseOfferedPrinter and moves the hidden model
 * selector when it gets an answer. Ticking chkAll refills the lists; Next refuses when nothing is
 * chosen.
 */
#include "wizard/qt/PrinterPageForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>

#include "classlib/qt/QtText.h"
#include "wizard/core/PrinterChoice.h"
#include "wizard/core/WizardStrings.h"
#include "wizard/qt/ProgramEnd.h"

namespace wizard {

namespace {

constexpr int kPrinterBoxTop = 56;
constexpr int kPrinterBoxWidth = 336;
constexpr int kPrinterBoxHeight = 70;
constexpr int kPatternBoxTop = 140;
constexpr int kPatternBoxWidth = 260;
constexpr int kPatternBoxHeight = 98;

template <typename Control>
Control* Make(QWidget* parent, const char* name, int left, int top, int width, int height) {
  auto* control = new Control(parent);
  control->setObjectName(QString::fromLatin1(name));
  control->setGeometry(left, top, width, height);
  return control;
}

}  // namespace

TfrmOffset2::TfrmOffset2(QWidget* owner) : TfrmOffset0(owner) {
  StepId = 2;
  CreatePatternChoice();
  cmbAllPrinters = new QComboBox(this);
  cmbAllPrinters->setObjectName(QStringLiteral("cmbAllPrinters"));
  cmbAllPrinters->hide();
  CreatePrinterBox();
}

void TfrmOffset2::CreatePatternChoice() {
  // Centred on the page's width at construction: a 448-wide page gives (448 − 260) / 2 = 94.
  grpStep = Make<QGroupBox>(this, "grpStep", (width() - kPatternBoxWidth) / 2, kPatternBoxTop,
                            kPatternBoxWidth, kPatternBoxHeight);
  grpStep->setTitle(FormText(EnglishCatalogue(), "色ズレ調整印刷の実行"));
  radioYes = Make<QRadioButton>(grpStep, "radioYes", 20, 28, 232, 16);
  radioYes->setText(FormText(EnglishCatalogue(), "色ズレ調整印刷を行う"));
  radioYes->setChecked(true);
  radioNo = Make<QRadioButton>(grpStep, "radioNo", 20, 56, 232, 16);
  radioNo->setText(FormText(EnglishCatalogue(), "色ズレ調整印刷を行わない"));
}

void TfrmOffset2::CreatePrinterBox() {
  grpPrinter = Make<QGroupBox>(this, "grpPrinter", (width() - kPrinterBoxWidth) / 2, kPrinterBoxTop,
                               kPrinterBoxWidth, kPrinterBoxHeight);
  grpPrinter->setTitle(FormText(EnglishCatalogue(), "ﾌﾟﾘﾝﾀの指定"));
  chkAll = Make<QCheckBox>(grpPrinter, "chkAll", 14, 21, 140, 14);
  chkAll->setText(FormText(EnglishCatalogue(), "全てのプリンタを表示"));
  lblDrivers = Make<QLabel>(grpPrinter, "lblDrivers", 168, 21, 70, 14);
  lblDrivers->setText(FormText(EnglishCatalogue(), "ﾌﾟﾘﾝﾀ機種："));
  lblDrivers->hide();
  cmbDrivers = new QComboBox(grpPrinter);
  cmbDrivers->setObjectName(QStringLiteral("cmbDrivers"));
  cmbDrivers->move(238, 16);
  cmbDrivers->setFixedWidth(84);
  // The model selector: index 0 any model, 1 the one with the relative command variant.
  cmbDrivers->addItems({QString(), QStringLiteral("Lumetra QZ")});
  // No model until a printer is chosen, so ModelSelector returns −1 before then.
  cmbDrivers->setCurrentIndex(-1);
  cmbDrivers->hide();
  lblPrinter = Make<QLabel>(grpPrinter, "lblPrinter", 14, 46, 56, 14);
  lblPrinter->setText(FormText(EnglishCatalogue(), "出力先："));
  cmbPrinters = new QComboBox(grpPrinter);
  cmbPrinters->setObjectName(QStringLiteral("cmbPrinters"));
  cmbPrinters->move(70, 42);
  cmbPrinters->setFixedWidth(252);
  lblPrinter->setBuddy(cmbPrinters);

  // clicked and activated fire on user action only, not on the programmatic changes
  // RefreshPrinterList makes, so these handlers are not re-entered while the lists are refilled.
  connect(chkAll, &QCheckBox::clicked, this, [this] { chkAllClick(); });
  connect(cmbPrinters, &QComboBox::activated, this, [this] { cmbPrintersChange(); });
}

void TfrmOffset2::SetupPage(QObject* /*owner*/) { RefreshPrinterList(); }

uintptr_t TfrmOffset2::OwnerId() { return isVisible() ? static_cast<uintptr_t>(winId()) : 0; }

void TfrmOffset2::RefreshPrinterList() {
  cmbAllPrinters->clear();
  cmbPrinters->clear();
  const PrinterLists lists = ListPrinters(chkAll->isChecked());
  // The request only posts the notice and the page's exit; the lists are still filled below.
  if (lists.noPrinter) RequestProgramEnd(ShowNoPrinterMessage);
  for (const std::string& name : lists.allPrinters) cmbAllPrinters->addItem(FromCp932(name));
  cmbAllPrinters->setCurrentIndex(lists.allSelected);
  for (const std::string& text : lists.offered) cmbPrinters->addItem(FromCp932(text));
  cmbPrinters->setCurrentIndex(lists.offeredSelected);
  // Called explicitly because setCurrentIndex does not emit activated, and the model selector must
  // follow the new selection.
  cmbPrintersChange();
}

void TfrmOffset2::chkAllClick() { RefreshPrinterList(); }

void TfrmOffset2::cmbPrintersChange() {
  const std::string text =
      cmbPrinters->currentIndex() >= 0 ? ToCp932(cmbPrinters->currentText()) : std::string();
  std::vector<std::string> allPrinters;
  for (int i = 0; i < cmbAllPrinters->count(); ++i) {
    allPrinters.push_back(ToCp932(cmbAllPrinters->itemText(i)));
  }
  const std::optional<int> selector = ChooseOfferedPrinter(text, allPrinters);
  // With no answer the selector keeps its previous index.
  if (selector) cmbDrivers->setCurrentIndex(*selector);
}

void TfrmOffset2::btnNextClick() {
  // Any chosen printer lets Next proceed; −1 occurs when the list is empty.
  if (cmbPrinters->currentIndex() >= 0) return;
  ShowSelectPrinterMessage(OwnerId());
  cmbPrinters->setFocus();
  ModalResult = mrNone;
}

int TfrmOffset2::ModelSelector() const { return cmbDrivers->currentIndex(); }

bool TfrmOffset2::PatternPrintChosen() const { return radioYes->isChecked(); }

}  // namespace wizard
