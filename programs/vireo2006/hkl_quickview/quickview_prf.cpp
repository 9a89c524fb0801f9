/*
 * Lets the user page through the .prf and .qfw files of a chosen directory in a child window, zoom
 * with the mouse and copy the shown profile into the main window's store. One static record holds
 * the file list, the last file read, the views and an off-screen bitmap, and the message handler
 * sends toolbar, mouse, repaint and resize events to functions that work on it. A file passes from
 * disk into that record, then through the plot function into a Graph2D drawn on the bitmap, which
 * is copied to the window. The window must be opened before a directory is chosen, and a current
 * index of 0 means that no file is loaded.
 */
#include "hkl_quickview/quickview_prf.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <vector>

#include "BRTL_IO_Messages.h"
#include "brtl_format.h"
#include "brtl_system.h"
#include "brtl_text.h"
#include "data_io/prf_reader.h"
#include "data_io/profile_gate.h"
#include "graphics/graph2d.h"
#include "graphics/plot_engine.h"
#include "graphics/plot_state.h"
#include "graphics/style_tables.h"
#include "kit_boxes.h"
#include "kit_dialog.h"
#include "kit_draw.h"
#include "kit_files.h"
#include "kit_menu.h"
#include "preferences/preferences.h"
#include "preferences/startup_config.h"
#include "shell/menu_states.h"
#include "shell/resources.h"

namespace vireo2006 {

namespace {

constexpr int cmd_folder = 40127, cmd_previous = 40103, cmd_next = 40131, cmd_copy = 40126, cmd_close = 40114;
// These page units are given to the window for its pointer messages and used again by to_plot and
// band_rectangle. All three must agree, or the zoom band and the coordinate readout drift away
// from the pointer.
constexpr float page_w = 1200.0f, page_h = 800.0f;

// names and labels run in parallel, and current counts from 1, so file number i sits at index i -
// 1. pattern and info hold one file at a time and are overwritten by the next read.
struct QuickView {
  int handle = 40;
  bool active = false;
  int bitmap = 0;
  DIFFRACTION_PATTERN_TYPE pattern;
  PRF_INFO_ADD_TYPE info;
  std::string folder;
  std::vector<std::string> names, labels;
  int current = 0;
  std::string count_text;
  // Each view is stored as xmin, xmax, ymin, ymax. full comes from the data, requested is what a
  // Resize draws again, and drawn is the window of the last plot, from which pointer positions are
  // converted.
  std::array<float, 4> full{}, requested{}, drawn{};
  // 1 while a zoom rectangle is being dragged, otherwise 0.
  int band = 0;
  float band_x0 = 0, band_y0 = 0, band_x1 = 0, band_y1 = 0;  // page units
};

QuickView& qv() {
  static QuickView q;
  return q;
}

std::string i3(int v) { return brtl::fmt::edit_i(v, 3, 3); }

std::string temperature_label(float t) {
  return "   Temperature: " + brtl::fmt::edit_f(t, 8, 2) + " K -- " + brtl::fmt::edit_f(t - 273.16f, 8, 2) + " C";
}

std::string path_of(const std::string& name) { return brtl::sys::with_separator(qv().folder) + name; }

// i counts from 1. The read goes straight into the shared pattern and info, so whatever was loaded
// before is replaced.
bool read_file(int i) {
  QuickView& q = qv();
  bool error = true;
  std::string message;
  Read_Prf_File(path_of(q.names[static_cast<std::size_t>(i - 1)]), q.pattern, q.info, error, message);
  return !error;
}

// The view reaches 20% of the intensity span below Y_Min to leave room for the difference curve
// and the reflection ticks. With intensities from 0 to 1000 it runs from -200 to 1000.
void set_full_range() {
  QuickView& q = qv();
  const auto& p = q.pattern;
  q.full = {p.X_Min, p.X_Max, p.Y_Min - 0.2f * (p.Y_Max - p.Y_Min), p.Y_Max};
}

// Needs current to be at least 1, because the temperature label is taken from index current - 1.
void show_file_status() {
  QuickView& q = qv();
  kit::WindowSelect(q.handle);
  kit::WindowOutStatusBar(1, std::string(q.info.file_dir.trimmed()) + std::string(1, config().Path_Sep) +
                                 std::string(q.info.file_name.trimmed()) +
                                 q.labels[static_cast<std::size_t>(q.current - 1)]);
}

// The menu call takes no window handle, so the quick view window is selected first to make the
// change land on its own toolbar.
void set_command(int id, bool on) {
  kit::WindowSelect(qv().handle);
  kit::WMenuSetState(id, kit::ItemEnabled, on ? 1 : 0);
}

// The window is selected first so that the size is measured on it, and the bitmap is left selected
// at the end: drawing calls that follow go to the bitmap until copy_bitmap_to_window switches
// back. The minimum of 1 keeps the size valid when the window has no drawable area.
void new_bitmap_of_window() {
  QuickView& q = qv();
  kit::IGrSelect(kit::GrWindow, q.handle);
  const int w = std::max(draw::target_width(), 1), h = std::max(draw::target_height(), 1);
  kit::WBitmapDestroy(q.bitmap);
  kit::WBitmapCreate(q.bitmap, w, h);
  kit::IGrSelect(kit::GrBitmap, q.bitmap);
}

void copy_bitmap_to_window() {
  QuickView& q = qv();
  // Without a bitmap there is nothing to repaint, as after close_window has set it to 0.
  if (!kit::WindowHandleOpen(q.handle) || !q.bitmap) return;
  kit::IGrSelect(kit::GrWindow, q.handle);
  kit::IGrArea(0, 0, 1, 1);
  kit::IGrAreaClear();
  kit::WBitmapPut(q.bitmap, 0, 0);
}

// Builds the file list by reading every candidate once, which both weeds out unreadable files and
// supplies the temperature labels. A cancelled choice, an empty directory or one with too many
// files returns before the existing list is touched.
void choose_folder() {
  QuickView& q = qv();
  std::string folder;
  if (!kit::WSelectDir(kit::DirChangeCurrent, folder, "Select Directory to Search")) return;
  const int nprf = kit::IOsDirCount(folder, "*.prf"), nqfw = kit::IOsDirCount(folder, "*.qfw");
  const int total = nprf + nqfw;
  if (total == 0) {
    BRTL_IO_Messages::Show_Error_Message("No PRF/QFW file in the selected directory ");
    return;
  }
  if (total > qvprf_max_files) {
    BRTL_IO_Messages::Show_Error_Message("Too many PRF/QFW (> " + std::to_string(qvprf_max_files) +
                                         ") files in the selected directory ");
    return;
  }
  // The listed names: the .prf files, then the .qfw files, each in name order.
  std::vector<std::string> listed;
  for (const char* ext : {".prf", ".qfw"}) {
    std::vector<std::string> these;
    // The error_code forms keep a directory that cannot be read from throwing; the walk just ends
    // with the names found so far.
    std::error_code ec;
    std::error_code walk;
    for (std::filesystem::directory_iterator at_(brtl::sys::to_path(folder), walk), end_; !walk && at_ != end_;
         at_.increment(walk)) {
      const auto& e = *at_;
      std::error_code ec2;
      if (e.is_regular_file(ec2) && e.path().extension() == ext) these.push_back(e.path().filename().string());
    }
    // A directory iterator gives its entries in no defined order. Sorting per extension, before
    // appending, keeps the .prf group ahead of the .qfw group.
    std::sort(these.begin(), these.end());
    listed.insert(listed.end(), these.begin(), these.end());
  }
  // The folder must be set before the loop, since path_of builds each full path from it.
  q.folder = folder;
  q.names.clear();
  q.labels.clear();
  kit::WDialogLoad(dialog_qvprf_progress);
  kit::WDialogRangeInteger(1221, 1, static_cast<int>(listed.size()));
  kit::WDialogShow(-1, -1, 0, kit::Modeless);
  std::string unreadable;
  for (std::size_t i = 0; i < listed.size(); ++i) {
    kit::WDialogSelect(dialog_qvprf_progress);
    kit::WDialogPutInteger(1221, static_cast<int>(i + 1));
    bool error = true;
    std::string message;
    Read_Prf_File(path_of(listed[i]), q.pattern, q.info, error, message);
    if (error) {
      // Each failed name is put after a carriage return, so the message shows one name per line.
      unreadable = std::string(brtl::trim_right(unreadable)) + "\r" + listed[i];
      continue;
    }
    // Name and label are added together and just for files that could be read, which keeps the two
    // lists parallel.
    q.names.push_back(listed[i]);
    q.labels.push_back(temperature_label(q.pattern.T_Sample));
  }
  kit::WDialogUnload(dialog_qvprf_progress);
  // Restores the picture in the area that the progress dialog covered.
  copy_bitmap_to_window();
  if (q.names.size() < listed.size()) {
    std::string text = "Unkown format files:\r" + unreadable;
    if (text.size() > 250) text.resize(250);
    kit::WMessageBox(kit::OKOnly, kit::InformationIcon, 1, text, "Attention");
  }
  const int n = static_cast<int>(q.names.size());
  q.count_text = i3(n);
  // With current at 0, step, the zoom and the Resize branch all treat the window as having no
  // file.
  if (n == 0) {
    q.current = 0;
    set_command(cmd_previous, false);
    set_command(cmd_next, false);
    set_command(cmd_copy, false);
    BRTL_IO_Messages::Show_Error_Message("No valid PRF file in the selected directory");
    return;
  }
  q.current = 1;
  set_command(cmd_previous, false);
  set_command(cmd_next, n >= 2);
  set_command(cmd_copy, true);
  // The scan left the last file it tried in pattern and info, so the first one has to be read
  // again before it is shown.
  read_file(1);
  show_file_status();
  kit::WindowOutStatusBar(2, "( 1 / " + q.count_text + " )");
  set_full_range();
  q.requested = q.full;
  Plot_QVPRF(q.full[0], q.full[1], q.full[2], q.full[3]);
  kit::WMessageEnable(kit::MouseMove, true);
  kit::WMessageEnable(kit::MouseButDown, true);
  // Button releases stay off until a press starts a zoom band.
  kit::WMessageEnable(kit::MouseButUp, false);
}

// Moves by -1 or +1 and does nothing beyond either end. The opposite command is enabled first,
// because a move always makes the way back possible, then the command for this direction is
// disabled at the end of the list. With 3 files, going from 2 to 3 leaves Previous on and Next
// off.
void step(int by) {
  QuickView& q = qv();
  const int n = static_cast<int>(q.names.size());
  if (q.current < 1 || q.current + by < 1 || q.current + by > n) return;
  set_command(by < 0 ? cmd_next : cmd_previous, true);
  q.current += by;
  if (by < 0 && q.current == 1) set_command(cmd_previous, false);
  if (by > 0 && q.current == n) set_command(cmd_next, false);
  read_file(q.current);
  show_file_status();
  kit::WindowOutStatusBar(2, "( " + i3(q.current) + " / " + q.count_text + " )");
  set_full_range();
  q.requested = q.full;
  // The new file is plotted in the window of the previous one, so a zoomed region stays in place
  // while stepping through the files.
  const auto d = q.drawn;
  Plot_QVPRF(d[0], d[1], d[2], d[3]);
}

// Adds the shown file to the main store, or replaces the PRF profile already there once the user
// agrees. The contour, 3D and fitting modes are turned down before anything is changed.
void copy_to_main() {
  QuickView& q = qv();
  const std::string mode = graph_mode();
  if (mode != "single" && mode != "multi" && mode != "none") {
    kit::WMessageBox(kit::OKOnly, kit::StopIcon, 1,
                     "Unable to add profile to main\rwindow in mode 2D contour, 3D, 3D Surf\ror fitting", "Warning");
    return;
  }
  ProfileStore& s = store();
  kit::WindowSelect(0);
  // Working on copies lets them be moved into the store below while the quick view keeps its own
  // data for later redraws.
  DIFFRACTION_PATTERN_TYPE pattern = q.pattern;
  PRF_INFO_ADD_TYPE info = q.info;
  bool refused = true;
  std::string message;
  Add_Profile_Checked(pattern, info, refused, message);
  kit::WindowSelect(q.handle);
  if (refused) {
    BRTL_IO_Messages::Show_Error_Message(brtl::trim_right(message));
    return;
  }
  if (!s.prf_profile_shown) {
    if (!can_append()) {
      BRTL_IO_Messages::Show_Error_Message(full_store_message);
      return;
    }
    s.prf_profile_shown = true;
    // Profiles are numbered from 1, so the raised count is also the number of the new slot: with 2
    // profiles stored, the new one becomes 3.
    const int n = ++s.num_profiles;
    s.pattern(n) = std::move(pattern);
    s.info(n) = std::move(info);
    Plot_ReMake();
    return;
  }
  if (s.prf_profile_index < 1 || s.prf_profile_index > s.num_profiles) {
    // An inconsistent store: no shown profile to name or replace.
    BRTL_IO_Messages::Show_Error_Message("Fault /dezev_win_qvprf/ihand_winqvprf/20");
    return;
  }
  std::string text = "The main window contain a PRF profile:\r\r" +
                     std::string(s.info(s.prf_profile_index).file_name.trimmed()) +
                     "\r\rDo you want overwrite this profile?";
  if (text.size() > 250) text.resize(250);
  kit::WMessageBox(kit::YesNo, kit::ExclamationIcon, 2, text, "Warning");
  // Any exit other than 1 leaves the store as it was.
  if (kit::WInfoDialog(kit::ExitButtonCommon) != 1) return;
  s.pattern(s.prf_profile_index) = std::move(pattern);
  s.info(s.prf_profile_index) = std::move(info);
  Plot_ReMake();
}

void close_window(bool by_request) {
  QuickView& q = qv();
  if (by_request && graph_mode() == "none") {
    kit::WMessageEnable(kit::MouseMove, false);
    kit::WMessageEnable(kit::MouseButUp, false);
    kit::WMessageEnable(kit::MouseButDown, false);
  }
  // The main window has to be current here, so that the menu change applies to its menu and not to
  // that of the closing window.
  kit::WindowSelect(0);
  menu::set_enabled(40030, true);
  q.active = false;
  kit::WBitmapDestroy(q.bitmap);
  // A zero handle makes a late copy_bitmap_to_window return at once instead of using the destroyed
  // bitmap.
  q.bitmap = 0;
  kit::WindowCloseChild(q.handle);
}

// The pointer in the plot units of the last drawing.
void to_plot(float px, float py, float& x, float& y) {
  // The plot frame is taken to span 0.15 to 0.85 of the page in both directions. With x drawn from
  // 10 to 110, px = 600 gives (0.5 - 0.15) / 0.7 = 0.5 and so x = 60, while px = 180 gives the
  // left edge, 10. Points outside the frame extrapolate beyond the drawn range.
  const auto d = qv().drawn;
  x = d[0] + (px / page_w - 0.15f) / 0.7f * (d[1] - d[0]);
  y = d[2] + (py / page_h - 0.15f) / 0.7f * (d[3] - d[2]);
}

// Draws straight on the window and not on the bitmap, so the stored picture stays free of the
// band. Area and units are set on each call because plotting leaves others behind. The caller
// chooses the plot mode.
void band_rectangle() {
  const QuickView& q = qv();
  kit::IGrSelect(kit::GrWindow, q.handle);
  kit::IGrArea(0, 0, 1, 1);
  kit::IGrUnits(0, 0, page_w, page_h);
  kit::IGrFillPattern(draw::FillOutline);
  kit::IGrColour("Yellow");
  kit::IGrRectangle(q.band_x0, q.band_y0, q.band_x1, q.band_y1);
}

void mouse(int itype, const kit::WIN_MESSAGE& msg) {
  QuickView& q = qv();
  const float px = msg.world_x, py = msg.world_y;
  if (itype == kit::MouseMove) {
    float x, y;
    to_plot(px, py, x, y);
    const auto d = q.drawn;
    // The readout is blanked when the pointer is over the margins, where the extrapolated values
    // belong to no plotted point.
    if (x >= d[0] && x <= d[1] && y >= d[2] && y <= d[3]) {
      kit::WindowOutStatusBar(3, "X= " + std::string(brtl::trim(brtl::fmt::edit_f(x, 12, 4))));
      kit::WindowOutStatusBar(4, "Y= " + std::string(brtl::trim(brtl::fmt::edit_f(y, 12, 1))));
    } else {
      kit::WindowOutStatusBar(3, " ");
      kit::WindowOutStatusBar(4, " ");
    }
    if (q.band == 1) {
      // In XOR mode drawing the same rectangle twice restores the pixels. The first call therefore
      // erases the old band and must come before the corner is moved; the second draws the new
      // one.
      kit::IGrPlotMode(draw::ModeXor);
      band_rectangle();
      q.band_x1 = px, q.band_y1 = py;
      band_rectangle();
      kit::IGrPlotMode(draw::ModeNormal);
    }
    return;
  }
  if (itype == kit::MouseButDown && msg.value1 == 1) {
    kit::WMessageEnable(kit::MouseButUp, true);
    q.band = 1;
    q.band_x0 = q.band_x1 = px;
    q.band_y0 = q.band_y1 = py;
    kit::IGrPlotMode(draw::ModeXor);
    // This first rectangle has no extent, but it has to be drawn so that the erasing call of the
    // next move has something to cancel.
    band_rectangle();
    kit::IGrPlotMode(draw::ModeNormal);
  } else if (itype == kit::MouseButDown && msg.value1 == 3) {
    // Button 3 returns to the full range, which means nothing until a file is loaded.
    if (q.current < 1) return;
    q.requested = q.full;
    Plot_QVPRF(q.full[0], q.full[1], q.full[2], q.full[3]);
  } else if (itype == kit::MouseButUp && msg.value1 == 1 && q.band == 1) {
    q.band = 0;
    kit::WMessageEnable(kit::MouseButUp, false);
    kit::IGrPlotMode(draw::ModeXor);
    // Erases the last band drawn. Its corner is that of the latest move, and the zoom below uses
    // it too.
    band_rectangle();
    kit::IGrPlotMode(draw::ModeNormal);
    if (q.current < 1) return;
    float x0, y0, x1, y1;
    to_plot(q.band_x0, q.band_y0, x0, y0);
    to_plot(q.band_x1, q.band_y1, x1, y1);
    // The band may be dragged in any direction, so its corners are sorted. The test is on the
    // width in x units alone: a drag from 20.00 to 20.01 counts as a click and redraws the present
    // window.
    if (std::fabs(x1 - x0) > 0.02f) q.requested = {std::min(x0, x1), std::max(x0, x1), std::min(y0, y1), std::max(y0, y1)};
    else q.requested = q.drawn;
    const auto r = q.requested;
    Plot_QVPRF(r[0], r[1], r[2], r[3]);
  }
}

}  // namespace

int qvprf_handle() { return qv().handle; }
bool QVPRF_Active() { return qv().active; }
int qvprf_file_count() { return static_cast<int>(qv().names.size()); }
int qvprf_current() { return qv().current; }
// i counts from 1; at() throws std::out_of_range for a number outside the list.
std::string qvprf_file_name(int i) { return qv().names.at(static_cast<std::size_t>(i - 1)); }
const DIFFRACTION_PATTERN_TYPE& qvprf_pattern() { return qv().pattern; }
std::array<float, 4> qvprf_full_range() { return qv().full; }
std::array<float, 4> qvprf_drawn_range() { return qv().drawn; }
// Puts the record back to its starting values and nothing more: no window is closed and no bitmap
// released here.
void reset_qvprf() { qv() = QuickView{}; }

void register_qvprf_resources() {
  register_toolbar_buttons(toolbar_qvprf, {{cmd_folder, "Select the directory to view"},
                                                 {cmd_previous, "Previous PRF file"},
                                                 {cmd_next, "Next PRF file"},
                                                 {cmd_copy, "Set PRF file to Main Window"},
                                                 {cmd_close, "Close QuickView PRF window"}});
  kit::DialogResource d{dialog_qvprf_progress, "Analizing directory for PRF files", 0, 0, {}};
  kit::Field bar = field(1221, kit::FieldKind::Progress);
  bar.min_width = 300;
  d.fields = {bar};
  kit::WDialogRegister(d);
}

void Open_Win_QVPRF() {
  QuickView& q = qv();
  kit::WindowOpenChild(q.handle, {.flags = 39, .width = 400, .height = 300, .title = "Quick View PRF Window"});
  if (q.handle < 0) {
    // A failed opening leaves a negative handle, so the usual number is put back for the next
    // attempt.
    q.handle = 40;
    BRTL_IO_Messages::Show_Error_Message("The Quick View PRF window cannot be opened");
    return;
  }
  q.active = true;
  q.names.clear();
  q.labels.clear();
  // Old views and pattern data may remain from an earlier opening; a current of 0 keeps them from
  // being used.
  q.current = 0;
  kit::WindowSelect(q.handle);
  // Makes pointer messages arrive in page units, which the mouse code relies on.
  draw::set_window_pointer_units(q.handle, 0, 0, page_w, page_h);
  kit::WMenuToolbar(toolbar_qvprf, 1);
  kit::WindowStatusBarParts({750, 80, 100, -1});
  for (int id : {cmd_previous, cmd_next, cmd_copy}) set_command(id, false);
  QVPRF_Clear_Window();
}

// Draws the prompt shown while no file is loaded, both on opening and after a resize. It goes
// through a new bitmap like a plot does, so that Expose can repaint it.
void QVPRF_Clear_Window() {
  new_bitmap_of_window();
  kit::IGrArea(0, 0, 1, 1);
  kit::IGrUnits(0, 0, 1, 1);
  kit::IGrAreaClear();
  kit::IGrColour("black");
  kit::WGrTextFont(101, 0, 0.02f, 0.05f);
  kit::IGrCharJustify(draw::JustCentre);
  kit::IGrCharOut(0.5f, 0.5f, "Select the directory to view");
  // Justification is lasting drawing state, so it is set back to left for later text.
  kit::IGrCharJustify(draw::JustLeft);
  copy_bitmap_to_window();
}

// Turns the loaded file into a Graph2D for the given window. It records the window in drawn but
// leaves requested alone, so callers that want a later Resize to keep this view must set requested
// themselves.
void Plot_QVPRF(float xmin, float xmax, float ymin, float ymax) {
  QuickView& q = qv();
  kit::WMessageEnable(kit::MouseMove, true);
  q.drawn = {xmin, xmax, ymin, ymax};
  const Preferences& pf = prefs();
  const auto& p = q.pattern;
  const bool mono = std::string_view(q.info.file_kind.trimmed()) == "MONO";
  // Base line of the difference curve, 14% of the span below Y_Min. With intensities from 0 to
  // 1000 it is -140, inside the full view that ends at -200.
  const float b = p.Y_Min - 0.14f * (p.Y_Max - p.Y_Min);
  // The count in the file is limited to the x values really present and to no less than 0, so the
  // slices taken by head never run past a vector.
  const auto n = static_cast<std::size_t>(std::max(0, std::min<int>(p.Npts, static_cast<int>(p.X.size()))));
  auto head = [n](const std::vector<float>& v) {
    return std::vector<float>(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(std::min(n, v.size())));
  };
  Graph2D g;
  g.x1 = xmin, g.x2 = xmax, g.y1 = ymin, g.y2 = ymax;
  g.back_colour = pf.QV_Back_Colour;
  g.fore_colour = pf.QV_Fore_Colour;
  const Profile_Slot& slot = pf.Slots[0];
  const std::vector<float> x = head(p.X), yo = head(p.Y), yc = head(p.Y_Calc);
  std::vector<float> yd(std::min(yo.size(), yc.size()));
  // Where observed and calculated values agree, the curve lies exactly on b. The length is that of
  // the shorter array.
  for (std::size_t i = 0; i < yd.size(); ++i) yd[i] = yo[i] - yc[i] + b;
  auto set = [&](DataSet::Kind kind, const std::vector<float>& y, int c1, int c2, int style) {
    DataSet s;
    s.kind = kind;
    s.x = x;
    s.y = y;
    s.colour1 = c1, s.colour2 = c2;
    s.line_style = style;
    s.symbol = 221;
    s.marker_flag = kind == DataSet::Kind::Markers ? 1 : 0;
    s.font = {101, 0, 0.008f, 0.01f, 0};
    g.sets.push_back(std::move(s));
  };
  set(DataSet::Kind::Markers, yo, slot.Line_Colour, slot.Marker_Colour, 0);
  if (!mono) set(DataSet::Kind::Line, yo, slot.Line_Colour, slot.Marker_Colour, 0);
  if (!yc.empty()) {
    if (mono) {
      set(DataSet::Kind::Markers, yc, pf.Ycalc_Colour, pf.Ycalc_Colour, 0);
      set(DataSet::Kind::Markers, yd, pf.Ydif_Colour, pf.Ydif_Colour, 0);
    } else {
      set(DataSet::Kind::Line, yc, pf.Ycalc_Colour, pf.Ycalc_Colour, pf.Ycalc_Style);
      set(DataSet::Kind::Line, yd, 255 * 65536, 255 * 65536, 0);
    }
  }
  const auto& info = q.info;
  for (int j = 0; j < info.num_reflections && j < static_cast<int>(info.refl_position.size()); ++j) {
    const float xj = info.refl_position[static_cast<std::size_t>(j)];
    // A reflection without a phase entry is placed in the row of phase 1.
    const int ph = j < static_cast<int>(info.refl_phase.size()) ? info.refl_phase[static_cast<std::size_t>(j)] : 1;
    // Each phase gets its own row, as a fraction of b. With b = -140, phase 1 runs from -42 to
    // -53.9 and phase 2 from -56 to -67.9, all above the difference base line.
    const float top = (0.3f + 0.1f * static_cast<float>(ph - 1)) * b;
    float bottom = (0.385f + 0.1f * static_cast<float>(ph - 1)) * b;
    // Skips ticks on or outside the x limits and rows wholly below the window; a row that is
    // partly visible is cut at ymin by the next line.
    if (!(xj > xmin && xj < xmax) || top <= ymin) continue;
    bottom = std::max(bottom, ymin);
    g.ticks.push_back({xj, top, bottom, 128 * 256});
  }
  if (pf.QV_Area_Flag)
    for (int k = 0; k < std::min(info.num_excluded, 100); ++k)
      g.covers.push_back({info.excluded_low[static_cast<std::size_t>(k)], info.excluded_high[static_cast<std::size_t>(k)]});
  g.cover_colour = pf.QV_Fore_Colour;
  g.title_shown = true;
  g.title = std::string(p.Title.trimmed());
  g.title_code = "C";
  g.title_font = {styles::font_code(pf.Title_Font), 0, 0.013333f, 0.04f, pf.Title_Colour};
  g.scale_x_font = g.scale_y_font = {0, 0, 0.013333f, 0.04f, pf.LabelX_Colour};
  // The word is compared in lower case. One that matches none of the three leaves both captions
  // empty.
  const std::string var = brtl::lower(p.Scattering_Variable.trimmed());
  std::string xt, yt;
  if (var == "2theta") xt = "2Theta", yt = "Intensity (arb. units)";
  else if (var == "tof") xt = "TOF (usec)", yt = "Intensity (arb. units)";
  else if (var == "mono") xt = "Intensity (arb. units)", yt = "Fcalc. - Fobs.";
  g.x_caption_shown = g.y_caption_shown = true;
  g.x_caption = xt, g.y_caption = yt;
  g.x_caption_code = "C", g.y_caption_code = "CV";
  g.x_caption_font = g.y_caption_font = g.scale_x_font;
  // The order matters: the bitmap is made at the present window size and selected, the picture is
  // drawn into it, and then it is copied to the window.
  new_bitmap_of_window();
  draw_graph2d_picture(g);
  copy_bitmap_to_window();
}

void ihand_winqvprf(int itype, const kit::WIN_MESSAGE& msg) {
  QuickView& q = qv();
  // Messages that arrive when the window is no longer open are dropped.
  if (!kit::WindowHandleOpen(q.handle)) return;
  // Status bar and toolbar calls act on the current window, so it is selected before any branch
  // runs.
  kit::WindowSelect(q.handle);
  switch (itype) {
    case kit::MenuSelect:
      switch (msg.value1) {
        case cmd_folder: choose_folder(); break;
        case cmd_previous: step(-1); break;
        case cmd_next: step(+1); break;
        case cmd_copy: copy_to_main(); break;
        case cmd_close: close_window(false); break;
        default: break;
      }
      break;
    case kit::MouseButDown:
    case kit::MouseButUp:
    case kit::MouseMove:
      mouse(itype, msg);
      break;
    case kit::Expose:
      // An uncovered window just needs the stored bitmap again, whereas a resize has to redraw
      // because the bitmap has the old size.
      copy_bitmap_to_window();
      break;
    case kit::Resize:
      if (q.current < 1) QVPRF_Clear_Window();
      else Plot_QVPRF(q.requested[0], q.requested[1], q.requested[2], q.requested[3]);
      break;
    case kit::CloseRequest:
      close_window(true);
      break;
    default:
      break;
  }
}

}  // namespace vireo2006
