// `spconfig DIR --set KEY=VALUE ...`: the dialog's controls set from words,
// with the values and enabling rules the dialog enforces.
#pragma once

#include <string>
#include <vector>

#include "support/project_settings.h"

namespace spanlight::config {

// Applies every assignment to `choices`. False with `error` naming the first
// word refused (unknown key, value the dialog cannot show, Generate HTML
// without Enable Static Metrics); `choices` is then unchanged.
bool apply_assignments(const std::vector<std::string>& assignments, ProjectChoices& choices, std::string& error);

}  // namespace spanlight::config
