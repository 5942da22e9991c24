/*
 * Writes result lines and JSON documents to the output stream, and errors and notes to the error
 * stream. Document and Note flush at once, while Line leaves flushing to the stream. Error writes
 * the "qzutil: " prefix and then hands the text to Note.
 */
#include "cli/Output.h"

namespace cli {

void Output::Line(const std::string& text) const {
  std::fwrite(text.data(), 1, text.size(), out_);
  std::fputc('\n', out_);
}

void Output::Document(const JsonValue& value) const {
  const std::string text = value.Serialize();
  std::fwrite(text.data(), 1, text.size(), out_);
  std::fputc('\n', out_);
  std::fflush(out_);
}

void Output::Error(const std::string& text) const {
  std::fputs("qzutil: ", err_);
  Note(text);
}

void Output::Note(const std::string& text) const {
  std::fwrite(text.data(), 1, text.size(), err_);
  std::fputc('\n', err_);
  std::fflush(err_);
}

}  // namespace cli
