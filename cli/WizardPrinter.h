// The printer of TALVREG's two jobs on the command line, chosen as the wizard's printer page
// chooses it: the page offers the queues whose driver is this printer's; another queue only
// once every printer is shown (--force here). Picking the queue's entry makes it the current
// printer and reads the model selector from its driver (1: the relative command variant).
//
// The queue is named as the other subcommands name it: the name as given, else the one name that
// matches it without regard to case. A queue that the page cannot offer at all (its name holds
// "." or its facts cannot be read) is refused, with --force as well.
//
// Chosen here: a queue whose offered entry would make another printer the current one (two names
// that the page cuts to the same text) is refused; the job would go elsewhere.
#pragma once

#include <string>
#include <vector>

#include "classlib/MessageBox.h"
#include "cli/Output.h"
#include "platform/ServiceSlot.h"

namespace cli {

// The wizard's message boxes while a subcommand runs: each text is kept (code page 932) and
// answered with its default button, for the subcommand to print as errors.
class WizardMessages : public TMessageBoxHost {
 public:
  WizardMessages();
  WizardMessages(const WizardMessages&) = delete;
  WizardMessages& operator=(const WizardMessages&) = delete;

  int Show(const MessageBoxRequest& request) override;
  // Prints the texts kept so far as errors and forgets them.
  void PrintAsErrors(const Output& out);

  std::vector<std::string> texts;

 private:
  const platform::ScopedServiceReplacement<TMessageBoxHost> installed_;
};

struct WizardPrinter {
  std::string queue;   // code page 932, as the spooler names it
  std::string driver;  // code page 932
  std::string port;
  int modelSelector = 0;
  bool offeredOnlyWithForce = false;
};

// Gives the wizard its application title (the document names fall back to it).
void UseWizardTitle();

// Chooses `queue` (as typed, in the locale's encoding) as the wizard's current printer. Returns
// the exit status: success with `printer` filled, or the failure printed on standard error.
int ChooseWizardPrinter(const std::string& queue, bool force, const Output& out,
                        WizardPrinter* printer);

// "relative" for model selector 1, "absolute" for any other.
const char* VariantName(int modelSelector);

}  // namespace cli
