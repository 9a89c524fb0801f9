// The README example of each of the 22 programs, as a user in a folder of
// their own runs it: the files of the folder, the arguments, the typed
// input and, for a windowed program, the kit's queued answers.
#pragma once

#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace across_test::readme {

struct Row {
  const char* id;
  const char* exe;  // below bin/
  bool windowed;
  // The files of the user's folder: name -> a file below the source root,
  // or "text:" and the contents.
  std::vector<std::pair<std::string, std::string>> files;
  std::vector<std::string> argv;
  std::string typed;
  std::string queue;  // {run}: the user's folder
  std::vector<std::string> env;  // {run} as above
  // The beginnings of the names of the files that a program this one starts
  // and does not wait for writes (Plover's plotter): not compared, as they
  // may come before the run's end or after it.
  std::vector<std::string> started = {};
  bool writes = true;  // the example writes a file (else its screen and window are what it shows)
};

inline void PrintTo(const Row& r, std::ostream* os) { *os << r.id; }

// Each program's README example.  Marlow and Pelkin keep their settings in
// the working folder (a copy there, as their READMEs ask of a read-only
// suite folder); gcorvane's irreps data base, which the suite does not
// hold, is the user's suite copy of its README.
inline const Row rows[] = {
    {"tessor", "tessor", false,
     {{"nacl.qbf", "text:TITL sodium chloride\nCELL 5.64 5.64 5.64 90 90 90\nSPGR F m -3 m\nWAVE 1.5406\n"
                   "ATOM Na1 Na 0 0 0\nATOM Cl1 Cl 0.5 0.5 0.5\nCONN\nGEN_HKL 2THETA_MIN=10 2THETA_MAX=60 OUT\n"
                   "CREATE_INS\n"}},
     {"nacl.qbf"}, "", "", {}},
    {"fennet", "fennet", false,
     {{"nacl_fobs.inp", "programs/fennet/tests/data/nacl_fobs.inp"}, {"nacl.fou", "programs/fennet/tests/data/nacl.fou"}},
     {"nacl_fobs"}, "", "", {}},
    {"haulier", "haulier", false, {{"data/000123", "library/instruments/tests/data/osprey_000123.txt"}},
     {"-ins", "osprey", "-dir", "data", "-num", "123", "-inf"}, "", "", {}},
    {"trimmel", "trimmel", false,
     {{"shelx.red", "programs/trimmel/tests/data/jobs/shelx.red"},
      {"shelx.hkl", "programs/trimmel/tests/data/jobs/shelx.hkl"}},
     {"shelx"}, "\n", "", {}},
    {"pelkin06", "pelkin06", false, {{"pbso4.dat", "programs/pelkin/tests/data/pbso4.dat"}, {"pelkin04.ini", "text:"}},
     {"pbso4.dat"}, "n\n", "", {}},
    {"marlow90", "marlow90", false, {{"peaks.dat", "programs/marlow/tests/data/pbso4.dat"}, {"marlow90.ini", "text:"}},
     {"peaks.dat"}, "n\n", "", {}},
    {"parvel", "parvel", false, {{"ni_xray.qbf", "programs/pdf/tests/data/jobs/ni_xray.qbf"}}, {"ni_xray"}, "\n", "",
     {}},
    {"quenby", "quenby", false,
     {{"ni_refine.qbf", "programs/pdf/tests/data/refine/ni_refine.qbf"},
      {"ni_obs.dat", "programs/pdf/tests/data/refine/ni_obs.dat"}},
     {"ni_refine"}, "\n", "", {}},
    // The data base of the suite folder.
    {"pellow", "pellow", false, {}, {}, "1\n1\n1651\n\n\n5\n45.237\n\n\n2\nP_2c6'/mmm'\n\n\n0\n", "", {}},
    {"ostrum", "ostrum", false, {{"rutile_half.sat", "programs/ostrum/tests/data/rutile_half.sat"}}, {"rutile_half"},
     "\n", "", {}},
    {"tilwen", "tilwen", true, {{"rutile_2x2x1.sat", "programs/tilwen/tests/data/rutile_2x2x1.sat"}}, {"rutile_2x2x1"},
     "", "line \n", {}},
    // The job opened and its pattern calculated; the plotter it starts on
    // the pattern is the suite's (a box says when it cannot be started).
    {"plover", "plover", true, {{"nacl_xray.qbf", "programs/plover/tests/data/nacl_xray.qbf"}}, {}, "",
     "command 40002\nfile {run}/nacl_xray.qbf\ncommand 40009\nanswer OK\nanswer OK\ncommand 40008\n", {},
     {"home/.qxz/vireo", "vireo."}},
    {"ferrin", "ferrin", true, {}, {}, "", "dialog 102 set 1027=1\ndialog 102 set 1011=6 press 1002\n", {}},
    // The launcher's start: nothing is written.
    {"marram", "marram", true, {{"job/nacl.qbf", "programs/orrery/tests/data/nacl.qbf"}}, {"job/nacl.qbf"}, "", "", {},
     {}, false},
    {"vireo-2006", "vireo-2006", true, {{"xray.dat", "programs/vireo2006/tests/data/xray.dat"}}, {"xray.dat"}, "",
     "answer OK\nanswer dialog 104 set 1002=1 press 1\ncommand 40209\nanswer dialog 183 press 1\nanswer file "
     "{run}/out.xys\ncommand 40005\n",
     {}},
    {"gcorvane", "gcorvane", true,
     {{"fe.smb", "programs/gcorvane/tests/data/fe.smb"},
      {"ondrel/Databases/PIR_data.txt", "programs/gcorvane/tests/data/PIR_data.txt"}},
     {"fe.smb"}, "", "command 40009\nfile {run}/out.smb\ncommand 40011\n", {"ONDREL={run}/ondrel"}},
    {"gtrimmel", "gtrimmel", true,
     {{"fe.red", "programs/gtrimmel/tests/data/fe.red"}, {"fe.hkl", "programs/gtrimmel/tests/data/fe.hkl"}},
     {"fe.red"}, "", "command 40008\ncommand 40007\n", {}},
    {"orrery", "orrery", true, {{"w/nacl.qbf", "programs/orrery/tests/data/nacl.qbf"}}, {"w/"}, "",
     "command 40007\nfile {run}/w/nacl.qbf\nanswer OK\ncommand 40113\n", {}},
    // Fennet, which it runs, is the suite's.
    {"gavotte", "gavotte", true,
     {{"nacl_fobs.inp", "programs/fennet/tests/data/nacl_fobs.inp"}, {"nacl.fou", "programs/fennet/tests/data/nacl.fou"}},
     {"nacl_fobs.inp"}, "", "command 40007\n", {}},
    {"jqx_studio", "jqx_studio", true, {{"nacl.qod", "programs/jqxstudio/tests/data/nacl.qod"}}, {"nacl.qod"}, "",
     "answer OK\ncommand 40005\nfile {run}/saved.qod\ncommand 40007\n", {}},
    // A command file: no window.
    {"vireo", "vireo", true,
     {{"nacl01.dat", "programs/vireo/tests/data/nacl01.dat"},
      {"run.cmd", "text:! NaCl: read, search and fit one peak, export\nFILE nacl01.dat 1\nWAVE 1.5406\n"
                  "FIT_SINGLE_PEAK 34 36\nSAVE_AS_XY\nEPS\n"}},
     {"run.cmd"}, "", "", {"DISPLAY=", "WAYLAND_DISPLAY="}},
    {"tjqx", "tjqx", true, {{"nacl.qbf", "programs/orrery/tests/data/nacl.qbf"}}, {"nacl.qbf"}, "", "command 40009\n",
     {}},
};


}  // namespace across_test::readme
