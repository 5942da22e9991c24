// The look the programs keep over whatever Qt style draws them:
// - buttons carry their text only, never the style's icons (a tick on OK, a cross on Cancel);
// - a group box draws its frame from the middle of its caption's line down, and its caption on
//   the frame's top line, so caption and frame stay within the box's designed rectangle.
// Checkable group boxes are left to the style.
#pragma once

// Puts the programs' style over the application's present style. Needs a QApplication.
void InstallProgramStyle();
