// Fuzz target of the language file reader and the text lookup: the data is a language file; every
// key it defines is looked up with arguments and a variable.
#include <cstddef>
#include <cstdint>
#include <string>

#include "frontend/LanguageText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  frontend::TextTable table;
  frontend::LanguageFault fault;
  static_cast<void>(frontend::ReadLanguageText({reinterpret_cast<const char*>(data), size}, table, fault));
  frontend::TextVariables variables;
  variables["x"].Set1([](const MenuValue& value) {
    if (const auto* text = std::get_if<std::reference_wrapper<std::string>>(&value)) text->get() = "#{x}";
  });
  for (const auto& entry : table) {
    static_cast<void>(frontend::ResolveText(table, variables, entry.first + "|1| two |{x}"));
  }
  return 0;
}
