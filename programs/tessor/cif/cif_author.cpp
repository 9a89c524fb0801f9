// The author and publication blocks of a deposition CIF and the markup of
// formula subscripts.
#include <cctype>
#include <string>

#include "brtl_text.h"
#include "report_markup.h"
#include "tessor_cif.h"
#include "tessor_cif_write.h"
#include "tessor_debug.h"
#include "tessor_state.h"

namespace tessor {

namespace {

// Returns an owned string, so the result can be changed without touching the text it came from.
std::string rtrim(std::string_view s) { return std::string(brtl::trim_right(s)); }

// The item name in a 36-column field, then the value; "?" for a blank one so
// that the item never stands without a value.
std::string author_item(std::string_view name, std::string_view value) {
  std::string l(name);
  // Short names are padded to 35 and then get one blank. A longer name is not cut and still has
  // that blank before its value.
  if (l.size() < 35) l.resize(35, ' ');
  l += ' ';
  const std::string v = rtrim(value);
  return l + (brtl::trim(v).empty() ? std::string("?") : v);
}

}  // namespace

// Writes the data block header, the contact author and the publication section. The user's details
// are first copied and checked, and the same person and address texts then serve both sections, so
// the two always agree.
void WRITE_CIF_AUTHOR(std::string_view block) {
  if (DEBUG_mode) WRITE_DEBUG_PROC_LEVEL(2, "write_CIF_author");
  CIF_OUT("");
  CIF_OUT("data_" + std::string(block));
  WRITE_CIF_SECTION("AUTHORS DETAILS");
  CIF_OUT("#   >> Person making the deposition :");
  CIF_OUT("");
  CIF_OUT("");
  std::string name = rtrim(USER_name.view()), first = rtrim(USER_first_name.view()),
              address = rtrim(USER_address.view()), email = rtrim(USER_email.view()),
              web = rtrim(USER_web.view()), orcid = rtrim(USER_orcid.view());
  // The list holds pointers so that the check works on these local strings, not on temporary
  // copies. It has to run before the person text is assembled from them.
  for (std::string* t : {&name, &first, &address, &email, &web, &orcid}) VERIF_CIF_CHARACTER(*t);
  // Quoted because the value contains a blank, which would otherwise end it in a CIF.
  const std::string person = "'" + name + ", " + first + "'";
  CIF_OUT(author_item("_publ_contact_author_name", person));
  CIF_OUT(author_item("_publ_contact_author_email", email));
  CIF_OUT(author_item("_publ_contact_author_id_orcid", orcid));
  // The name stands alone on its line; its value is the address written next.
  CIF_OUT("_publ_contact_author_address");
  // A question mark is the CIF sign for an unknown value, so an empty address still leaves the
  // item with one.
  const std::string a1 = address.empty() ? "?" : address;
  WRITE_CIF_ADDRESS(a1, "?", "?");
  WRITE_CIF_SECTION("PUBLICATION DETAILS");
  for (std::string_view l : {"#     Provide these details if the structure has been published,",
                             "#     accepted or submitted for publication", "#",
                             "#     The CCDC journal deposition number, eg. 182/357,",
                             "#     should be included only if it has been assigned by the journal", ""})
    CIF_OUT(l);
  // The row follows the names directly: an empty line there would leave the
  // loop without rows.
  for (std::string_view l : {"loop_", "_publ_author_name", "_publ_author_address"}) CIF_OUT(l);
  // One row for the two names of the loop: the person is the first value and the address after it
  // the second.
  CIF_OUT("     " + person);
  WRITE_CIF_ADDRESS(a1, "?", "?");
  CIF_OUT("");
  for (std::string_view l :
       {"_journal_name_full                 'private communication'", "_journal_volume                    ?",
        "_journal_page_first                ?", "_journal_page_last                 ?",
        "_journal_year                      ?", "_ccdc_journal_depnumber            ?", ""})
    CIF_OUT(l);
}

// Writes the text sections of the deposition. Each text is a CIF text field, opened and closed by
// a semicolon in the first column, so the number of these lines must stay balanced whichever
// sentences are chosen.
void WRITE_CIF_TEXT() {
  if (DEBUG_mode) WRITE_DEBUG_PROC_LEVEL(2, "write_CIF_text");
  WRITE_CIF_SECTION("TEXT");
  CIF_OUT("_publ_section_abstract");
  CIF_OUT(";");
  CIF_OUT("The molecule of the title compound " + rtrim(transf_moiety_string("CIF", brtl::trim(moiety_formula))));
  CIF_OUT(";");
  CIF_OUT("");
  for (std::string_view name :
       {"_publ_section_comment", "_publ_section_related_literature", "_publ_section_exptl_prep"}) {
    // These sections are written as empty text fields, with opening and closing semicolon on
    // successive lines, ready to be filled in by hand.
    CIF_OUT(name);
    CIF_OUT(";");
    CIF_OUT(";");
    CIF_OUT("");
  }
  CIF_OUT("_publ_section_exptl_refinement");
  CIF_OUT(";");
  CIF_OUT("All non-H atoms were refined with anisotropic atomic displacement parameters.");
  // Only the first five characters are compared, so padding or further text after the word makes
  // no difference.
  if (CIF_PARAMETER.refine_ls_hydrogen_treatment.view().substr(0, 5) == "mixed") {
    CIF_OUT("Except XXX linked atoms there were introduced in the structural model");
    CIF_OUT("through Fourier difference maps analysis,");
  }
  CIF_OUT("H atoms were finally included in their calculated positions and treated as riding");
  CIF_OUT("on their parent atom with constrained thermal parameters.");
  if (SQUEEZE_used) {
    // Trimmed at both ends because the name is compared as a whole below.
    const std::string r = rtrim(brtl::trim(Structure_refinement_name.view()));
    // The two listed names share one wording; any other name, a blank one included, gets the text
    // about a separate solvent-free data set.
    if (r == "SHELXL-2014" || r == "SHELXL-2016") {
      CIF_OUT("The contribution of the disordered solvents to the structure factors was");
      CIF_OUT("calculated by the PLATON/SQUEEZE procedure and then taken into account");
      CIF_OUT("in the final SHELXL-2014 least-square refinement.");
    } else {
      CIF_OUT("The contribution of the disordered solvents to the calculated structure factors");
      CIF_OUT("was estimated following the BYPASS algorithm, implemented as the SQUEEZE option");
      CIF_OUT("in PLATON. A new data set, free of solvent contribution, was then used in the");
      CIF_OUT("final refinement.");
    }
  }
  // Closes the refinement text. It stands after the optional sentences so that they all fall
  // inside the field.
  CIF_OUT(";");
  CIF_OUT("");
  CIF_OUT("#");
  CIF_OUT(rtrim(CIF_sep_line_dash.view()));
  CIF_OUT("");
}

}  // namespace tessor
