/*
 * Keeps the addresses of the model objects whose codes share one numbering and runs a callback
 * over their codes. Each object is stored as a typed pointer in a single list, and walk turns it
 * back into its type and hands out code and multiplier by reference. Releasing a parameter and
 * checking density are both such walks: the first changes codes, the second only marks them. The
 * list owns nothing, so an object must stay at its address until it is unregistered.
 */
#include "BRTL_Parameter_Codes_registry.h"

#include <string>
#include <type_traits>
#include <vector>

#include "BRTL_Parameter_Codes_fields.h"
#include "BRTL_Parameter_Codes_state.h"
#include "BRTL_Parameter_Codes_work.h"

namespace BRTL_Parameter_Codes {

namespace {

using Holder = std::variant<ATOM_LIST_TYPE*, MOLECULAR_CRYSTAL_TYPE*, MOLECULE_TYPE*, NONATOMIC_PAR_LIST_TYPE*,
                            MAGNETIC_ATOM_LIST_TYPE*, MAGNETIC_DOMAINS_TYPE*>;

// A local static is built on first use, so registration does not depend on the order in which
// static objects are set up.
std::vector<Holder>& holders() {
  static std::vector<Holder> h;
  return h;
}

const void* address(const Holder& h) {
  return std::visit([](auto* p) -> const void* { return p; }, h);
}

// Every code of a registered object; the molecule of a crystal at `skip`
// is left out.
template <class F>
void walk(const Holder& h, F&& fn, const void* skip = nullptr) {
  std::visit(
      [&](auto* p) {
        using T = std::remove_pointer_t<decltype(p)>;
        if constexpr (std::is_same_v<T, ATOM_LIST_TYPE>) {
          detail::for_each_list_code(*p, fn);
        } else if constexpr (std::is_same_v<T, MOLECULAR_CRYSTAL_TYPE>) {
          const int nf = detail::usable_free_atoms(*p);
          for (int i = 0; i < nf; ++i) detail::for_each_atom_code(p->Free_Atoms[i], fn);
          const int nm = detail::usable_molecules(*p);
          // skip is compared with the molecules of a crystal only; leaving out a whole holder is
          // up to the caller.
          for (int i = 0; i < nm; ++i)
            if (&p->Molecules[i] != skip) detail::for_each_molecule_code(p->Molecules[i], fn);
        } else if constexpr (std::is_same_v<T, MOLECULE_TYPE>) {
          detail::for_each_molecule_code(*p, fn);
        } else if constexpr (std::is_same_v<T, MAGNETIC_ATOM_LIST_TYPE>) {
          detail::for_each_magnetic_code(*p, fn);
        } else if constexpr (std::is_same_v<T, MAGNETIC_DOMAINS_TYPE>) {
          detail::for_each_domain_code(*p, fn);
        } else {
          // The non-atomic list is the remaining case, so a new kind added to Holder ends up here
          // unless it gets its own branch.
          detail::for_each_nonatomic_code(*p, fn);
        }
      },
      h);
}

// A second entry for the same address would be walked twice by a release: with n = 3, a code 4
// would first become 3 and then be zeroed.
void add(Holder h) {
  if (!Is_Code_Holder(address(h))) holders().push_back(h);
}

}  // namespace

void Register_Code_Holder(ATOM_LIST_TYPE& atoms) { add(&atoms); }
void Register_Code_Holder(MOLECULAR_CRYSTAL_TYPE& crystal) { add(&crystal); }
void Register_Code_Holder(MOLECULE_TYPE& molecule) { add(&molecule); }
void Register_Code_Holder(NONATOMIC_PAR_LIST_TYPE& list) { add(&list); }
void Register_Code_Holder(MAGNETIC_ATOM_LIST_TYPE& atoms) { add(&atoms); }
void Register_Code_Holder(MAGNETIC_DOMAINS_TYPE& domains) { add(&domains); }

void Unregister_Code_Holder(const void* object) {
  auto& h = holders();
  std::erase_if(h, [&](const Holder& x) { return address(x) == object; });
}

void Clear_Code_Holders() { holders().clear(); }

bool Is_Code_Holder(const void* object) {
  for (const Holder& h : holders())
    if (address(h) == object) return true;
  return false;
}

void Release_Refinable_Parameter(int n, const void* done) {
  if (n < 1 || n > Num_Refinable) return;
  for (const Holder& h : holders()) {
    // The codes of this object are already renumbered; another walk would lower them twice.
    if (address(h) == done) continue;
    detail::CodeDrop d{n};
    for (d.pass = 1; d.pass <= 2; ++d.pass) walk(h, [&](int& code, float& mult) { d.visit(code, mult); }, done);
  }
  // Comes last, since it lowers Num_Refinable and moves the entries that the old numbers point to.
  Remove_Refinable_Parameter(n);
}

void Check_Refinement_Codes() {
  // Indexed by the code itself, so slot 0 stays unused.
  std::vector<char> held(static_cast<std::size_t>(std::max(Num_Refinable, 0)) + 1, 0);
  int bad = 0;
  for (const Holder& h : holders()) {
    walk(h, [&](int& code, float&) {
      if (code < 0 || code > Num_Refinable) {
        if (bad == 0) bad = code;
      } else if (code > 0) {
        held[static_cast<std::size_t>(code)] = 1;
      }
    });
  }
  if (bad != 0) {
    brtl::set_error(err_codes, err_codes_mess,
                    "Refinement code " + std::to_string(bad) + " lies outside the " +
                        std::to_string(Num_Refinable) + " refinable parameters");
    return;
  }
  // With codes 1 and 3 held and three parameters, parameter 2 is the one reported.
  for (int k = 1; k <= Num_Refinable; ++k) {
    if (!held[static_cast<std::size_t>(k)]) {
      brtl::set_error(err_codes, err_codes_mess,
                      "Refinable parameter " + std::to_string(k) + " (" + Refinable_Names[k - 1].tstr() +
                          ") is held by no refined quantity");
      return;
    }
  }
}

}  // namespace BRTL_Parameter_Codes
