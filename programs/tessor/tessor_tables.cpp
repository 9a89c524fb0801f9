/*
 * Fills three fixed vocabularies held in shared arrays and builds the framed comment lines that go
 * to the CIF output. Each DEF_ function copies a local constant list into its global array one
 * place up, so index 1 is the first entry and slot 0 is left untouched. A table must be filled
 * before it is read; filling it again just writes the same values. The line builders touch no
 * shared state, and two thin wrappers pass their result to CIF_OUT.
 */
#include "tessor_tables.h"

#include "tessor_cif_write.h"

#include "brtl_units.h"

namespace tessor {

// The row order is the class number, so a row moved or inserted here renumbers the classes after
// it: t[0], triclinic, becomes class 1 and t[13] class 14.
void DEF_LAUE_CLASS() {
  static const char* const t[14] = {"triclinic                -1",
                                    "monoclinic                2/m",
                                    "orthorhombic              mmm",
                                    "tetragonal                4/m",
                                    "tetragonal                4/mmm",
                                    "trigonal                  -3 (rhomb. axes)",
                                    "trigonal                  -3 (hex. axes)",
                                    "trigonal                  -3m (rhomb. axes)",
                                    "trigonal                  -31m (hex. axes)",
                                    "trigonal                  -3m1 (hex. axes)",
                                    "hexagonal                 6/m (hex. axes)",
                                    "hexagonal                 6/mmm (hex. axes)",
                                    "cubic                     m-3",
                                    "cubic                     m-3m"};
  for (std::size_t i = 0; i < 14; ++i) LAUE_CLASS_text[i + 1] = t[i];
}

// Each pair keeps a rule beside its complement, so one index serves both arrays: the first pair
// gives EXTI_RULE[1] with h=2n+1 and EXTI_RULE_complement[1] with h=2n. The position in the list
// is the rule number.
void DEF_HKL_RULE() {
  static const char* const rule[35][2] = {
      {"  h00     h=2n+1  21 .  .", "  h00     h=2n"},
      {"  0k0     k=2n+1  . 21  .", "  0k0     k=2n"},
      {"  00l     l=2n+1  .  . 21", "  00l     l=2n"},
      {"  0kl     k=2n+1  b  .  .", "  0kl     k=2n"},
      {"  0kl     l=2n+1  c  .  .", "  0kl     l=2n"},
      {"  0kl   k+l=2n+1  n  .  .", "  0kl   k+l=2n"},
      {"  h0l     h=2n+1  .  a  .", "  h0l     h=2n"},
      {"  h0l     l=2n+1  .  c  .", "  h0l     l=2n"},
      {"  h0l   h+l=2n+1  .  n  .", "  h0l   h+l=2n"},
      {"  hk0     h=2n+1  .  .  a", "  hk0     h=2n"},
      {"  hk0     k=2n+1  .  .  b", "  hk0     k=2n"},
      {"  hk0   h+k=2n+1  .  .  n", "  hk0   h+k=2n"},
      {"  hhl     h+l=2n+1  .  .", "  hhl     h+l=2n"},
      {"  hkk     k+h=2n+1  .  .", "  hkk     k+h=2n"},
      {"  hkh     h+k=2n+1  .  .", "  hkh     h+k=2n"},
      {"  hkl   k+l=2n+1  (A)", "  hkl   k+l=2n"},
      {"  hkl   h+l=2n+1  (B)", "  hkl   h+l=2n"},
      {"  hkl   h+k=2n+1  (C)", "  hkl   h+k=2n"},
      {"  hkl not all odd/even (F)", "  hkl all odd/even"},
      {"  hkl h+k+l=2n+1  (I)", "  hkl h+k+l=2n"},
      {"  h00     h/=4n  41 .  .", "  h00     h=4n"},
      {"  0k0     k/=4n  .  41 .", "  0k0     k=4n"},
      {"  00l     l/=4n  .  . 41", "  00l     l=4n"},
      {"  0kl   k+l/=4n  d  .  .", "  0kl   k+l=4n"},
      {"  h0l   h+l/=4n  .  d  .", "  h0l   h+l=4n"},
      {"  hk0   h+k/=4n  .  .  d", "  hk0   h+k=4n"},
      {"  h-hl, h0l, 0kl    l=2n+1", "  h-hl, h0l, 0kl    l=2n"},
      {"  hkl    h=2n+1", "  hkl    h=2n"},
      {"  hkl    k=2n+1", "  hkl    k=2n"},
      {"  hkl    l=2n+1", "  hkl    l=2n"},
      {"  hkl    h=2n+1 and k=2n+1", "  hkl    h=2n and k=2n"},
      {"  hkl    h=2n+1 and l=2n+1", "  hkl    h=2n and l=2n"},
      {"  hkl    k=2n+1 and l=2n+1", "  hkl    k=2n and l=2n"},
      {"  hkl   -h+k+l/=3n (Robv)", "  hkl   -h+k+l=3n (Robv)"},
      {"  hkl    h-k+l/=3n (Rrev)", "  hkl    h-k+l=3n (Rrev)"}};
  for (std::size_t n = 0; n < 35; ++n) {
    EXTI_RULE[n + 1] = rule[n][0];
    EXTI_RULE_complement[n + 1] = rule[n][1];
  }
}

// The table is unsigned char because the letter codes lie above 127; each is cast to char only
// when stored. Code 233 gives a markup of three characters: backslash, apostrophe, e.
void DEF_ACCENTS() {
  // Letter (Windows-1252 byte), accent sign of the markup, base letter.
  static const unsigned char table[14][3] = {{224, '`', 'a'}, {226, '^', 'a'}, {233, '\'', 'e'}, {232, '`', 'e'},
                                             {234, '^', 'e'}, {235, '"', 'e'},  {238, '^', 'i'}, {239, '"', 'i'},
                                             {244, '^', 'o'}, {249, '`', 'u'},  {251, '^', 'u'}, {252, '"', 'u'},
                                             {231, ',', 'c'}, {241, '~', 'n'}};
  // Entries 1 to ACCENT_count are the valid ones; the count is 0 until this function has run.
  ACCENT_count = 14;
  for (std::size_t i = 0; i < 14; ++i) {
    ACCENT[i + 1].letter = std::string(1, static_cast<char>(table[i][0]));
    ACCENT[i + 1].markup = std::string{'\\', static_cast<char>(table[i][1]), static_cast<char>(table[i][2])};
  }
}

std::string centered_cif_line(std::string_view text) {
  std::string_view t = brtl::trim_right(text);
  const int L = static_cast<int>(t.size());
  // Ten characters give a = 35, so 34 blanks, the text and 34 blanks fill the 78 columns between
  // the signs. With an odd length the spare blank falls on the right.
  const int a = (80 - L) / 2;
  // From 79 characters on, a - 1 is negative; the max keeps it from turning into a huge unsigned
  // count.
  std::string inner = std::string(static_cast<std::size_t>(std::max(a - 1, 0)), ' ') + std::string(t);
  inner = std::string(brtl::trim_right(inner));
  // This also keeps 78 - inner.size() below from wrapping around, as both are unsigned.
  if (inner.size() > 78) inner.resize(78);  // a text too long for the frame is cut
  return "#" + inner + std::string(78 - inner.size(), ' ') + "#";
}

std::string cif_comment_line(std::string_view text) {
  std::string t(brtl::trim_right(text));
  // The size test comes first, so shorter texts are never taken for an end line.
  const bool end = t.size() >= 6 && t.compare(0, 6, "===END") == 0;
  std::string body = end ? t : " " + t;
  if (body.size() > 78) body.resize(78);
  return "#" + body + std::string(78 - body.size(), ' ') + "#";
}

void CENTER_CIF_LINE(std::string_view text) { CIF_OUT(centered_cif_line(text)); }
void WRITE_CIF_LINE(std::string_view text) { CIF_OUT(cif_comment_line(text)); }

}  // namespace tessor
