// The toolbar's window: command line, menu and toolbar resources, status
// bar, the message loop, the menu commands and the about box.
#include <algorithm>
#include <filesystem>
#include <map>

#include "BRTL_IO_Messages.h"
#include "brtl_datetime.h"
#include "brtl_remembered.h"
#include "brtl_system.h"
#include "brtl_text.h"
#include "kit.h"
#include "tjqx.h"

namespace tjqx {

namespace {

namespace fs = std::filesystem;
using kit::MenuItem;

// Identifies the menu in both WMenuRegister, which stores it, and WMenu, which attaches it to the
// window in tjqx_start.
constexpr int menu_id = 30001;
constexpr int toolbar_id = 30101;
// The position in this array is the slot number: 40117 shows external_tools[0], 40112 slot 1 and
// 40114 slot 2. handle_menu_command spells out the same mapping by hand, so a change of order or
// ids has to be made in both places.
const int tool_items[3] = {40117, 40112, 40114};

// Only blanks at the right end go; leading ones stay. The result is a string of its own, so it
// stays valid when the state it was taken from changes.
std::string trim(std::string_view s) { return std::string(brtl::trim_right(s)); }

// Relies on the function code_file giving an empty string when the file is not found. The
// Toolbar_State member of the same name is something else: the file name currently chosen.
bool exists(const std::string& name) { return !code_file(name).empty(); }

// Read from the state on each call, so a caller that keeps the result holds the name as it was at
// that moment, even if the command then clears or replaces it.
std::string code() { return trim(state().code_name); }

// One entry of a file-kind submenu. The id both labels the menu item in register_resources and
// finds the filter again in kind_filter, so an entry added to the table below needs no further
// code.
struct Kind_Item {
  int id;
  const char* text;
  // A description and its patterns, each closed by a bar; several patterns are parted by
  // semicolons, as in "*.qod;*.qbf".
  const char* filter;
};

// The five file-kind submenus with their items.
const std::pair<std::pair<int, const char*>, std::vector<Kind_Item>> kind_menus[] = {
    {{40128, "Input Control Files of QXZ"},
     {{40035, "QBF (General Input Files)", "General Input File|*.qbf|"},
      {40126, "DIC (Pelkin Input Files)", "Pelkin input Files|*.dic|"},
      {40048, "FLTS (Skerry files)", "Skerry input File|*.flts|"},
      {40051, "QOD (Ondrel Studio Files)", "Ondrel Studio File|*.qod;*.qbf|"},
      {40031, "INP (Fennet Input Files)", "Input Fennet File|*.inp|"},
      {40018, "PCR (Ondrel Input Control Files)", "Input Control File|*.pcr|"},
      {40037, "RED ( Input Trimmel Files)", "Input Trimmel File|*.red|"},
      {40065, "SAT (Input file for Ostrum)", "Input file for Ostrum|*.sat|"},
      {40033, "SMB (Input Corvane Files)", "Input Corvane File|*.smb|"}}},
    {{40134, "Input Data/Intensity Files"},
     {{40019, "DAT (Input Data Files)", "Input Data File|*.dat|"},
      {40027, "INT (Integrated Intensity Files)", "Integrated Intensity File|*.int|"},
      {40021, "SHP (Numerical Profile Files)", "Numerical Profile File|*.shp|"},
      {40059, "XY, XYS (XY or XYS files, Instr=10)", "XY/XYS File|*.xy; *.xys|"},
      {40029, "ATM (Atom List Files)", "Atom List File|*.atm|"},
      {40017, "BAC (Background Files)", "Background File|*.bac|"}}},
    {{40127, "Ouput Files of QXZ"},
     {{40032, "BSR (Output Corvane Information)", "Output Corvane File|*.bsr|"},
      {40036, "BVS ( Bond Valence Information Files)", "Bond Valence Information File|*.bvs|"},
      {40030, "DIS (Geometric Calculations Files)", "Geometric Calculations File|*.dis|"},
      {40023, "MIC (Microstructural Information Files)", "Microestructural Information File|*.mic|"},
      {40024, "OUT (General Output Information)", "Output General File|*.out|"},
      {40056, "PKS (Peaks from Fourier Maps)", "Peaks from Fourier Maps|*.pks|"},
      {40052, "PRF (Profile Refinement Files)", "Profile Refinement File|*.prf|"},
      {40066, "SUP (Output File of Ostrum)", "Ostrum Output File|*.kup|"},
      {40026, "SUB (Profile Output Files)", "Profile Output File|*.sub|"},
      {40028, "SYM (Symmetry Output Files)", "Symmetry Output File|*.sym|"},
      {40034, "CIF (Crystallographic Information Files)", "Crystallographic Information File|*.cif|"},
      {40135, "mCIF (Magnetic CIF)", "Magnetic Crystallographic Information File|*.mcif|"}}},
    {{40129, "Information/tpcr/Correction/IRF Files"},
     {{40022, "COR (Intensity Correction Files)", "Intensity Correction File|*.cor|"},
      {40020, "IRF  (Instrumental Resolution Files)", "Instrumental Resolution File|*.irf|"},
      {40025, "SUM (Summary Information Files)", "Summary Information File|*.sum|"},
      {40131, "TPCR (Info to be pasted in PCR files)", "Info to be Pasted in PCR Files|*.tpcr|"}}},
    {{40130, "Reflections Files"},
     {{40039, "COL (Reflections Files)", "Reflection File|*.col|"},
      {40042, "FOU ( Structure Factors Files)", "Structure Factors File|*.fou|"},
      {40041, "FSQ ( Reflections Data Files)", "Reflections Data File|*.fsq|"},
      {40038, "HKL ( General Reflections Files)", "General Reflections File|*.hkl|"},
      {40057, "MRG (Merged reflection Files)", "Merged reflection File|*.mrg|"},
      {40040, "REJ (Rejected Reflections Files )", "Rejected Reflections File|*.rej|"}}}};

// Searches the items only, not the submenu headings, so 40035 gives the QBF filter while the
// heading 40128 gives nullptr. handle_menu_command takes nullptr to mean that the id is some other
// command.
const char* kind_filter(int id) {
  for (const auto& [menu, items] : kind_menus)
    for (const auto& k : items)
      if (k.id == id) return k.filter;
  return nullptr;
}

// Help files (40045), PDF documents (40076), text files (40078).
const std::map<int, std::pair<const char*, bool>> help_items = {
    {40074, {"corvane", false}}, {40046, {"vantle", true}},    {40047, {"trimmel", true}}, {40083, {"grosbeak", false}},
    {40086, {"pelkin06", false}}, {40092, {"quillet", false}}, {40062, {"fennet", false}}, {40090, {"jqxstudio", false}}};
// File names relative to docs_folder. The ids have to agree with those of the PDF submenu in
// register_resources; an id found in no table and no case of handle_menu_command does nothing when
// chosen.
const std::map<int, const char*> pdf_items = {
    {40077, "corvane.pdf"},        {40080, "vantle.pdf"},      {40075, "trimmel.pdf"},
    {40084, "grosbeak.pdf"},       {40087, "pelkin06.pdf"},    {40093, "quillet.pdf"},
    {40064, "Skerry_Manual.pdf"},  {40089, "fennet.pdf"},      {40142, "Dunlin.pdf"},
    {40098, "Ondrel_Manual.pdf"},  {40049, "Flipping_Ratios_in_Ondrel.pdf"}, {40099, "TOF_Ondrel.pdf"},
    {40121, "Tamsel.pdf"},         {40008, "Short_guide_to_Quenby.pdf"},
    {40137, "Computational_aspects_PDF_refinement.pdf"}, {40091, "Manual_Ondrel_Studio.pdf"}, {40095, "vireo.pdf"}};
// Also relative to docs_folder, but opened with edit_file and not with the document viewer. 40061
// and 40097 belong here too, although the menu shows them under "News..." and not under "Text
// Files".
const std::map<int, const char*> text_items = {
    {40079, "corvane.inf"}, {40081, "vantle.inf"},   {40082, "trimmel.inf"}, {40085, "grosbeak.inf"},
    {40088, "pelkin06.inf"}, {40054, "garganey15.inf"}, {40094, "Ostrum.inf"}, {40058, "Orrery.inf"},
    {40015, "Tilwen.inf"},  {40073, "marlow90.inf"}, {40096, "vireo.inf"},  {40061, "jqx2k.inf"},
    {40097, "vireo.new"}};

// The web pages of the suite (news, downloads, the calculator).
const char* const news_page = "https://ondrel-suite.org/news";
// Opened by "Check for Updates" and by the toolbar's "Web" button, which share the id 40013. The
// command only opens the page; it compares no versions.
const char* const download_page = "https://ondrel-suite.org/download";
const char* const calculator_page = "https://ondrel-suite.org/tessor";

// Builds menu entries from id and text pairs, where id 0 stands for a separator and its text is
// ignored. {{40107, "JqxStudio"}, {0, ""}} thus gives one item followed by one separator. Hints
// and submenus cannot be given this way and are set by the caller.
std::vector<MenuItem> items(std::initializer_list<std::pair<int, const char*>> l) {
  std::vector<MenuItem> v;
  for (auto [id, t] : l) v.push_back(id == 0 ? MenuItem{.separator = true} : MenuItem{.id = id, .text = t});
  return v;
}

// Builds the menu and the toolbar as plain data and registers them under menu_id and toolbar_id.
// Nothing is shown yet: tjqx_start attaches both once the window is open, so this has to run
// before it calls WMenu and WMenuToolbar.
void register_resources() {
  std::vector<MenuItem> file = {MenuItem{.id = 40043, .text = "Select Working Directory...", .hint = "Select Working Directory"},
                                MenuItem{.id = 40055, .text = "Remove current selected file from TB"},
                                MenuItem{.separator = true}};
  // Each kind submenu is followed by a separator, so the last one also divides the submenus from
  // Exit. With five kinds the File menu gets 3 + 5 * 2 + 1 = 14 entries.
  for (const auto& [menu, kinds] : kind_menus) {
    MenuItem sub{.id = menu.first, .text = menu.second};
    for (const auto& k : kinds) sub.items.push_back({.id = k.id, .text = k.text});
    file.push_back(sub);
    file.push_back(MenuItem{.separator = true});
  }
  file.push_back({.id = 40009, .text = "&Exit", .hint = "Quit from Ondrel Program"});
  std::vector<MenuItem> programs = {MenuItem{.separator = true}};
  for (auto& m : items({{40006, "Trimmel"}, {40007, "Grosbeak"}, {40102, "Pelkin"}, {40109, "Marlow-90"}, {40118, "Ostrum"},
                        {40067, "Tessor"}, {40069, "Tessorcon"}, {40120, "Tamsel"}, {40125, "Pellow"},
                        {40115, "Open Vellum"}, {0, ""}, {40103, "Quillet"}, {40104, "Ondrel"}, {40053, "Skerry"},
                        {40133, "Quenby"}, {40108, "Vireo"}, {40107, "JqxStudio"}, {0, ""}, {40105, "Gavotte"},
                        {40141, "Dunlin"}, {40101, "GVantle"}, {40143, "Vantle (Console)"}, {40110, "Corvane"},
                        {40113, "Marram"}, {0, ""}}))
    programs.push_back(m);
  // The three slots start with placeholder texts, because the menu is built without looking at the
  // configured tools. update_external_items puts in the real labels and greys out the empty slots
  // before the loop reads its first message.
  MenuItem external{.id = 40044, .text = "External Programs"};
  for (int id : tool_items) external.items.push_back({.id = id, .text = "---- Not Defined ----"});
  programs.push_back(external);
  std::vector<MenuItem> tools = items({{40140, "Create a Buffer File"}, {40132, "Cifstitch"}, {40123, "Mcifstitch"},
                                       {40124, "Molstitch"}, {40070, "Run a Script"}, {0, ""}, {40003, "Text Editor"},
                                       {40011, "Open a Terminal"}, {40122, "Explorer/File Manager"}});
  // The ids in this submenu are the keys of help_items, which holds the file to open for each; the
  // two lists have to be kept in step.
  MenuItem helps{.id = 40045, .text = "Help Files"};
  helps.items = items({{40074, "Corvane"}, {40046, "Vantle"}, {40047, "Trimmel"}, {40083, "Grosbeak"}, {40086, "Pelkin06"},
                       {40092, "Quillet"}, {40062, "Fennet"}, {40090, "JqxStudio"}});
  MenuItem pdfs{.id = 40076, .text = "PDF Files"};
  pdfs.items = items({{40077, "Corvane"}, {40080, "Vantle"}, {40075, "Trimmel"}, {40084, "Grosbeak"}, {40087, "Pelkin06"},
                      {40093, "Quillet"}, {40064, "Skerry"}, {40089, "Fennet"}, {40142, "Dunlin"}, {40098, "Ondrel"},
                      {40049, "Ondrel Flipping Ratios"}, {40099, "Ondrel TOF"}, {40121, "Tamsel"}, {40008, "Quenby"},
                      {40137, "PDF Refinements (Math)"}, {40091, "JqxStudio"}, {40095, "Vireo"}});
  MenuItem texts{.id = 40078, .text = "Text Files"};
  texts.items = items({{40079, "Corvane"}, {40081, "Vantle"}, {40082, "Trimmel"}, {40085, "Grosbeak"}, {40088, "Pelkin06"},
                       {40054, "Garganey15"}, {40094, "Ostrum"}, {40058, "Orrery"}, {40015, "Tilwen"},
                       {40073, "Marlow90"}, {40096, "Vireo"}});
  // The three news items take two routes: 40061 and 40097 are found in text_items, while 40100 has
  // its own case in handle_menu_command, because its file lies under suite_folder and not
  // docs_folder.
  MenuItem news{.id = 40063, .text = "News..."};
  news.items = items({{40061, "Ondrel"}, {40097, "Vireo"}, {40100, "Tessor"}});
  MenuItem manuals{.id = 40012, .text = "Manuals", .hint = "User's Guides"};
  manuals.items = {helps, pdfs, texts, MenuItem{.separator = true}, news, MenuItem{.separator = true}};
  for (auto& m : items({{40050, "Quillet Manual (HTML)"}, {40072, "Tessor (HTML)"}, {40106, "Tessor (HTML, Web)"},
                        {40060, "Local Ondrel News (HTML)"}, {40068, "Local Vireo News (HTML)"}}))
    manuals.items.push_back(m);
  std::vector<MenuItem> help = {manuals, MenuItem{.separator = true}};
  for (auto& m : items({{40016, "Ondrel News (Web)"}, {40013, "Check for Updates"}, {0, ""}, {40014, "About"}}))
    help.push_back(m);
  // Entries with items open a submenu. Settings, Jqx Dimensions and Edit Results have none, so
  // choosing them in the menu bar is itself the command, and their ids have cases of their own in
  // handle_menu_command.
  kit::WMenuRegister({menu_id,
                      {MenuItem{.id = 40001, .text = "&File", .hint = "File", .items = file},
                       MenuItem{.text = "Programs", .items = programs},
                       MenuItem{.id = 40010, .text = "Settings", .hint = "Settings of Toolbar Program"},
                       MenuItem{.id = 40071, .text = "Jqx Dimensions"}, MenuItem{.id = 40138, .text = "Tools", .items = tools},
                       MenuItem{.id = 40136, .text = "Edit Results"},
                       MenuItem{.id = 40004, .text = "&Help", .hint = "Help", .items = help}}});
  // Tooltips by button id. The three external tool buttons have no entry and so get an empty
  // tooltip.
  const std::map<int, const char*> tips = {
      {40003, "Run Editor"},          {40005, "Search Input Files"}, {40006, "Run Trimmel"},
      {40007, "Run Grosbeak"},        {40013, "Connect to the Ondrel Web"}, {40053, "Run SKERRY"},
      {40101, "Run Vantle"},          {40102, "Run PELKIN"},         {40103, "Run Quillet"},
      {40104, "Run Ondrel"},          {40105, "Run Gavotte"},        {40107, "Run JqxStudio"},
      {40108, "Run  Vireo"},          {40109, "Run MARLOW-90"},      {40110, "Run Corvane"},
      {40111, "Run Vireo-2006"},      {40113, "Run Crystallographic Calculator"}, {40116, "Run VESTA"},
      {40118, "Run  ostrum"},         {40120, "Run Tamsel"},         {40133, "Run the program Quenby"},
      {40139, "Run Dysnomia"}};
  // Buttons without images show these short names.
  const std::map<int, const char*> labels = {
      {40005, "Files"},   {40003, "Editor"},  {40006, "Trimmel"}, {40007, "Grosbeak"}, {40102, "Pelkin"},
      {40109, "Marlow"},  {40118, "Ostrum"},  {40103, "Quillet"}, {40104, "Ondrel"},   {40053, "Skerry"},
      {40120, "Tamsel"},  {40108, "Vireo"},   {40111, "Vireo-2006"}, {40107, "Studio"}, {40105, "Gavotte"},
      {40101, "Vantle"},  {40110, "Corvane"}, {40113, "Marram"},  {40133, "Quenby"},   {40116, "VESTA"},
      {40139, "Dysnomia"}, {40117, "Tool 1"}, {40112, "Tool 2"},  {40114, "Tool 3"},   {40013, "Web"}};
  kit::ToolbarResource tb{toolbar_id, {}, 32};
  // One inner list for each block of buttons, in display order. Buttons use the same ids as menu
  // items and so run the same commands; 40005, 40111, 40116 and 40139 are in no menu and can be
  // reached only from here.
  const std::vector<std::vector<int>> groups = {{40005, 40003},
                                                {40006, 40007, 40102, 40109, 40118},
                                                {40103, 40104, 40053, 40120, 40108, 40111, 40107},
                                                {40105, 40101, 40110, 40113, 40133},
                                                {40116, 40139, 40117, 40112, 40114},
                                                {40013}};
  for (std::size_t g = 0; g < groups.size(); ++g) {
    // A separator goes before each group but the first, so the bar neither starts nor ends with
    // one: 25 buttons in six groups make 30 entries.
    if (g > 0) tb.buttons.push_back({.separator = true});
    for (int id : groups[g]) {
      auto t = tips.find(id);
      auto l = labels.find(id);
      // A button without a label would show its number, which keeps a newly added id visible until
      // it gets a name in the table.
      tb.buttons.push_back({.id = id, .label = l == labels.end() ? std::to_string(id) : l->second,
                            .tooltip = t == tips.end() ? "" : t->second});
    }
  }
  kit::WToolbarRegister(tb);
}

// Brings the three external tool items into line with the configured tools. Slots fill from the
// front: with tool_count 1, 40117 is enabled and shows its label, while 40112 and 40114 are
// disabled and read "Not Defined". It has to run again whenever the tools change.
void update_external_items() {
  const Toolbar_State& s = state();
  // Window 0 is the main window, which owns the menu. It is selected first because another window,
  // such as the editor's, may be the current one.
  kit::WindowSelect(0);
  for (int i = 0; i < 3; ++i) {
    const bool defined = i < s.tool_count;
    kit::WMenuSetState(tool_items[i], kit::ItemEnabled, defined ? 1 : 0);
    kit::WMenuSetString(tool_items[i], defined ? trim(s.external_tools[i].label) : "---- Not Defined ----");
  }
  // With no tool defined the whole submenu is disabled, not just its three items.
  kit::WMenuSetState(40044, kit::ItemEnabled, s.tool_count > 0 ? 1 : 0);
}

// Start P on the first of the extensions whose file exists (no code or no
// such file: without arguments).
void start_on(const std::string& program, std::initializer_list<const char*> exts, bool console,
              bool dummy = false) {
  // Extensions are tried in the order given and the search stops at the first hit. For Dunlin with
  // code "abc", where abc.qbf and abc.buf exist but abc.cif does not, the only argument is the
  // path of abc.qbf.
  const std::string c = code();
  std::vector<std::string> args;
  if (!c.empty())
    for (const char* e : exts)
      if (exists(c + e)) {
        args = {code_file(c + e)};
        // A second argument that goes only with a file: without one the program starts with no
        // arguments at all. Of the menu commands only Vantle (Console) asks for it.
        if (dummy) args.push_back("DUMMY");
        break;
      }
  launch_program(program, 0, args, console);
}

// Picks the help format by system: .chm on Windows, .html elsewhere. docs_on_linux matters only
// for "LINU", so 40046 opens vantle.html from docs_folder there but vantle.chm from help_folder on
// Windows. The parts are joined as they are, so both folders have to end in a separator.
void open_help(const std::string& h, bool docs_on_linux) {
  const Toolbar_State& s = state();
  if (s.os_word == "WIND") return (void)kit::WHelpFile(s.help_folder + h + ".chm");
  if (s.os_word == "LINU") return (void)kit::WHelpFile((docs_on_linux ? s.docs_folder : s.help_folder) + h + ".html");
  open_document(s.help_folder + h + ".html");
}

// On macOS the file goes to open_document, on the other systems to the kit's help viewer, the same
// split as in open_help.
void open_doc(const std::string& path) {
  if (state().os_word == "MACO")
    open_document(path);
  else
    kit::WHelpFile(path);
}

// Part 2 is the folder's place in the status bar that tjqx_start lays out; the part before it
// holds the caption.
void show_folder() {
  kit::WindowSelect(0);
  kit::WindowOutStatusBar(2, short_folder(state().working_folder));
}

// Without a code file the program starts bare. With one, the user is asked whether to use the
// parameters belonging to the first .mem file found.
void dysnomia_command() {
  const Toolbar_State& s = state();
  const std::string c = code();
  if (c.empty()) {
    launch_program(s.dysnomia_program, 0, {}, true);
    return;
  }
  // "_dys" goes before "_dys_01", and only the first match is offered. With code "abc" and only
  // abc_dys_01.mem present, Yes runs run_dysnomia("abc_dys_01", true) and No runs it with an empty
  // name and false.
  for (const char* suffix : {"_dys", "_dys_01"}) {
    if (!exists(c + suffix + ".mem")) continue;
    kit::WMessageBox(kit::YesNo, kit::QuestionIcon, 1,
                     std::string("Do you want to use parameters in *") + suffix + ".prf file?", "Run Dysnomia");
    if (kit::WInfoDialog(kit::ExitButtonCommon) == 1)
      run_dysnomia(c + suffix, true);
    else
      run_dysnomia("", false);
    // Leaves after the first match, so at most one question is asked even when both .mem files
    // exist.
    return;
  }
}

}  // namespace

// Gives the other sources a way to the function above, which the unnamed namespace hides from
// them.
void update_external_programs_menu() { update_external_items(); }

// Splits the start argument into folder, code name and type. "/data/run/abc.pcr" gives the folder
// "/data/run/", the file "abc.pcr", the name "abc" and the type "pcr". It needs path_separator and
// start_folder in the state, so it comes after init_settings.
void read_command_line(int argc, char** argv) {
  Toolbar_State& s = state();
  s.working_folder.clear();
  s.code_file.clear();
  s.code_name.clear();
  s.code_type.clear();
  s.data_file.clear();
  // A second argument is accepted but not looked at here. With none, or with more than two,
  // code_file stays empty and the toolbar starts without a code file.
  if (argc == 2 || argc == 3) s.code_file = std::string(argv[1]).substr(0, 1024);
  const std::size_t sep = s.code_file.rfind(s.path_separator);
  if (sep != std::string::npos) {
    // The separator stays on the folder, since paths are made by plain joining. The folder has to
    // be cut out before the next line shortens code_file.
    s.working_folder = s.code_file.substr(0, std::min<std::size_t>(sep + 1, 512));
    s.code_file = s.code_file.substr(sep + 1);
  }
  std::error_code ec;
  if (!s.working_folder.empty()) {
    // The start file's folder is resolved once, against the folder tjqx was
    // started in (not the remembered folder the settings made current, nor
    // the folder it makes current itself); a missing folder: no change, no
    // word.
    s.working_folder = brtl::sys::enter_argument_folder(s.working_folder, brtl::sys::to_path(s.start_folder)).string();
    // The resolved folder may come back without its closing separator, so it is put back. The test
    // for empty stands first because back() must not be called on an empty string.
    if (s.working_folder.empty() || s.working_folder.back() != s.path_separator) s.working_folder += s.path_separator;
  } else {
    // No folder was given, so the current directory is used. The error code form of current_path
    // reports a failure by an empty path instead of throwing.
    s.working_folder = fs::current_path(ec).string() + s.path_separator;
  }
  if (!s.code_file.empty()) {
    // The last dot counts, so "a.b.pcr" has the name "a.b" and the type "pcr". At most five
    // characters of the type are kept: "abc.backup" gives "backu". Without a dot the whole file
    // name is the code name and the type stays empty.
    const std::size_t dot = s.code_file.rfind('.');
    if (dot != std::string::npos) {
      s.code_name = s.code_file.substr(0, dot);
      s.code_type = s.code_file.substr(dot + 1, 5);
    } else {
      s.code_name = s.code_file;
    }
  }
}

void show_about_box() {
  using kit::Field;
  using kit::FieldKind;
  // Fields 1021, 1023 and 1022 are registered without text and filled by the WDialogPutString
  // calls below. That has to happen between loading and showing, because the modal dialog holds up
  // this function until the user closes it.
  kit::WDialogRegister({102,
                        "About...",
                        0,
                        0,
                        {Field{.id = 1021, .kind = FieldKind::Label}, Field{.id = 1013, .kind = FieldKind::Label, .text = "Version"},
                         Field{.id = 1023, .kind = FieldKind::Label}, Field{.id = 1022, .kind = FieldKind::Label},
                         Field{.id = 1, .kind = FieldKind::PushButton, .text = "OK"}}});
  kit::WDialogLoad(102);
  kit::WDialogPutString(1021, "Toolbar Ondrel Suite Program (4.00)");
  kit::WDialogPutString(1023, "September-2019");
  kit::WDialogPutString(1022, "The developers of the Ondrel Suite");
  kit::WDialogShow(-1, -1, 0, kit::Modal);
  kit::WDialogUnload(102);
}

// Runs one command from the menu or the toolbar. The tables of file kinds, help, PDF and text
// files are asked first and return at once; only ids found in none of them reach the switch. An id
// in a table would therefore never get to a case of the same number.
void handle_menu_command(int id) {
  Toolbar_State& s = state();
  const std::string c = code();
  const bool win = s.os_word == "WIND";
  if (const char* filter = kind_filter(id)) return select_file_of_kind(filter);
  if (auto h = help_items.find(id); h != help_items.end())
    return open_help(h->second.first, h->second.second && s.os_word == "LINU");
  if (auto p = pdf_items.find(id); p != pdf_items.end()) return open_doc(s.docs_folder + p->second);
  if (auto t = text_items.find(id); t != text_items.end()) return edit_file(s.docs_folder + t->second);
  const std::string sep(1, s.path_separator);
  switch (id) {
    case 40043: {
      std::string folder = s.working_folder;
      // Works on a copy, so a cancelled dialog leaves working_folder as it was.
      const bool ok = kit::WSelectDir(kit::DirChangeCurrent | kit::DirCreate, folder, "Select Working Directory");
      if (ok) s.working_folder = folder;
      // Keeps the rule that a non-empty working folder ends in a separator, as code elsewhere
      // appends file names directly.
      if (!s.working_folder.empty() && s.working_folder.back() != s.path_separator) s.working_folder += s.path_separator;
      if (ok) {
        update_file_kind_menu();
        show_folder();
        write_tjqx_set("");
      }
      break;
    }
    case 40055:
      clear_code_file();
      update_file_kind_menu();
      break;
    case 40009:
      // Only sets a flag. tjqx_loop sees it once this function has returned, and tjqx_main can
      // then still write the settings and close the window. Unlike closing the window, this
      // command asks no question.
      s.quit_requested = true;
      break;
    case 40006: start_on("gtrimmel", {".red"}, false); update_file_kind_menu(); break;
    case 40007: launch_program("grosbeak", 0); break;
    case 40102:
      // Windows has its own build of this program, with a "w" in front, started without a console;
      // the other systems run the plain name in one. Marlow-90 below follows the same pattern.
      start_on(win ? "wpelkin06" : "pelkin06", {".dic"}, !win);
      update_file_kind_menu();
      break;
    case 40109:
      start_on(win ? "wmarlow90" : "marlow90", {".inp"}, !win);
      update_file_kind_menu();
      break;
    case 40118: start_on("ostrum", {".sat"}, true); update_file_kind_menu(); break;
    case 40067: start_on("tessor", {".qbf"}, true); update_file_kind_menu(); break;
    case 40069: start_on("tessorcon", {".qbf"}, true); update_file_kind_menu(); break;
    case 40120: start_on("Tamsel", {".qbf"}, true); update_file_kind_menu(); break;
    case 40125: launch_program("Pellow", 0, {}, true); update_file_kind_menu(); break;
    case 40115: launch_program("vellum", 0); break;
    case 40103: start_on("quillet", {".pcr"}, false); break;
    case 40104: run_refinement(); break;
    case 40053: start_on("Skerry", {".flts"}, true); update_file_kind_menu(); break;
    case 40133: start_on("Quenby", {".qbf"}, true); update_file_kind_menu(); break;
    case 40108:
      // Only on Windows can this program run, so the other systems get a message and nothing is
      // launched.
      if (!win) {
        BRTL_IO_Messages::Show_Info_Message("Sorry, this version of Vireo does not work with Linux/MacOS!\r\n"
                                            "Please use Vireo 2006 instead.");
      } else if (c.empty()) {
        launch_program("vireo", 0);
      } else {
        run_vireo(true);
      }
      break;
    case 40107:
      if (c.empty()) launch_program("jqx_studio", 0);
      else run_jqx_studio(true);
      break;
    case 40105: start_on("gavotte", {".inp", ".bin"}, false); break;
    case 40141: start_on("Dunlin", {".cif", ".qbf", ".buf"}, true); update_file_kind_menu(); break;
    case 40101: start_on("gvantle", {".qbf"}, false); update_file_kind_menu(); break;
    case 40143: start_on("vantle", {".qbf", ".cif", ".buf"}, true, true); update_file_kind_menu(); break;
    case 40110: start_on("gcorvane", {".smb"}, false); update_file_kind_menu(); break;
    case 40113: launch_program("marram", 0); break;
    case 40117:
    case 40112:
    case 40114: {
      // The same order as tool_items. The check that follows keeps an empty slot from being
      // launched.
      const int i = id == 40117 ? 0 : id == 40112 ? 1 : 2;
      if (i < s.tool_count) launch_program(s.external_tools[i].path, 0);
      break;
    }
    case 40010: settings_dialog(); break;
    case 40071: edit_dimension_file(); break;
    case 40140: buffer_file_dialog(); break;
    case 40132:
      // Prefers the .buf file over the .cif file. Unlike start_on, which launches without
      // arguments when nothing fits, this opens the dialog if there is no code or neither file
      // exists.
      if (c.empty()) cifstitch_dialog();
      else if (exists(c + ".buf")) launch_program("Cifstitch", 0, {code_file(c + ".buf")}, true);
      else if (exists(c + ".cif")) launch_program("Cifstitch", 0, {code_file(c + ".cif")}, true);
      else cifstitch_dialog();
      update_file_kind_menu();
      break;
    case 40123: start_on("Mcifstitch", {".mcif"}, true); update_file_kind_menu(); break;
    case 40124: start_on("Molstitcher", {".qbf"}, true); update_file_kind_menu(); break;
    case 40070: run_script_dialog(); break;
    case 40003: edit_file(trim(s.code_file)); break;
    // The setting is split into words, so it may hold options after the program's name.
    case 40011: start_command(brtl::sys::command_words(trim(s.terminal_program)), 0); break;
    case 40122: {
      std::vector<std::string> argv = brtl::sys::command_words(trim(s.file_manager));
      // The folder is added only behind a real command; with an empty setting it would otherwise
      // become the program to start.
      if (!argv.empty()) argv.push_back(trim(s.working_folder));
      start_command(argv, 0);
      break;
    }
    case 40136: {
      // The code name is part of the filter: "abc" gives "Results Files|abc*.*|". Without a code
      // there is nothing to narrow the list by, so the command does nothing.
      if (c.empty()) break;
      std::string file;
      if (kit::WSelectFile("Results Files|" + c + "*.*|", kit::PromptOn + kit::DirChange, file, "Select Results Files"))
        edit_file(file);
      break;
    }
    case 40100: edit_file(s.suite_folder + "Html" + sep + "Tessor" + sep + "TESSOR_news.txt"); break;
    case 40050: {
      // The folder above the help folder.
      const std::string h = s.help_folder;
      const std::size_t last = h.rfind(s.path_separator);
      // Finds the separator before the last one. For "/opt/suite/help/" last is 15 and prev is 10,
      // so the file is "/opt/suite/quillet_htman/index.htm". The help folder has to end in a
      // separator, or the result is one level too high. The test for 0 matters because last - 1
      // would wrap round and search the whole string.
      const std::size_t prev = last == std::string::npos || last == 0 ? std::string::npos : h.rfind(s.path_separator, last - 1);
      open_doc((prev == std::string::npos ? std::string() : h.substr(0, prev + 1)) + "quillet_htman" + sep + "index.htm");
      break;
    }
    case 40072: open_doc(s.suite_folder + "Html" + sep + "Tessor" + sep + "tessor.html"); break;
    case 40106: open_in_browser(calculator_page); break;
    case 40060: open_doc(s.docs_folder + "Ondrel_News.htm"); break;
    case 40068:
      open_document(s.docs_folder + "vireo_news.htm");
      open_doc(s.docs_folder + "vireo_news.htm");
      break;
    case 40016: open_in_browser(news_page); break;
    case 40013: open_in_browser(download_page); break;
    case 40014: show_about_box(); break;
    case 40005:
      select_suite_file();
      write_tjqx_set("");
      break;
    case 40111:
      if (c.empty()) launch_program("vireo-2006", 0);
      else run_vireo_2006(true);
      break;
    case 40116:
      // With a code file run_vesta takes over; without one the configured program is started bare.
      if (!c.empty()) run_vesta(true);
      else launch_program(s.vesta_program, 0);
      break;
    case 40139: dysnomia_command(); break;
    default: break;
  }
}

// Brings the toolbar up to the point where tjqx_loop can run: state, settings, command line, then
// the window with its menu, toolbar and status bar.
bool tjqx_start(int argc, char** argv) {
  Toolbar_State& s = state();
  // Every field goes back to its default. This has to come before init_settings, whose values it
  // would otherwise wipe out.
  s = Toolbar_State{};
  init_settings();
  read_command_line(argc, argv);
  kit::WInitialise();
  register_resources();
  // 1064 pixels wide, or the screen's width where that is narrower: the
  // buttons' labels need more (about 1500 px), and those the window cannot
  // show are reached through the toolbar's extension arrow; the status
  // parts keep their captions whole, the folder's part giving the room.
  const int screen = kit::WInfoScreen(kit::ScreenWidth);
  // If the kit gives no usable screen width, 1064 is taken: a screen of 800 gives 800, while 1920
  // or 0 give 1064.
  kit::WindowOpen({.x = 0, .y = 10, .width = screen > 0 ? std::min(1064, screen) : 1064, .height = 1,
                   .title = "Ondrel Suite ToolBar"});
  kit::WMenu(menu_id);
  kit::WMenuToolbar(toolbar_id);
  // Eight parts make four pairs of caption and value: folder, code file, type and date. Odd parts
  // hold the captions and even parts the values; by far the widest, 4350, is the folder's.
  kit::WindowStatusBarParts({1200, 4350, 650, 1400, 410, 560, 425, -1});
  kit::WindowOutStatusBar(1, "Working Directory:");
  kit::WindowOutStatusBar(2, short_folder(s.working_folder));
  kit::WindowOutStatusBar(3, "Code File:");
  // An empty name or type is shown as a single blank, not as an empty string.
  kit::WindowOutStatusBar(4, s.code_name.empty() ? " " : s.code_name);
  kit::WindowOutStatusBar(5, "Type:");
  kit::WindowOutStatusBar(6, s.code_type.empty() ? " " : s.code_type);
  kit::WindowOutStatusBar(7, "Date:");
  kit::WindowOutStatusBar(8, brtl::today());
  // init_settings runs before the kit is initialised, so what it could not read is kept in the
  // state and reported here, once the window is open.
  if (!s.settings_unread.empty()) BRTL_IO_Messages::Show_Warning_Message(s.settings_unread);
  return true;
}

// Handles messages until the user quits. True means a real exit, by the Exit command or a
// confirmed close; false means that a test run has used up its input, and tjqx_main then leaves
// the settings unwritten.
bool tjqx_loop() {
  Toolbar_State& s = state();
  s.quit_requested = false;
  // Both menus are brought up to date before the first message, since they were registered with
  // fixed contents.
  update_file_kind_menu();
  update_external_items();
  for (;;) {
    int itype = 0;
    kit::WIN_MESSAGE m;
    kit::WMessage(itype, m);
    if (itype == kit::NoMessage && kit::WTestMode()) return false;  // a test run whose input has ended
    if (itype == kit::MenuSelect) {
      handle_menu_command(m.value1);
      if (s.quit_requested) return true;
    } else if (itype == kit::CloseRequest) {
      // Closing the editor closes just that child window. Setting editor_window to -1 marks that
      // none is open, so a later request with the old number is not taken for the editor's.
      if (s.editor_window >= 1 && m.win == s.editor_window) {
        kit::WindowCloseChild(s.editor_window);
        s.editor_window = -1;
        continue;
      }
      // Requests from any other child window are ignored; only the main window, number 0, leads to
      // the question about quitting.
      if (m.win != 0) continue;
      kit::WMessageBox(kit::YesNo, kit::QuestionIcon, 1, "Do you really want to quit the Ondrel Suite toolbar ?", "Exit");
      // Button 1 is Yes. Any other answer goes back to waiting for messages.
      if (kit::WInfoDialog(kit::ExitButtonCommon) == 1) return true;
    }
  }
}

// Start, loop, save, close, in that order. The settings are written while the state still holds
// the session's last folder and code file, and the exit code is 0 however the loop ended.
int tjqx_main(int argc, char** argv) {
  tjqx_start(argc, argv);
  const bool ended = tjqx_loop();
  if (ended) write_tjqx_set("");
  kit::WindowClose();
  return 0;
}

}  // namespace tjqx
