// DialogResult: how a modal dialog or property sheet ended.
#pragma once

namespace platform::ui {

// The values are those a modal dialog run returns.
enum class DialogResult { Ok = 1, Cancel = 2 };

}  // namespace platform::ui
