// CProgressDialog: the opening's steps, the reports and Cancel.
#include "installer/helmkit/CProgressDialog.h"

#include "installer/helmkit/Helmkit.h"
#include "installer/helmkit/HelmkitTexts.h"

namespace installer::helmkit {

namespace {

using platform::ui::ControlKind;

const platform::ui::PageTemplate kProgressTemplate{"",
                                                   197,
                                                   50,
                                                   {{kIdProgressCancel, ControlKind::kPushButton, "", {74, 30, 50, 14}},
                                                    {kIdProgressLabel, ControlKind::kStaticText, "", {5, 10, 187, 8}}}};

}  // namespace

CProgressDialog::CProgressDialog(Helmkit& helmkit, ScanMode mode)
    : DialogPage(kProgressTemplate), m_helmkit(helmkit), m_mode(mode) {}

std::string CProgressDialog::Caption() const {
  return Text(m_mode == ScanMode::kUninstall ? kTextUninstallCaption : kTextInstallCaption);
}

// In an installation RegisterPlugin must come before StartInstall: it sets the installation folder
// and copy path that StartInstall uses, and creates the folder the files go into.
void CProgressDialog::OnInitDialog() {
  Controls()[kIdProgressCancel].text = Text(kTextCancel);
  // The worker keeps this pointer to the dialog, so the dialog must outlive it; the paths that end
  // the dialog join the worker first.
  const auto post = [this](int message) { Post(message); };
  bool started = false;
  if (m_mode == ScanMode::kUninstall) {
    Controls()[kIdProgressLabel].text = Text(kTextUninstallWait);
    started = m_helmkit.StartUninstall(post);
  } else {
    Controls()[kIdProgressLabel].text = Text(kTextInstallWait);
    if (!m_helmkit.RegisterPlugin(m_helmkit.Options().installationFolder)) {
      // No worker runs yet, so this call amounts to the clean-up alone.
      m_helmkit.StopWorker(true);
      EndDialog(kResultRegistryFailure);
      return;
    }
    started = m_helmkit.StartInstall(post);
  }
  if (!started) {
    // StartInstall may have failed after extracting one or both files, hence the clean-up here
    // too.
    m_helmkit.StopWorker(true);
    EndDialog(kResultResourceFailure);
  }
}

void CProgressDialog::Post(int message) {
  {
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_posts.push_back(message);
  }
  m_posted.notify_all();
}

bool CProgressDialog::WaitForPost(std::chrono::milliseconds timeout) {
  std::unique_lock<std::mutex> lock(m_mutex);
  // The predicate covers spurious wake-ups and a report posted before the wait began. The report
  // stays queued for HandlePosts.
  return m_posted.wait_for(lock, timeout, [this] { return !m_posts.empty(); });
}

void CProgressDialog::HandlePosts() {
  for (;;) {
    int message = 0;
    {
      // The lock is released before Handle runs, because Handle joins the worker and a worker
      // blocked in Post on this mutex would never finish.
      const std::lock_guard<std::mutex> lock(m_mutex);
      if (m_posts.empty()) return;
      message = m_posts.front();
      m_posts.pop_front();
    }
    Handle(message);
  }
}

void CProgressDialog::Handle(int message) {
  // A report queued just before Cancel may be handled after it; the first result stands.
  if (Result()) return;
  if (message == kMessageBrowserFound) {
    // A successful installation keeps its files, while an uninstallation runs the clean-up
    // precisely on success.
    m_helmkit.StopWorker(m_mode == ScanMode::kUninstall);
    EndDialog(kResultSuccess);
  } else if (message == kMessageNoBrowser) {
    m_helmkit.StopWorker(true);
    EndDialog(kResultNoBrowser);
  }
}

void CProgressDialog::OnClicked(int id) {
  if (id == kIdProgressCancel) Cancel();
}

void CProgressDialog::Cancel() {
  if (Result()) return;
  // The worker is joined here, so the dialog's thread waits until the file being served is done.
  m_helmkit.StopWorker(true);
  EndDialog(kResultCancelled);
}

}  // namespace installer::helmkit
