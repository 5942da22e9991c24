/*
 * Tests how the setup service parses INF files: the syntax of lines and section headers, opening a
 * file and the faults it reports with their line, and finding lines and fields and copying them
 * out under the caller's buffer sizes. Each test writes its file into a fresh TempRoot with
 * WriteInf, opens it with OpenInf or SetupOpenInfFile, reads it back and closes the handle.
 * SectionLines renders a section as "key=value,value" texts, so most syntax rules are checked as
 * lists of such strings.
 */
#include <gtest/gtest.h>

#include "platform/CodePage.h"
#include "platform/ErrorCodes.h"
#include "platform/LastError.h"
#include "platform/setupapi/SetupApi.h"
#include "tests/platform/setupapi/InfHelpers.h"
#include "tests/support/TempRoot.h"

namespace {

using platform::InfContext;
using platform::InfHandle;
using platform::kInfStyleWin4;
using platform::kInvalidInfHandle;
using platform::setupApi;
using setupapitest::kVersionNt;
using setupapitest::OpenInf;
using setupapitest::SectionLines;
using setupapitest::WriteInf;
using testsupport::TempRoot;

// One parse rule: the INF body that follows the [Version] header, and section S as SectionLines
// should render it.
struct SyntaxCase {
  const char* name;
  std::string body;  // after [Version]; the section read is [S]
  std::vector<std::string> lines;
};

// Tests are written in UTF-8 and converted to the code page 932 bytes that the INF holds.
std::string Sjis(const char* utf8) { return platform::Utf8ToCp932(utf8); }

// A line with a single value has that value as its key too. A line with several values and no =
// has no readable field 0, so SectionLines shows it without a key. A double-byte character whose
// second byte is 0x5C, the ASCII backslash, does not join the next line when it ends a line.
TEST(InfSyntax, LinesReadAsDriverInfFilesMeanThem) {
  // The cases cover splitting and trimming at commas, and quotes that keep commas, blanks,
  // semicolons and doubled quotes. They cover %name% replaced from [Strings] without regard to
  // case, with unknown names left as they are and %% read as one %. They cover comments, joining
  // backslashes, lone CR and LF, and a 0x1A byte, and a section named twice continuing. In the
  // 0x1A case the file ends at that byte, so b keeps only x and c is never read.
  const std::vector<SyntaxCase> cases = {
      {"values split at commas and trimmed", "[S]\r\n  a =  b , c d ,e  \r\n", {"a=b,c d,e"}},
      {"quotes keep commas, blanks and doubled quotes",
       "[S]\r\nk = \"x, \"\"y\"\" \" , z\r\n\"Quoted Key\" = 1\r\n",
       {"k=x, \"y\" ,z", "Quoted Key=1"}},
      {"strings replace keys and values, in quotes too, %% is one %",
       "[S]\r\n%Who% = %What%, \"say %What%\", 100%%, %Unknown%\r\n"
       "[Strings]\r\nwho = \"Vendor Name\"\r\nWHAT=thing\r\n",
       {"Vendor Name=thing,say thing,100%,%Unknown%"}},
      {"comments end a line, but not inside quotes",
       "; a comment\r\n[S] ; after the header\r\nk = v ; note\r\nq = \"a;b\"\r\n;k2 = gone\r\n",
       {"k=v", "q=a;b"}},
      {"a final backslash joins the next line",
       "[S]\r\nk = a,\\\r\n    b, \\\r\n c\r\nnext = 1\r\n",
       {"k=a,b,c", "next=1"}},
      {"lines without a key: one value is its own key, several have none",
       "[S]\r\nFILE.DLL\r\na, b\r\n",
       {"FILE.DLL=FILE.DLL", "a,b"}},
      {"empty values",
       "[S]\r\nnone =\r\ntwo = ,\r\nquoted = \"\"\r\n",
       {"none=", "two=,", "quoted="}},
      {"only the first = separates the key", "[S]\r\nk = a=b\r\n", {"k=a=b"}},
      {"a section named twice goes on",
       "[S]\r\na=1\r\n[T]\r\nx=0\r\n[s]\r\nb=2\r\n",
       {"a=1", "b=2"}},
      {"line feeds alone end lines", "[S]\na=1\nb=2", {"a=1", "b=2"}},
      {"a final backslash takes the blanks before it along",
       "[S]\r\nab  \\\r\ncd=ef\r\n",
       {"abcd=ef"}},
      {"a CR that ends no line is a blank",
       "[S]\r\n\rk\r =\r\"v\"\r\r\n\r\r\nFILE.DLL\r\r\n",
       {"k=v", "FILE.DLL=FILE.DLL"}},
      {"a quote left open runs to the end of the line",
       "[S]\r\nk = \"open, still ; open\r\nnext = 1\r\n",
       {"k=open, still ; open", "next=1"}},
      {"a 0x1A byte ends the file, even inside quotes",
       "[S]\r\na=1\r\nb = \"x\x1Ay\"\r\nc=3\r\n[Strings]\r\n",
       {"a=1", "b=x"}},
      {"quotes written inside a string's name are left out of it",
       "[S]\r\nk = %\"Who\"%, \"say %\"What\"%\", %\"Nobody\"%\r\n"
       "[Strings]\r\nWho=Vendor\r\nWhat=thing\r\n",
       {"k=Vendor,say thing,%Nobody%"}},
      {"a line of many %% reads as half as many %",
       "[S]\r\nk = " + std::string(4000, '%') + "\r\n[Strings]\r\nx=1\r\n",
       {"k=" + std::string(2000, '%')}},
      {"a trail byte 0x5C at the end of a line joins nothing",
       "[S]\r\nk = " + Sjis("表") + "\r\nnext = " + Sjis("ソ") + "\r\n",
       {"k=" + Sjis("表"), "next=" + Sjis("ソ")}},
  };
  for (const SyntaxCase& test : cases) {
    SCOPED_TRACE(test.name);
    // A fresh root for each case, so each case's T.INF is written anew.
    TempRoot root;
    const InfHandle inf = OpenInf(WriteInf("T.INF", kVersionNt + test.body));
    EXPECT_EQ(SectionLines(inf, "S"), test.lines);
    setupApi().SetupCloseInfFile(inf);
  }
}

// The first character's second byte is 0x5D, the ASCII ], yet the header is read as one name up to
// the real closing bracket.
TEST(InfSyntax, SectionNameWithTrailByte0x5DIsWhole) {
  TempRoot root;
  const std::string name = Sjis("ゾ表");  // 83 5D 95 5C
  const InfHandle inf = OpenInf(WriteInf("T.INF", kVersionNt + "[" + name + "]\r\nk=v\r\n"));
  EXPECT_EQ(SectionLines(inf, name), std::vector<std::string>{"k=v"});
  setupApi().SetupCloseInfFile(inf);
}

// A ; inside the brackets and a quote are kept in the name, while the comment after the header is
// dropped. The name is matched without regard to case.
TEST(InfSyntax, SemicolonInsideTheBracketsIsPartOfTheName) {
  TempRoot root;
  const InfHandle inf = OpenInf(
      WriteInf("T.INF", kVersionNt + "[Models;NT] ; a comment\r\nk=v\r\n[A\"B]\r\nq=1\r\n"));
  EXPECT_EQ(SectionLines(inf, "models;nt"), std::vector<std::string>{"k=v"});
  EXPECT_EQ(SectionLines(inf, "A\"B"), std::vector<std::string>{"q=1"});
  setupApi().SetupCloseInfFile(inf);
}

// This file has a [Strings] section, and the lines before its first header are passed over. The
// first fault case has no [Strings] section, and there such a line is a fault.
TEST(InfOpen, LinesBeforeTheFirstSectionArePassedOverWhenStringsExist) {
  TempRoot root;
  const InfHandle inf = OpenInf(WriteInf(
      "T.INF", "stray line\r\nkey=1\r\n" + kVersionNt + "[S]\r\nk=%v%\r\n[Strings]\r\nv=x\r\n"));
  EXPECT_EQ(SectionLines(inf, "S"), std::vector<std::string>{"k=x"});
  setupApi().SetupCloseInfFile(inf);
}

TEST(InfOpen, FileWithCrCrLfLineEndsReadsItsSignature) {
  TempRoot root;
  std::string text = kVersionNt + "[S]\r\nk = v\r\n";
  // Inserts a CR before each CRLF. The next search starts 3 past the match, beyond the new CR CR
  // LF; for example, "a\r\nb" becomes "a\r\r\nb".
  for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 3)) {
    text.insert(at, "\r");
  }
  const InfHandle inf = OpenInf(WriteInf("T.INF", text));
  InfContext context;
  // The signature is still found, so the doubled CR neither splits lines nor sticks to the value.
  ASSERT_TRUE(setupApi().SetupFindFirstLine(inf, "Version", std::string("Signature"), &context));
  std::string signature;
  ASSERT_TRUE(setupApi().SetupGetLineText(context, 260, &signature, nullptr));
  EXPECT_EQ(signature, "$Windows NT$");
  EXPECT_EQ(SectionLines(inf, "S"), std::vector<std::string>{"k=v"});
  setupApi().SetupCloseInfFile(inf);
}

TEST(InfFind, SectionsAndKeysWithoutRegardToCase) {
  TempRoot root;
  const InfHandle inf = OpenInf(WriteInf(
      "T.INF", std::string(kVersionNt) + "[Install]\r\nDataFile=A.PPD\r\nDriverFile=B.DLL\r\n"));
  InfContext context;
  // Section and key are both matched without regard to case.
  ASSERT_TRUE(setupApi().SetupFindFirstLine(inf, "iNSTALL", std::string("DRIVERfile"), &context));
  std::string text;
  ASSERT_TRUE(setupApi().SetupGetLineText(context, 260, &text, nullptr));
  EXPECT_EQ(text, "B.DLL");
  // With no key the section's first line is found, and its field 0 is its key.
  ASSERT_TRUE(setupApi().SetupFindFirstLine(inf, "install", std::nullopt, &context));
  ASSERT_TRUE(setupApi().SetupGetStringField(context, 0, 260, &text, nullptr));
  EXPECT_EQ(text, "DataFile");

  // A missing section and a missing key in a section that exists give different errors.
  EXPECT_FALSE(setupApi().SetupFindFirstLine(inf, "Missing", std::nullopt, &context));
  EXPECT_EQ(platform::GetLastError(), platform::kErrorSectionNotFound);
  EXPECT_FALSE(setupApi().SetupFindFirstLine(inf, "Install", std::string("HelpFile"), &context));
  EXPECT_EQ(platform::GetLastError(), platform::kErrorLineNotFound);
  setupApi().SetupCloseInfFile(inf);
}

TEST(InfFind, TextAndFieldsKeepTheCallersSizeRules) {
  TempRoot root;
  const InfHandle inf =
      OpenInf(WriteInf("T.INF", std::string(kVersionNt) + "[S]\r\nkey = abc, de\r\n"));
  InfContext context;
  ASSERT_TRUE(setupApi().SetupFindFirstLine(inf, "S", std::string("key"), &context));

  uint32_t required = 0;
  std::string text = "untouched";
  EXPECT_TRUE(setupApi().SetupGetLineText(context, 0, &text, &required));  // size only
  EXPECT_EQ(required, 7u);  // "abc,de" and its terminator
  EXPECT_EQ(text, "untouched");
  // One short of the required size fails with kErrorInsufficientBuffer and leaves the string
  // unchanged.
  EXPECT_FALSE(setupApi().SetupGetLineText(context, 6, &text, &required));
  EXPECT_EQ(platform::GetLastError(), platform::kErrorInsufficientBuffer);
  EXPECT_EQ(text, "untouched");
  EXPECT_TRUE(setupApi().SetupGetLineText(context, 7, &text, &required));
  EXPECT_EQ(text, "abc,de");

  // Field 1 "abc" needs 4 with its terminator, so a size of 3 fails and reports 4, while field 2
  // "de" fits in 3.
  EXPECT_FALSE(setupApi().SetupGetStringField(context, 1, 3, &text, &required));
  EXPECT_EQ(platform::GetLastError(), platform::kErrorInsufficientBuffer);
  EXPECT_EQ(required, 4u);
  EXPECT_TRUE(setupApi().SetupGetStringField(context, 2, 3, &text, &required));
  EXPECT_EQ(text, "de");
  // Field 3 lies past the line's two values, which is an invalid parameter rather than a short
  // buffer.
  EXPECT_FALSE(setupApi().SetupGetStringField(context, 3, 260, &text, &required));
  EXPECT_EQ(platform::GetLastError(), platform::kErrorInvalidParameter);

  InfContext next;
  // The key line is the section's last line.
  EXPECT_FALSE(setupApi().SetupFindNextLine(context, &next));
  EXPECT_EQ(platform::GetLastError(), platform::kErrorLineNotFound);
  setupApi().SetupCloseInfFile(inf);
  // After the file is closed, a context taken from it is refused with kErrorInvalidHandle.
  EXPECT_FALSE(setupApi().SetupGetLineText(context, 260, &text, &required));
  EXPECT_EQ(platform::GetLastError(), platform::kErrorInvalidHandle);
}

// A file that must fail to open, with its last error and the 1-based line reported through the
// error-line out-parameter; the signature faults report 0.
struct FaultCase {
  const char* name;
  std::string text;
  uint32_t error;
  uint32_t line;
};

TEST(InfOpen, FaultsGiveTheErrorAndTheLine) {
  const std::vector<FaultCase> cases = {
      {"a line before any section", "\r\n; fine\r\nkey=1\r\n[Version]\r\n",
       platform::kErrorExpectedSectionName, 3},
      {"a section header without its bracket", std::string(kVersionNt) + "[Good]\r\n[Broken\r\n",
       platform::kErrorBadSectionNameLine, 4},
      {"a section name too long", std::string(kVersionNt) + "[" + std::string(256, 'N') + "]\r\n",
       platform::kErrorSectionNameTooLong, 3},
      {"no signature", "[Version]\r\nClass=Printer\r\n", platform::kErrorWrongInfStyle, 0},
      {"another signature", "[Version]\r\nSignature=$Windows 3.1$\r\n",
       platform::kErrorWrongInfStyle, 0},
  };
  for (const FaultCase& test : cases) {
    SCOPED_TRACE(test.name);
    TempRoot root;
    // 77 is overwritten in each case, with 0 for the signature faults.
    uint32_t errorLine = 77;
    EXPECT_EQ(setupApi().SetupOpenInfFile(WriteInf("T.INF", test.text), kInfStyleWin4, &errorLine),
              kInvalidInfHandle);
    EXPECT_EQ(platform::GetLastError(), test.error);
    EXPECT_EQ(errorLine, test.line);
  }
}

TEST(InfOpen, SignaturesOfWindows4StyleInAnyCase) {
  // For the Windows 4 style, all four signatures open in any case and with or without quotes
  // around the value.
  for (const char* signature : {"$Windows NT$", "$CHICAGO$", "\"$chicago$\"", "$windows 95$"}) {
    SCOPED_TRACE(signature);
    TempRoot root;
    const std::string path =
        WriteInf("T.INF", std::string("[version]\r\nsignature=") + signature + "\r\n");
    const InfHandle inf = setupApi().SetupOpenInfFile(path, kInfStyleWin4, nullptr);
    EXPECT_NE(inf, kInvalidInfHandle);
    setupApi().SetupCloseInfFile(inf);
    // Only the Windows 4 style is read.
    EXPECT_EQ(setupApi().SetupOpenInfFile(path, platform::kInfStyleOldNt, nullptr),
              kInvalidInfHandle);
    EXPECT_EQ(platform::GetLastError(), platform::kErrorWrongInfStyle);
  }
}

TEST(InfOpen, MissingFileAndBareNames) {
  TempRoot root;
  uint32_t errorLine = 5;
  // A missing file sets the error line to 0, overwriting the 5.
  EXPECT_EQ(setupApi().SetupOpenInfFile("C:\\SRC\\NONE.INF", kInfStyleWin4, &errorLine),
            kInvalidInfHandle);
  EXPECT_EQ(platform::GetLastError(), platform::kErrorFileNotFound);
  EXPECT_EQ(errorLine, 0u);

  // A name without a folder is looked for in the INF folder, whatever its case.
  testsupport::WriteFile(root.File("WINDOWS/INF/PRINTER.INF"),
                         std::string(kVersionNt) + "[S]\r\nk=in inf folder\r\n");
  const InfHandle inf = OpenInf("printer.inf");
  EXPECT_EQ(SectionLines(inf, "S"), std::vector<std::string>{"k=in inf folder"});
  setupApi().SetupCloseInfFile(inf);
}

}  // namespace
