#include "classlib/MessageBox.h"

#include <gtest/gtest.h>

namespace {

// A box nobody sees is answered with its default button.
TEST(MessageBox, UnattendedAnswerIsTheDefaultButton) {
  const struct {
    uint32_t style;
    int answer;
  } cases[] = {
      {MB_OK, IDOK},       {MB_OK | MB_ICONERROR | MB_HELP, IDOK},
      {MB_OKCANCEL, IDOK}, {MB_OKCANCEL | MB_DEFBUTTON2 | MB_ICONQUESTION | MB_HELP, IDCANCEL},
      {MB_YESNO, IDYES},   {MB_YESNO | MB_DEFBUTTON2, IDNO},
  };
  for (const auto& c : cases) EXPECT_EQ(UnattendedAnswer(c.style), c.answer) << c.style;
}

}  // namespace
