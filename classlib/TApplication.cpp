#include "classlib/TApplication.h"

TApplication& Application() {
  static TApplication application;
  return application;
}
