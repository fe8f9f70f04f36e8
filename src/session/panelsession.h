#pragma once
// The command-line tool's conversation with a panel: it finds the panel's variant,
// synchronises, presents a key and runs a transfer, giving the panel object its
// turns every 10 ms as the program's main window does. A failure leaves the panel's
// own message in Error(). Each step is refused, with the panel object's busy message,
// while another exchange with the panel runs (TTarvik::DeviceBusy).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "session/panellink.h"
#include "model/tarvik.h"

class TPanelSession {
public:
  explicit TPanelSession(TPanelLink& link);

  // Waits for the panel's status message and makes a panel object of its variant;
  // fails, naming both, when the panel is not of expectedVariant (None takes either).
  bool Connect(TPanelVariant expectedVariant = TPanelVariant::None);
  // Uses a panel object made by the caller (holding a configuration to write);
  // fails when the panel on the link is of the other variant.
  bool Connect(std::unique_ptr<TTarvik> panel);
  bool Synchronise();
  // Presents the key (programming mode) unless the panel is in it already.
  bool Authorise(const std::string& key);
  bool ReadConfiguration();
  bool WriteConfiguration();
  bool ReadEvents();

  // Turns until done() holds; false with the exchange error when the panel object's
  // deadline passes, or with the given message after limitMs.
  bool RunUntil(const std::function<bool()>& done, unsigned limitMs, const std::string& timeoutMessage);

  TTarvik& Panel() { return *PanelObject; }
  const std::string& Error() const { return Failure; }

private:
  // One 10 ms turn: received frames to the panel object, then its requests.
  void Turn();
  void SettleSessionEnd();
  bool Fail(const std::string& message);
  // True (and the busy message as the error) while the panel object is busy.
  bool RefuseWhileBusy();
  // The panel object's one-shot result: true for a notice, false (and the error) for "!".
  bool TakeResult();
  bool WaitForVariant(TPanelVariant& variant);
  void AttachPanel(std::unique_ptr<TTarvik> panel);

  TPanelLink& Link;
  std::unique_ptr<TTarvik> PanelObject;
  // The session's listeners on the panel object; replaced with it.
  std::vector<TSubscription> PanelListeners;
  std::string Failure;
  bool KeyReported = false;
  bool EventsRead = false;
  bool ConfigRead = false;
};

// Texts the panel object and the tool report, with line breaks for a terminal and
// every other control character escaped (EscapeControls).
std::string TerminalText(const std::string& text);
