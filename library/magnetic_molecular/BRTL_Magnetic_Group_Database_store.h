// Compact storage behind the data base tables (internal to the module).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "BRTL_Magnetic_Group_Database.h"

namespace BRTL_Magnetic_Group_Database::detail {

struct PointOp {
  brtl::FString<8> name;
  brtl::FString<10> xyz;
  std::array<int, 9> m{};  // by columns
};

struct Op {
  int point = 0;
  std::array<int, 3> t{};
  int den = 0;
  int tinv = 0;
};

struct Lat {
  std::array<int, 3> v{};
  int den = 0;
};

struct Pos {
  std::array<int, 3> off{};
  int den = 0;
  std::array<int, 9> coord{};   // by columns
  std::array<int, 9> moment{};  // by columns
};

struct Site {
  int pos_count = 0;
  int mult = 0;
  char letter = ' ';
  std::uint32_t pos_first = 0;
};

struct Desc {
  std::uint32_t op_first = 0;
  int op_count = 0;
  std::uint32_t lat_first = 0;
  int lat_count = 0;
  std::uint32_t site_first = 0;
  int site_count = 0;
};

struct Group {
  std::array<int, 2> bns_parts{};
  brtl::FString<12> bns_number;
  brtl::FString<14> bns_symbol;
  std::array<int, 3> og_parts{};
  brtl::FString<12> og_number;
  brtl::FString<14> og_symbol;
  int type = 0;
  std::array<int, 9> trf{};  // by columns
  std::array<int, 3> trf_origin{};
  int trf_den = 0;
  Desc bns, og;
};

struct Store {
  std::array<PointOp, 48> nonhex;
  std::array<PointOp, 24> hex;
  std::vector<Group> groups = std::vector<Group>(MAG_GROUP_COUNT);
  std::vector<Op> ops;
  std::vector<Lat> lats;
  std::vector<Site> sites;
  std::vector<Pos> pos;
  std::size_t bytes() const {
    return sizeof(Store) + groups.capacity() * sizeof(Group) + ops.capacity() * sizeof(Op) +
           lats.capacity() * sizeof(Lat) + sites.capacity() * sizeof(Site) + pos.capacity() * sizeof(Pos);
  }
};

// The tables the accessors read (null: none allocated).
extern std::shared_ptr<const Store> g_tables;
// An empty store: allocated tables that hold nothing read.
std::shared_ptr<const Store> empty_store();

// Number of times the text data base was parsed in this process.
inline int text_parse_count = 0;

// Parses the text data base held in `text`; on failure returns null and sets
// `message` (with the line number).
std::shared_ptr<Store> parse_text(const std::string& text, std::string& message);

}  // namespace BRTL_Magnetic_Group_Database::detail
