// Text at qzutil's boundary. Below it, text is code page 932 bytes (queue and driver names,
// descriptors, messages) or the host's bytes (file paths); the terminal speaks the locale's
// encoding, and JSON speaks UTF-8.
//
// Nothing is dropped: a byte that is not code page 932 (or, for host bytes, not UTF-8) is shown
// on the terminal as "\xNN", and so is each byte of a character the locale's encoding cannot
// show (JSON writes U+FFFD and keeps the bytes beside, cli/Json.h). Control characters are shown
// as "\xNN" on the terminal, so a name cannot move the cursor or fake a line of output.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cli {

// Takes the locale of the environment; call once at start.
void UseEnvironmentLocale();

// Walks code page 932 text: each run that converts is handed over as UTF-8, each byte that does
// not is handed over alone.
void ForEachCp932Piece(std::string_view cp932, const std::function<void(std::string_view)>& text,
                       const std::function<void(unsigned char)>& byte);
// The same for host bytes taken as UTF-8.
void ForEachUtf8Piece(std::string_view bytes, const std::function<void(std::string_view)>& text,
                      const std::function<void(unsigned char)>& byte);

// What becomes of a line feed in a text for the terminal.
enum LineFeeds {
  kLineBreaks,  // it stays a line feed (a message of several lines)
  kOneLine,     // it is escaped as every control character is (a name, a field's value)
};

// Code page 932 text for the terminal, in the locale's encoding; a character the locale cannot
// show becomes "\xNN" escapes of its bytes.
std::string TerminalText(std::string_view cp932, LineFeeds lineFeeds = kLineBreaks);
// Host bytes (a path) for the terminal: invalid bytes and controls escaped.
std::string TerminalHostText(std::string_view bytes);

// Text typed in the locale's encoding (an option's value) as code page 932; nothing when it
// does not convert exactly.
std::optional<std::string> LocaleToCp932(std::string_view text);
// The same text as the host's bytes (UTF-8), as a CUPS queue name or a path is spelled.
std::optional<std::string> LocaleToHost(std::string_view text);

// The printer names that a queue name typed in the locale's encoding may be shown as, to be
// tried in turn: its exact code page 932 text, then its text with what code page 932 cannot
// carry (and "%") spelled as the programs show a host name (platform::HostToCp932: "büro-1" is
// "b%C3%BCro-1"). Empty when the text is not in the locale's encoding.
std::vector<std::string> LocaleToPrinterNames(std::string_view text);

}  // namespace cli
