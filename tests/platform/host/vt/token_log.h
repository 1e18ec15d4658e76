// Tokens written down for comparison, as kind"bytes": a text, u UTF-8
// text, c control, esc, csi[leader|params|intermediates|final], str and
// the introducer, data, end, drop (abandoned); bytes in C escapes. Pieces
// of a run of one kind (text, string data, abandoned bytes) are joined, as
// a cut may split them anywhere.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host/vt/vt_tokenizer.h"

namespace dialmap::testing {

inline std::string Escaped(std::string_view bytes) {
  std::string out;
  for (char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\r' || c == '\n') {
      out += c == '\r' ? "\\r" : "\\n";
    } else if (c == '\\' || c == '"') {
      out += std::string("\\") + c;
    } else if (byte < 0x20 || byte >= 0x7f) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", byte);
      out += hex;
    } else {
      out += c;
    }
  }
  return out;
}

class TokenLog {
 public:
  void Add(const VtToken& token) {
    using Kind = VtToken::Kind;
    const bool joins = token.kind == Kind::kAscii || token.kind == Kind::kUtf8 ||
                       token.kind == Kind::kStringData || token.kind == Kind::kAbandoned;
    if (!entries_.empty() && entries_.back().kind == token.kind && joins) {
      entries_.back().bytes.append(token.bytes);
      return;
    }
    Entry entry{token.kind, std::string(token.bytes), {}};
    if (token.kind == Kind::kCsi) {
      entry.fields = "[" + (token.leader ? std::string(1, token.leader) : "") + "|" +
                     std::string(token.params) + "|" + std::string(token.intermediates) + "|" +
                     std::string(1, token.final_byte) + "]";
    } else if (token.kind == Kind::kStringStart) {
      entry.fields = std::string(1, token.final_byte);
    } else {
      entry.fields = "\"";
    }
    entries_.push_back(entry);
  }

  std::string Describe() const {
    static const char* const kNames[] = {"a", "u", "c", "esc", "csi", "str", "data", "end", "drop"};
    std::string out;
    for (const Entry& entry : entries_) {
      if (!out.empty()) out += ' ';
      out += kNames[static_cast<int>(entry.kind)];
      out += entry.fields == "\"" ? "\"" + Escaped(entry.bytes) + "\"" : entry.fields;
    }
    return out;
  }

  // Every token's bytes, in order.
  std::string Joined() const {
    std::string joined;
    for (const Entry& entry : entries_) joined += entry.bytes;
    return joined;
  }

 private:
  struct Entry {
    VtToken::Kind kind;
    std::string bytes;
    std::string fields;  // kCsi, kStringStart: the parts; else a quote
  };
  std::vector<Entry> entries_;
};

}  // namespace dialmap::testing
