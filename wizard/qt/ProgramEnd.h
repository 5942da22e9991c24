// The program asked to end from inside the wizard, as the printer page asks when the system has
// no printer at all: the page showing now, or the next page to be shown, shows the notice that
// came with the request over itself and then closes as if Exit had been pressed; the wizard ends
// from there as it does after Exit. The request stays until the program ends.
//
// Chosen here: the notice waits for a page to show. The printer page makes its request while the
// program makes its forms; a message box shown then would run its own event loop, in which the
// wizard would start before the remaining pages existed.
#pragma once

#include <cstdint>
#include <functional>

namespace wizard {

// `notice` is called once, with the window id of the page it appears over.
void RequestProgramEnd(std::function<void(uintptr_t owner)> notice);
bool ProgramEndRequested();
// Withdraws the request, for a test that runs several wizards in one process.
void WithdrawProgramEndRequest();

}  // namespace wizard
