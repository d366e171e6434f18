// UserName: the name of the user this program runs as.
#pragma once

#include <string>

namespace platform::os {

// The account's login name; $USER when the account database has none; "" when neither does.
std::string UserName();

}  // namespace platform::os
