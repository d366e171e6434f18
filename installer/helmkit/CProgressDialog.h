// CProgressDialog: Helmkit's progress dialog: it registers the plug-in, starts the worker and
// waits for its report, or for Cancel, then stops it and cleans up as the outcome asks.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>

#include "installer/helmkit/BrowserScan.h"
#include "platform/ui/DialogPage.h"

namespace installer::helmkit {

class Helmkit;

// Control ids of dialog 101.
inline constexpr int kIdProgressCancel = 2;
inline constexpr int kIdProgressLabel = 1005;

// Dialog 101. The worker's reports arrive through Post (any thread) and are handled on the dialog's
// thread at its next tick, or when a test drives HandlePosts.
class CProgressDialog final : public platform::ui::DialogPage {
 public:
  CProgressDialog(Helmkit& helmkit, ScanMode mode);

  void OnInitDialog() override;
  std::string Caption() const override;
  int TickPeriodMs() const override { return kPollPeriodMs; }
  void OnTick() override { HandlePosts(); }
  void OnClose() override { Cancel(); }

  // The worker's report (kMessageBrowserFound or kMessageNoBrowser); thread-safe.
  void Post(int message);
  // Waits until a report is waiting or `timeout` has passed; true when one is.
  bool WaitForPost(std::chrono::milliseconds timeout);
  // Handles the waiting reports.
  void HandlePosts();
  // The result code once ended (kResultCancelled while open).
  int ResultCode() const { return Result().value_or(2); }

 protected:
  void OnClicked(int id) override;

 private:
  static constexpr int kPollPeriodMs = 50;

  void Cancel();
  void Handle(int message);

  Helmkit& m_helmkit;
  ScanMode m_mode;
  std::mutex m_mutex;
  std::condition_variable m_posted;
  std::deque<int> m_posts;
};

}  // namespace installer::helmkit
