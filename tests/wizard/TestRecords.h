// The driver's records as a page test sets them: the model selector and the values of X and Y.
#pragma once

#include "wizard/core/WizardPages.h"

namespace testsupport {

class TestRecords : public wizard::WizardRecords {
 public:
  int8_t CurrentModelIndex() const override { return model; }
  const wizard::AxisValues& RecordX() const override { return x; }
  const wizard::AxisValues& RecordY() const override { return y; }

  int8_t model = 0;
  wizard::AxisValues x;
  wizard::AxisValues y;
};

}  // namespace testsupport
