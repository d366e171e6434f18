// Parsing and formatting of the registry root text format.
#include "platform/registry/RegistryFile.h"

#include <vector>

#include "platform/fs/Fs.h"

namespace platform::registry {

namespace {

constexpr std::string_view kHeader = "quarnel-registry 1";

bool NeedsEscape(unsigned char c) { return c <= 0x20 || c >= 0x7f || c == '%' || c == '\\'; }

void AppendEscaped(std::string_view text, std::string* out) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (NeedsEscape(byte)) {
      out->push_back('%');
      out->push_back(kHex[byte >> 4]);
      out->push_back(kHex[byte & 0xf]);
    } else {
      out->push_back(c);
    }
  }
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

bool Unescape(std::string_view field, std::string* out) {
  out->clear();
  out->reserve(field.size());
  for (size_t i = 0; i < field.size(); ++i) {
    const auto byte = static_cast<unsigned char>(field[i]);
    if (byte != '%') {
      if (NeedsEscape(byte)) return false;
      out->push_back(field[i]);
      continue;
    }
    if (i + 2 >= field.size()) return false;
    const int high = HexDigit(field[i + 1]);
    const int low = HexDigit(field[i + 2]);
    if (high < 0 || low < 0) return false;
    out->push_back(static_cast<char>(high * 16 + low));
    i += 2;
  }
  return true;
}

bool ParseDword(std::string_view field, uint32_t* number) {
  if (field.size() != 8) return false;
  *number = 0;
  for (const char c : field) {
    const int digit = HexDigit(c);
    if (digit < 0) return false;
    *number = (*number << 4) | static_cast<uint32_t>(digit);
  }
  return true;
}

std::vector<std::string_view> SplitFields(std::string_view line) {
  std::vector<std::string_view> fields;
  size_t start = 0;
  for (;;) {
    const size_t space = line.find(' ', start);
    if (space == std::string_view::npos) {
      fields.push_back(line.substr(start));
      return fields;
    }
    fields.push_back(line.substr(start, space - start));
    start = space + 1;
  }
}

// A key line's path: escaped names joined by '\'. A name may not hold '\' once unescaped.
bool ParseKeyPath(std::string_view field, std::string* path) {
  path->clear();
  std::string name;
  size_t start = 0;
  for (;;) {
    const size_t slash = field.find('\\', start);
    const std::string_view part = field.substr(start, slash == std::string_view::npos ? slash : slash - start);
    if (part.empty() || !Unescape(part, &name) || name.find('\\') != std::string::npos) return false;
    if (!path->empty()) path->push_back('\\');
    path->append(name);
    if (slash == std::string_view::npos) return true;
    start = slash + 1;
  }
}

bool ParseValue(std::string_view kind, std::string_view data, Value* value) {
  if (kind == "dword") {
    uint32_t number = 0;
    if (!ParseDword(data, &number)) return false;
    *value = Value::Dword(number);
    return true;
  }
  if (kind == "string")
    value->type = ValueType::String;
  else if (kind == "binary")
    value->type = ValueType::Binary;
  else
    return false;
  return Unescape(data, &value->bytes);
}

void AppendValue(const std::string& name, const Value& value, std::string* out) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  switch (value.type) {
    case ValueType::String: out->append("string "); break;
    case ValueType::Dword: out->append("dword "); break;
    case ValueType::Binary: out->append("binary "); break;
  }
  AppendEscaped(name, out);
  out->push_back(' ');
  if (value.type == ValueType::Dword) {
    const uint32_t number = value.AsDword();
    for (int shift = 28; shift >= 0; shift -= 4) out->push_back(kHex[(number >> shift) & 0xf]);
  } else {
    AppendEscaped(value.bytes, out);
  }
  out->push_back('\n');
}

void AppendValues(const RegistryTree::Key& key, std::string* out) {
  for (const auto& [name, value] : key.values) AppendValue(name, value, out);
}

// A key that holds no value but has subkeys gets no line: the reader makes it for the first of
// them, and every key line would otherwise repeat its whole path above it.
void AppendKeys(const RegistryTree::Key& key, std::string* escapedPath, std::string* out) {
  for (const auto& [name, subkey] : key.subkeys) {
    const size_t mark = escapedPath->size();
    if (!escapedPath->empty()) escapedPath->push_back('\\');
    AppendEscaped(name, escapedPath);
    if (!subkey->values.empty() || subkey->subkeys.empty()) {
      out->append("key ").append(*escapedPath).push_back('\n');
      AppendValues(*subkey, out);
    }
    AppendKeys(*subkey, escapedPath, out);
    escapedPath->resize(mark);
  }
}

bool Fail(ParseError* error, size_t line, std::string reason) {
  if (error) *error = ParseError{line, std::move(reason)};
  return false;
}

}  // namespace

bool ParseRegistryText(std::string_view text, RegistryTree* tree, ParseError* error, SkippedKeys* skipped) {
  const std::vector<std::string> lines = fs::SplitTextLines(text);
  if (lines.empty() || lines[0] != kHeader) return Fail(error, 1, "not a registry file of version 1");
  std::string keyPath;
  std::string name;
  bool skipping = false;
  for (size_t i = 1; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    const size_t lineNumber = i + 1;
    if (line.empty() || line[0] == '#') continue;
    const std::vector<std::string_view> fields = SplitFields(line);
    if (fields[0] == "key") {
      if (fields.size() != 2 || !ParseKeyPath(fields[1], &keyPath)) return Fail(error, lineNumber, "bad key line");
      // A well-formed path the tree refuses is too deep or has too long a name: that key and its
      // values are left out, the rest of the root is kept.
      skipping = tree->CreateKey(keyPath) != Status::Ok;
      if (skipping && skipped) {
        if (skipped->count == 0) skipped->firstLine = lineNumber;
        ++skipped->count;
      }
      continue;
    }
    Value value;
    if (fields.size() != 3 || !Unescape(fields[1], &name) || !ParseValue(fields[0], fields[2], &value))
      return Fail(error, lineNumber, "bad value line");
    if (!skipping) tree->SetValue(keyPath, name, std::move(value));
  }
  return true;
}

std::string FormatRegistryText(const RegistryTree& tree) {
  std::string out(kHeader);
  out.push_back('\n');
  AppendValues(tree.Root(), &out);
  std::string path;
  AppendKeys(tree.Root(), &path, &out);
  return out;
}

}  // namespace platform::registry
