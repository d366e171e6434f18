// Parsing and formatting of the registry root text format.
#include "platform/registry/RegistryFile.h"

#include <utility>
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

// A kept line as it was read: one that ends in a carriage return gets CRLF, whose CR a reader drops.
void AppendKeptLine(const std::string& line, std::string* out) {
  out->append(line);
  if (!line.empty() && line.back() == '\r') out->push_back('\r');
  out->push_back('\n');
}

void AppendValues(const RegistryTree::Key& key, std::string* out) {
  for (const auto& [name, value] : key.values) AppendValue(name, value, out);
  for (const std::string& line : key.unreadLines) AppendKeptLine(line, out);
}

// A key that holds no value but has subkeys gets no line: the reader makes it for the first of
// them, and every key line would otherwise repeat its whole path above it.
void AppendKeys(const RegistryTree::Key& key, std::string* escapedPath, std::string* out) {
  for (const auto& [name, subkey] : key.subkeys) {
    const size_t mark = escapedPath->size();
    if (!escapedPath->empty()) escapedPath->push_back('\\');
    AppendEscaped(name, escapedPath);
    if (!subkey->values.empty() || !subkey->unreadLines.empty() || subkey->subkeys.empty()) {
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

void Count(size_t lineNumber, size_t* count, size_t* first) {
  if (*count == 0) *first = lineNumber;
  ++*count;
}

// Reads the lines after the version line. A key line that cannot be read leaves the tree's keys
// until the next key line: the lines under it go with it.
class RootReader {
 public:
  RootReader(RegistryTree* tree, SkippedLines* skipped) : m_tree(tree), m_skipped(skipped) {}

  void Read(std::string line, size_t lineNumber) {
    if (line.empty() || line[0] == '#') return;
    const std::vector<std::string_view> fields = SplitFields(line);
    if (fields[0] == "key") {
      KeyLine(fields, std::move(line), lineNumber);
    } else if (!m_unreadKey.empty()) {
      m_unreadKey.push_back(std::move(line));
    } else if (!ValueLine(fields)) {
      Count(lineNumber, &m_skipped->malformed, &m_skipped->firstMalformed);
      m_tree->KeepUnreadLine(m_keyPath, std::move(line));
    }
  }
  // After the last line.
  void Finish() { KeepUnreadKey(); }

 private:
  void KeyLine(const std::vector<std::string_view>& fields, std::string line, size_t lineNumber) {
    KeepUnreadKey();
    if (fields.size() != 2 || !ParseKeyPath(fields[1], &m_keyPath)) {
      Count(lineNumber, &m_skipped->malformed, &m_skipped->firstMalformed);
      m_unreadKey.push_back(std::move(line));
    } else if (m_tree->CreateKey(m_keyPath) != Status::Ok) {
      // A well-formed path the tree refuses is too deep or has too long a name.
      Count(lineNumber, &m_skipped->keys, &m_skipped->firstKey);
      m_unreadKey.push_back(std::move(line));
    }
  }
  bool ValueLine(const std::vector<std::string_view>& fields) {
    Value value;
    if (fields.size() != 3 || !Unescape(fields[1], &m_name) || !ParseValue(fields[0], fields[2], &value)) return false;
    m_tree->SetValue(m_keyPath, m_name, std::move(value));
    return true;
  }
  void KeepUnreadKey() {
    if (!m_unreadKey.empty()) m_tree->KeepUnreadKey(std::exchange(m_unreadKey, {}));
  }

  RegistryTree* m_tree;
  SkippedLines* m_skipped;
  std::string m_keyPath;
  std::string m_name;
  // The key line that could not be read and the lines under it so far; empty under a read key.
  std::vector<std::string> m_unreadKey;
};

}  // namespace

bool ParseRegistryText(std::string_view text, RegistryTree* tree, ParseError* error, SkippedLines* skipped) {
  std::vector<std::string> lines = fs::SplitTextLines(text);
  if (lines.empty() || lines[0] != kHeader) return Fail(error, 1, "not a registry file of version 1");
  SkippedLines counted;
  RootReader reader(tree, &counted);
  for (size_t i = 1; i < lines.size(); ++i) reader.Read(std::move(lines[i]), i + 1);
  reader.Finish();
  if (skipped) *skipped = counted;
  return true;
}

std::string FormatRegistryText(const RegistryTree& tree) {
  std::string out(kHeader);
  out.push_back('\n');
  AppendValues(tree.Root(), &out);
  std::string path;
  AppendKeys(tree.Root(), &path, &out);
  for (const std::vector<std::string>& key : tree.UnreadKeys()) {
    for (const std::string& line : key) AppendKeptLine(line, &out);
  }
  return out;
}

}  // namespace platform::registry
