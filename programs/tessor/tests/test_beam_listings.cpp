// The device, beam, wavelength and anode listings run as a user types them.
// The expected numbers come from the conversion formulas worked by hand
// (neutrons 9.045/sqrt(E), X-rays 12.398/E) and, for electrons, from the
// usual relativistic formula 12.2643/sqrt(V (1 + 0.97848e-6 V)) angstrom.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "tessor_test_util.h"

namespace {

tessor_test::RunOutput run_keywords(const std::string& list) {
  unsetenv("VIREO");
  unsetenv("TESSOR");
  return tessor_test::run_tessor({";" + list + ";"});
}

bool has_line(const std::string& screen, const std::string& line) {
  return ("\n" + screen).find("\n" + line + "\n") != std::string::npos;
}

// The number after the last ':' of the first line holding `label`.
double value_after(const std::string& screen, const std::string& label) {
  std::size_t p = screen.find(label);
  if (p == std::string::npos) return -1.0;
  std::size_t e = screen.find('\n', p);
  std::string l = screen.substr(p, e - p);
  return std::atof(l.substr(l.rfind(':') + 1).c_str());
}

}  // namespace

// A beam given by its energy sets the wavelength, shown by the energy
// listing and kept by the job (the device listing shows it afterwards).
TEST(BeamListings, EnergyGivesTheWavelengthInAngstrom) {
  struct Case {
    std::string beam;
    std::vector<std::string> lines;
    std::string device_wave;
  } cases[] = {
      {"BEAM NEUTRONS E=25.3",
       {"   > Incident radiation beam : neutrons",
        "            . NEUTRON ENERGY                          :   25.30000 meV",
        "            . neutron wavelength  [(9.045/SQRT(E)]    :    1.79824 A"},
       "    > WAVELENGTH (A)  :   1.79824"},
      {"BEAM X E=8.04",
       {"   > Incident radiation beam : X-rays",
        "            . X-RAYS ENERGY                           :    8.04000 KeV",
        "            . X-rays wavelength  [12.398/E]           :    1.54204 A",
        "            . X-rays wave vector [2pi/lambda]         :    4.07459 A-1"},
       "    > WAVELENGTH (A)  :   1.54204"},
  };
  for (const Case& c : cases) {
    auto r = run_keywords(c.beam + ";WRITE_BEAM;WRITE_DEVICE");
    EXPECT_EQ(r.status, 0) << c.beam;
    for (const std::string& l : c.lines) EXPECT_TRUE(has_line(r.screen, l)) << c.beam << ": " << l << "\n" << r.screen;
    EXPECT_TRUE(has_line(r.screen, c.device_wave)) << c.beam << "\n" << r.screen;
  }
  // Electrons of 200 keV: about 2.5079 pm shown in picometres, the job keeps
  // angstrom, and the wave vector is 2 pi over the wavelength in angstrom.
  auto r = run_keywords("BEAM ELECTRONS E=200;WRITE_BEAM;WRITE_DEVICE");
  double pm = value_after(r.screen, ". electrons wavelength");
  EXPECT_NEAR(pm, 2.5079, 0.001) << r.screen;
  EXPECT_NE(r.screen.find("pm\n"), std::string::npos);
  EXPECT_NEAR(value_after(r.screen, "> WAVELENGTH (A)  :"), pm / 100.0, 1e-5);
  EXPECT_NEAR(value_after(r.screen, ". electrons wave vector [2pi/lambda]      :"), 6.2831855 / (pm / 100.0), 0.01);
}

// The output switches change what is shown, never the wavelength: without
// details the beam listing stops after its beam line and the wavelength is
// still the one of the energy.
TEST(BeamListings, DetailSwitchLeavesTheWavelengthOfTheEnergy) {
  auto r = run_keywords("&NO_DETAILS;BEAM X E=8.04;WRITE_BEAM;WRITE_DEVICE");
  EXPECT_TRUE(has_line(r.screen, "   > Incident radiation beam : X-rays"));
  EXPECT_EQ(r.screen.find("X-RAYS ENERGY"), std::string::npos);
  EXPECT_TRUE(has_line(r.screen, "    > WAVELENGTH (A)  :   1.54204")) << r.screen;
}

TEST(BeamListings, WavelengthListingByBeamKind) {
  auto r = run_keywords("WRITE_WAVE");
  EXPECT_TRUE(has_line(r.screen, "    Wave has to be known for WRITE_WAVE keyword"));
  EXPECT_EQ(r.screen.find("> WAVELENGTH (A):"), std::string::npos);

  // No beam kind: the five conversions; a neutron temperature that does not
  // fit its field is written whole after one blank.
  r = run_keywords("WAVE 0.3;WRITE_WAVE");
  EXPECT_TRUE(has_line(r.screen, "    > WAVELENGTH (A):   0.30000"));
  EXPECT_TRUE(has_line(r.screen, "            . wave vector         [2pi/lambda]        :   20.94395 A-1"));
  EXPECT_TRUE(has_line(r.screen, "            . neutron temperature [(30.81/lambda)**2] :  10547.28906 K"));
  EXPECT_TRUE(has_line(r.screen, "            . X-rays energy       [12.398/lambda]     :   41.32666 KeV"));

  // A neutron beam given by its wavelength: the neutron lines only.
  r = run_keywords("BEAM NEUTRONS 2.0;WRITE_WAVE");
  EXPECT_TRUE(has_line(r.screen, "            . neutron energy      [(9.045/lambda)**2] :   20.45301 meV")) << r.screen;
  EXPECT_EQ(r.screen.find("X-rays energy"), std::string::npos);
}

// X_WAVE lists the anodes in table order whatever the order of the words;
// only the first two letters count (COPPER is cobalt).
TEST(BeamListings, AnodeTableSelection) {
  struct Case {
    std::string words;
    std::vector<std::string> labels;
  } cases[] = {
      {"", {"Ag", "Mo", "Cu", "Ni", "Co", "Fe", "Cr"}},
      {" CU MO", {"Mo", "Cu"}},
      {" COPPER", {"Co"}},
  };
  for (const Case& c : cases) {
    auto r = run_keywords("X_WAVE" + c.words);
    std::vector<std::string> got;
    std::istringstream in(r.screen);
    std::string l;
    bool table = false;
    while (std::getline(in, l)) {
      if (l.find("Ka1         Ka2        <Ka>       <Kb1>") != std::string::npos) table = true;
      else if (table && l.size() > 6 && l.substr(0, 4) == "    " && std::isalpha(static_cast<unsigned char>(l[4])))
        got.push_back(l.substr(4, 2));
    }
    EXPECT_EQ(got, c.labels) << c.words << "\n" << r.screen;
  }
  auto r = run_keywords("X_WAVE CU");
  EXPECT_TRUE(has_line(r.screen, "    Cu     1.54059     1.54431     1.54183     1.39220")) << r.screen;
}
