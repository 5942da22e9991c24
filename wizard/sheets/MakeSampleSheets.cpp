// Draws the offset pages' sample sheets "COL_PTN_XEX" and "COL_PTN_YEX" from the description in
// wizard/core/SampleSheet.h and writes them as 16-colour bitmaps (4 bits per pixel) into the folder
// given as the only argument. The build runs it; the pictures are then compiled into the program
// as resources.
//
// Everything is drawn in the 16 standard colours without smoothing, so every pixel is a colour
// of the palette and the bitmap loses nothing.
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>

#include "classlib/qt/JapaneseFonts.h"
#include "wizard/core/SampleSheet.h"

namespace wizard {
namespace {

// The 16 standard colours, in the usual palette order.
const std::array<QRgb, 16> kPalette = {
    qRgb(0, 0, 0),       qRgb(128, 0, 0),   qRgb(0, 128, 0),   qRgb(128, 128, 0),
    qRgb(0, 0, 128),     qRgb(128, 0, 128), qRgb(0, 128, 128), qRgb(192, 192, 192),
    qRgb(128, 128, 128), qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(255, 255, 0),
    qRgb(0, 0, 255),     qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255)};

const QColor kInk(0, 0, 0);
const QColor kRule(128, 128, 128);
const QColor kCellFrame(192, 192, 192);
const QColor kToner[kColourCount] = {QColor(0, 255, 255), QColor(255, 0, 255), QColor(255, 255, 0)};

constexpr int kLinePeriod = 12;  // pixels from one black line to the next
constexpr int kLineWidth = 2;
constexpr int kBestPatch = 5;  // the patch that matches the reference on the sample: -3

QRect ToQRect(const SheetRect& r, int bandTop) {
  return QRect(r.left, bandTop + r.top, r.width, r.height);
}

QFont SheetFont(int pixelSize) {
  QFont font = JapaneseFont(QStringLiteral("ＭＳ ゴシック"), 9);
  font.setPixelSize(pixelSize);
  font.setStyleStrategy(QFont::NoAntialias);
  return font;
}

// Black lines across the patch with the toner's lines between them, moved by `shift` pixels along
// the direction the sheet checks.
void DrawLines(QPainter& painter, const QRect& patch, SheetAxis axis, int shift,
               const QColor& toner) {
  painter.save();
  painter.setClipRect(patch);
  painter.fillRect(patch, Qt::white);
  const int length = axis == SheetAxis::kX ? patch.width() : patch.height();
  for (int at = -kLinePeriod; at < length + kLinePeriod; at += kLinePeriod) {
    const int tonerAt = at + kLinePeriod / 2 + shift;
    if (axis == SheetAxis::kX) {
      painter.fillRect(patch.left() + at, patch.top(), kLineWidth, patch.height(), kInk);
      painter.fillRect(patch.left() + tonerAt, patch.top(), kLineWidth, patch.height(), toner);
    } else {
      painter.fillRect(patch.left(), patch.top() + at, patch.width(), kLineWidth, kInk);
      painter.fillRect(patch.left(), patch.top() + tonerAt, patch.width(), kLineWidth, toner);
    }
  }
  painter.restore();
  painter.setPen(kInk);
  painter.drawRect(patch.adjusted(0, 0, -1, -1));
}

void DrawBand(QPainter& painter, int colour, SheetAxis axis) {
  const int top = colour * kBandHeight;
  painter.setPen(kInk);
  painter.setFont(SheetFont(12));
  painter.drawText(ToQRect(kCaptionRect, top), Qt::AlignLeft | Qt::AlignVCenter,
                   QString::fromStdString(BandCaptionUtf8(colour, axis)));
  painter.setFont(SheetFont(11));
  painter.drawText(ToQRect(kCurrentSettingTextRect, top), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("現在設定値＝"));
  painter.drawText(ToQRect(kCurrentSettingValueRect, top), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("0"));

  painter.drawRect(ToQRect(kReferenceFrame, top).adjusted(0, 0, -1, -1));
  painter.setFont(SheetFont(12));
  painter.drawText(ToQRect(kReferenceHeading, top), Qt::AlignCenter, QStringLiteral("正"));
  DrawLines(painter, ToQRect(kReferencePatch, top), axis, 0, kToner[colour]);

  painter.setFont(SheetFont(11));
  for (int i = 0; i < kPatchCount; ++i) {
    painter.setPen(kCellFrame);
    painter.drawRect(ToQRect(PatchColumn(i), top).adjusted(0, 0, -1, -1));
    DrawLines(painter, ToQRect(PatchRect(i), top), axis, i - kBestPatch, kToner[colour]);
    painter.setPen(kInk);
    painter.drawText(ToQRect(PatchNumberRect(i), top), Qt::AlignCenter,
                     QString::number(kFirstPatchNumber + i));
  }
  painter.setPen(kRule);
  painter.drawLine(0, top + kBandHeight - 1, kSheetWidth - 1, top + kBandHeight - 1);
}

QImage DrawSheet(SheetAxis axis) {
  QImage image(kSheetWidth, kSheetHeight, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setRenderHint(QPainter::TextAntialiasing, false);
  for (int colour = 0; colour < kColourCount; ++colour) DrawBand(painter, colour, axis);
  return image;
}

int PaletteIndex(QRgb pixel) {
  for (size_t i = 0; i < kPalette.size(); ++i) {
    if (qRed(pixel) == qRed(kPalette[i]) && qGreen(pixel) == qGreen(kPalette[i]) &&
        qBlue(pixel) == qBlue(kPalette[i])) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

void Put16(std::string& out, uint16_t v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>(v >> 8);
}
void Put32(std::string& out, uint32_t v) {
  Put16(out, static_cast<uint16_t>(v & 0xFFFF));
  Put16(out, static_cast<uint16_t>(v >> 16));
}

// A bottom-up bitmap of 4 bits per pixel with the 16-colour palette; false when a pixel is not a
// palette colour.
bool WriteBitmap(const QImage& image, const std::string& path) {
  const uint32_t rowBytes = ((static_cast<uint32_t>(image.width()) * 4 + 31) / 32) * 4;
  const uint32_t offset = 14 + 40 + 16 * 4;
  const uint32_t imageBytes = rowBytes * static_cast<uint32_t>(image.height());
  std::string out = "BM";
  Put32(out, offset + imageBytes);
  Put32(out, 0);
  Put32(out, offset);
  Put32(out, 40);
  Put32(out, static_cast<uint32_t>(image.width()));
  Put32(out, static_cast<uint32_t>(image.height()));
  Put16(out, 1);
  Put16(out, 4);
  Put32(out, 0);  // no compression
  Put32(out, imageBytes);
  Put32(out, 3780);  // 96 dpi
  Put32(out, 3780);
  Put32(out, 16);
  Put32(out, 16);
  for (QRgb colour : kPalette) {
    out += static_cast<char>(qBlue(colour));
    out += static_cast<char>(qGreen(colour));
    out += static_cast<char>(qRed(colour));
    out += '\0';
  }
  for (int y = image.height() - 1; y >= 0; --y) {
    std::string row(rowBytes, '\0');
    for (int x = 0; x < image.width(); ++x) {
      const int index = PaletteIndex(image.pixel(x, y));
      if (index < 0) return false;
      row[static_cast<size_t>(x / 2)] |= static_cast<char>(x % 2 == 0 ? index << 4 : index);
    }
    out += row;
  }
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(out.data(), static_cast<std::streamsize>(out.size()));
  return file.good();
}

}  // namespace
}  // namespace wizard

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT-FOLDER\n", argv[0]);
    return 2;
  }
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  InstallJapaneseFontSubstitutes();
  using wizard::SheetAxis;
  for (SheetAxis axis : {SheetAxis::kX, SheetAxis::kY}) {
    const std::string path = std::string(argv[1]) + "/" + wizard::SheetResourceName(axis) + ".bmp";
    if (!wizard::WriteBitmap(wizard::DrawSheet(axis), path)) {
      std::fprintf(stderr, "%s: could not write %s\n", argv[0], path.c_str());
      return 1;
    }
  }
  return 0;
}
