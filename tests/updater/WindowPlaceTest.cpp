#include "updater/core/WindowPlace.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

using namespace updater;

namespace {

constexpr int kMinimumWidth = 465;
constexpr int kMinimumHeight = 250;

std::string Text(const TBounds& b) {
  return std::to_string(b.Left) + "," + std::to_string(b.Top) + "," + std::to_string(b.Width) +
         "," + std::to_string(b.Height);
}

// The available areas of a 1920 x 1080 primary screen with a task bar and a 1280 x 1024 screen
// to its right.
const std::vector<TBounds> kTwoScreens = {{0, 0, 1920, 1040}, {1920, 0, 1280, 1024}};

TEST(WindowPlace, PlacesOnNoScreenAndSizesOutsideTheLimits) {
  struct Case {
    TBounds wanted;
    TBounds placed;
  };
  const Case cases[] = {
      // A place and size on a screen are kept, also partly off it and on the second screen.
      {{100, 50, 640, 480}, {100, 50, 640, 480}},
      {{1800, 1000, 640, 480}, {1800, 1000, 640, 480}},
      {{2000, 100, 800, 600}, {2000, 100, 800, 600}},
      // On no screen: onto the primary one, as near as fits.
      {{-5000, -5000, 640, 480}, {0, 0, 640, 480}},
      {{30000, 30000, 640, 480}, {1280, 560, 640, 480}},
      {{0, 5000, 640, 480}, {0, 560, 640, 480}},
      {{INT_MAX, INT_MAX, INT_MAX, INT_MAX}, {0, 0, 1920, 1040}},
      {{INT_MIN, INT_MIN, INT_MIN, INT_MIN}, {0, 0, kMinimumWidth, kMinimumHeight}},
      // Sizes: the minimum below, the available area of the screen the frame is on above.
      {{100, 100, 200, 100}, {100, 100, kMinimumWidth, kMinimumHeight}},
      {{100, 100, 0, -3}, {100, 100, kMinimumWidth, kMinimumHeight}},
      {{1920, 0, 5000, 5000}, {1920, 0, 1280, 1024}},
      // Only its oversized width reached the primary screen: shrunk, it lies on none.
      {{-5000, 100, 5100, 400}, {0, 100, 1920, 400}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Text(c.wanted));
    EXPECT_EQ(Text(BoundedWindowPlace(c.wanted, kTwoScreens, kMinimumWidth, kMinimumHeight)),
              Text(c.placed));
  }
}

TEST(WindowPlace, ScreenLeftOfThePrimaryAndScreensSmallerThanTheWindow) {
  const std::vector<TBounds> leftOfPrimary = {{0, 0, 1920, 1040}, {-1280, 0, 1280, 1024}};
  EXPECT_EQ(Text(BoundedWindowPlace({-1000, 100, 800, 600}, leftOfPrimary, kMinimumWidth,
                                    kMinimumHeight)),
            "-1000,100,800,600");
  // The designed minimum wins over a screen too small for it.
  const std::vector<TBounds> tiny = {{0, 0, 400, 200}};
  EXPECT_EQ(Text(BoundedWindowPlace({10, 10, 600, 400}, tiny, kMinimumWidth, kMinimumHeight)),
            "10,10,465,250");
  EXPECT_EQ(Text(BoundedWindowPlace({-900, 900, 600, 400}, tiny, kMinimumWidth, kMinimumHeight)),
            "0,0,465,250");
  // Without screens only the minimum holds.
  EXPECT_EQ(Text(BoundedWindowPlace({-5000, -5000, 100, 100}, {}, kMinimumWidth, kMinimumHeight)),
            "-5000,-5000,465,250");
}

}  // namespace
