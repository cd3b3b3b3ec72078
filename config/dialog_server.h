// The dialog "Spanlight Configuration" as a local web application: served on
// the loopback address to the desktop's browser, answering only requests that
// carry the token printed in its address.
#pragma once

#include <functional>
#include <string>

#include "config/spconfig_run.h"
#include "support/project_settings.h"

namespace spanlight::config {

// The dialog's logic without the network: what the page's requests do.
class DialogSession {
 public:
  static constexpr int kMaxRetries = 1001;

  DialogSession(const std::string& project_dir, const std::string& driver_path);

  // The dialog's state as the page shows it (JSON text).
  std::string state_json() const;
  // The page changed a control: `choices_json` holds every control's value.
  // Returns the state after the enabling rules.
  std::string change(const std::string& choices_json);
  // OK: takes the values and writes the file. The reply says whether the
  // dialog closed or the Retry/Cancel box is to be shown.
  std::string ok(const std::string& choices_json);
  // Retry in the box: writes again; after the last allowed retry the dialog
  // closes even when the write still fails.
  std::string retry();
  // Cancel (of the dialog or of the box): closes without writing.
  std::string cancel();

  bool closed() const { return closed_; }

 private:
  std::string write_reply();

  std::string project_dir_;
  ProjectSettings settings_;
  ProjectChoices choices_;
  int retries_ = 0;
  bool closed_ = false;
};

// Serves the dialog until it closes; returns the exit code.
int run_dialog_server(const ConfigRequest& request, const std::string& driver_path);

}  // namespace spanlight::config
