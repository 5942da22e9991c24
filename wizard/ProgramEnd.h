// The program asked to end from inside the wizard, as the printer page asks when the system has
// no printer at all: the page showing now, or the next page to be shown, closes as if Exit had
// been pressed, and the wizard ends from there as it does after Exit. The request may come before
// the event loop runs (the pages are made before it starts); it stays until the program ends.
#pragma once

void RequestProgramEnd();
bool ProgramEndRequested();
// Withdraws the request, for a test that runs several wizards in one process.
void WithdrawProgramEndRequest();
