// The CIF syntax of a line range, shared by the CIF readers: data names,
// "loop_" and "data_" in any case; quoted values ('...' or "...", closed by
// the quote followed by a blank), unquoted values, text fields between lines
// beginning with ";", and loops whose rows run over lines and end at the
// next data name, "loop_" or "data_".  "#" outside a value starts a comment.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <deque>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "brtl_cif_names.h"
#include "brtl_system.h"
#include "brtl_text.h"

namespace BRTL_IO_Formats::detail::cif_syntax {

inline bool blank(char c) { return c == ' ' || c == '\t'; }

// The line without its trailing blanks; the long blank tails of lines held
// at a fixed length are passed over eight characters at a time.
inline std::string_view trimmed(std::string_view l) {
  std::size_t n = l.size();
  constexpr std::uint64_t blanks = 0x2020202020202020ull;
  while (n >= 8) {
    std::uint64_t w;
    std::memcpy(&w, l.data() + n - 8, 8);
    if (w != blanks) break;
    n -= 8;
  }
  while (n > 0 && l[n - 1] == ' ') --n;
  return l.substr(0, n);
}

// The first non-blank character's position (npos for a blank line).
inline std::size_t lead(std::string_view l) { return l.find_first_not_of(' '); }

// The text without the blank space (blanks and tabs) at either end.
inline std::string_view strip(std::string_view l) {
  const std::size_t b = l.find_first_not_of(" \t");
  if (b == std::string_view::npos) return {};
  return l.substr(b, l.find_last_not_of(" \t") - b + 1);
}

// ---------------------------------------------------------------------------
// The CIF syntax of a line range: items, loops and their values.

// Sixteen bytes: a large atom loop holds millions of them.
struct Value {
  const char* data = nullptr;
  std::uint32_t size : 31 = 0;
  std::uint32_t quoted : 1 = 0;  // quoted or text field: never a data name or a mark
  int line = 0;
  Value() = default;
  Value(std::string_view t, int l, bool q = false)
      : data(t.data()), size(static_cast<std::uint32_t>(t.size())), quoted(q), line(l) {}
  std::string_view text() const { return {data, size}; }
};
static_assert(sizeof(Value) == 16);

inline bool is_mark(const Value& v) { return !v.quoted && (v.text() == "?" || v.text() == "."); }

struct Loop {
  std::vector<std::string> tags;  // lower case
  std::vector<Value> values;      // row by row
  // The line of "loop_", the line the loop ends on (that of the next data
  // name or keyword when one ends it) and the line of its last value.
  int first_line = 0, last_line = 0, last_value_line = 0;
  int column(std::string_view tag) const {
    for (std::size_t i = 0; i < tags.size(); ++i)
      if (tags[i] == tag) return static_cast<int>(i);
    return -1;
  }
  std::size_t rows() const { return tags.empty() ? 0 : values.size() / tags.size(); }
};

struct Block {
  std::vector<std::pair<std::string, Value>> items;  // lower-case names, first one wins
  std::vector<Loop> loops;
  std::deque<std::string> store;  // text fields
  const Value* item(std::string_view name) const {
    for (const auto& [n, v] : items)
      if (n == name) return &v;
    return nullptr;
  }
  const Loop* loop_with(std::string_view tag) const {
    for (const auto& l : loops)
      if (l.column(tag) >= 0) return &l;
    return nullptr;
  }
};

inline bool starts_ci(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (brtl::lower_ascii(s[i]) != prefix[i]) return false;
  return true;
}

// Splits lines first..last (1-based, clipped) into CIF values, in one pass
// over their characters; the values are views of the lines (text fields,
// which join lines, are kept in the block's store).  `keep` tells, from a
// loop's first tag, whether its values are kept.  Parsing stops at a second
// "data_" (the next block).  Line: std::string or std::string_view.
template <class Line, class Keep>
Block parse_block_of(std::span<const Line> lines, int first, int last, Keep keep) {
  Block b;
  first = std::max(first, 1);
  last = std::min<int>(last, static_cast<int>(lines.size()));
  enum class St { Free, ItemValue, LoopTags, LoopValues } st = St::Free;
  std::string item_name;
  Loop cur;
  bool keep_cur = false;
  bool seen_data = false;
  auto end_loop = [&](int line) {
    if (st == St::LoopTags || st == St::LoopValues) {
      cur.last_line = line;
      if (keep_cur) b.loops.push_back(std::move(cur));
      cur = Loop{};
    }
    st = St::Free;
  };
  auto take = [&](const Value& v) {
    if (st == St::ItemValue) {
      if (!b.item(item_name)) b.items.emplace_back(item_name, v);
      st = St::Free;
    } else if (st == St::LoopTags || st == St::LoopValues) {
      if (st == St::LoopTags) keep_cur = !cur.tags.empty() && keep(cur.tags.front());
      if (st == St::LoopTags && keep_cur) {  // room for a loop that runs to the end of the range
        cur.values.reserve(std::min<std::size_t>(static_cast<std::size_t>(last - v.line + 1) * cur.tags.size(), 1u << 22));
        brtl::sys::advise_large_pages(cur.values.data(), cur.values.capacity() * sizeof(Value));
      }
      st = St::LoopValues;
      cur.last_line = v.line;
      cur.last_value_line = v.line;
      if (keep_cur) cur.values.push_back(v);
    }
  };
  for (int i = first; i <= last; ++i) {
    const std::string_view l = trimmed(std::string_view(lines[static_cast<std::size_t>(i - 1)]));
    if (!l.empty() && l[0] == ';') {  // text field
      std::string text(l.substr(1));
      int j = i + 1;
      for (; j <= last; ++j) {
        std::string_view m = trimmed(std::string_view(lines[static_cast<std::size_t>(j - 1)]));
        if (!m.empty() && m[0] == ';') break;
        text += '\n';
        text += m;
      }
      b.store.push_back(std::move(text));
      take(Value(b.store.back(), i, true));
      i = j;  // the closing line (or past the range)
      continue;
    }
    std::size_t p = 0;
    while (p < l.size()) {
      while (p < l.size() && blank(l[p])) ++p;
      if (p >= l.size() || l[p] == '#') break;
      if (l[p] == '\'' || l[p] == '"') {
        const char q = l[p];
        std::size_t e = p + 1;
        while (e < l.size() && !(l[e] == q && (e + 1 == l.size() || blank(l[e + 1])))) ++e;
        if (e >= l.size()) {  // unclosed: the rest of the line
          take(Value(l.substr(p + 1), i, true));
          p = l.size();
        } else {
          take(Value(l.substr(p + 1, e - p - 1), i, true));
          p = e + 1;
        }
        continue;
      }
      std::size_t e = p;
      while (e < l.size() && !blank(l[e])) ++e;
      const Value v(l.substr(p, e - p), i);
      p = e;
      // A value that cannot be a keyword or a data name by its first
      // character (the numbers and labels of a loop) goes straight in.
      switch (v.data[0]) {
        case '_': case 'd': case 'D': case 'l': case 'L': case 's': case 'S': case 'g': case 'G':
          break;
        default:
          if (st == St::LoopValues) {  // the rows of a loop under way
            cur.last_line = i;
            cur.last_value_line = i;
            if (keep_cur) cur.values.push_back(v);
          } else {
            take(v);
          }
          continue;
      }
      if (starts_ci(v.text(), "data_")) {
        if (seen_data) {
          end_loop(i);
          return b;
        }
        seen_data = true;
        end_loop(i);
        continue;
      }
      if (starts_ci(v.text(), "loop_") && v.size == 5) {
        end_loop(i);
        st = St::LoopTags;
        cur.first_line = i;
        continue;
      }
      if (v.data[0] == '_') {
        if (st == St::LoopTags) {
          cur.tags.push_back(brtl::lower(v.text()));
          continue;
        }
        end_loop(i);
        item_name = brtl::lower(v.text());
        st = St::ItemValue;
        continue;
      }
      if (starts_ci(v.text(), "save_") || starts_ci(v.text(), "global_")) {
        end_loop(i);
        continue;
      }
      take(v);
    }
  }
  end_loop(last);
  return b;
}

// A data name of the DDLm form is looked up as the older dictionaries'
// name (brtl_cif_names.h), as every CIF reader of the suite does.
using brtl::ddl1_name;

// The block with every item and loop tag in that form.
inline void fold_ddlm_names(Block& b) {
  for (auto& item : b.items)
    if (item.first.find('.') != std::string::npos) item.first = ddl1_name(item.first);
  for (Loop& l : b.loops)
    for (std::string& t : l.tags)
      if (t.find('.') != std::string::npos) t = ddl1_name(t);
}

template <class Keep>
Block parse_block(std::span<const std::string> lines, int first, int last, Keep keep) {
  return parse_block_of(lines, first, last, keep);
}
template <class Keep>
Block parse_block(std::span<const std::string_view> lines, int first, int last, Keep keep) {
  return parse_block_of(lines, first, last, keep);
}

}  // namespace BRTL_IO_Formats::detail::cif_syntax
