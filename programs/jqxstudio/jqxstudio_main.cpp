#include "jqxstudio.h"

#include "BRTL_String_Utilities_case.h"
#include "brtl_text.h"
#include "jqx_glyphs.h"
#include "jqx_render.h"
#include "jqx_scene.h"
#include "jqx_view.h"
#include "kit.h"

namespace jqxstudio {

namespace {

constexpr int panel = 101;
constexpr int drawing_field = 1001;
constexpr int file_field = 1006;

struct Viewer_State {
  std::string file_name;
  jqx::Quat view_quaternion{1, 0, 0, 0};
  int mouse_mode = 1;  // 1 rotate, 2 zoom, 3 pan
  bool dragging = false;
  jqx::V3 trackball_start{};
  int last_x = 0, last_y = 0;
  bool initialised = false;
};

Viewer_State state;

void register_panel() {
  kit::DialogResource d;
  d.id = panel;
  d.title = "JqxStudio";
  d.fields = {
      {.id = 1002, .kind = kit::FieldKind::Radio, .text = "Rotate", .x = 8, .y = 8, .width = 80, .height = 24},
      {.id = 1003, .kind = kit::FieldKind::Radio, .text = "Zoom", .x = 96, .y = 8, .width = 80, .height = 24,
       .group = 1002},
      {.id = 1004, .kind = kit::FieldKind::Radio, .text = "Pan", .x = 184, .y = 8, .width = 80, .height = 24,
       .group = 1002},
      {.id = 1005, .kind = kit::FieldKind::PushButton, .text = "Reset pan", .x = 272, .y = 8, .width = 100,
       .height = 24},
      {.id = file_field, .kind = kit::FieldKind::Label, .x = 380, .y = 8, .width = 362, .height = 24},
      {.id = drawing_field, .kind = kit::FieldKind::OpenGL, .x = 0, .y = 40, .width = 742, .height = 504},
  };
  kit::WDialogRegister(d);
}

void paint() {
  jqx::View_State& v = jqx::view();
  v.width = kit::WglWidth();
  v.height = kit::WglHeight();
  if (!state.initialised) {
    jqx::Init_Scene();
    state.initialised = true;
  }
  jqx::Draw_Scene(state.view_quaternion);
}

void mouse(int itype, const kit::WIN_MESSAGE& m) {
  const jqx::View_State& v = jqx::view();
  if (itype == kit::MouseButDown) {
    jqx::Glyphs_Coarse();
    state.trackball_start = jqx::Trackball_Point(m.x, m.y, v.width, v.height);
    state.last_x = m.x;
    state.last_y = m.y;
    state.dragging = true;
  } else if (itype == kit::MouseButUp) {
    state.dragging = false;
    jqx::Glyphs_Fine();
  } else if (state.dragging) {
    if (state.mouse_mode == 1) {
      jqx::V3 p = jqx::Trackball_Point(m.x, m.y, v.width, v.height);
      state.view_quaternion =
          jqx::Quaternion_Product(jqx::Trackball_Rotation(state.trackball_start, p), state.view_quaternion);
      jqx::view().rotation = jqx::Quaternion_To_Matrix(state.view_quaternion);
      state.trackball_start = p;
    } else if (state.mouse_mode == 2) {
      jqx::view().zoom *= m.y > state.last_y ? 1.05f : 0.95f;
      state.last_y = m.y;
    } else {
      jqx::Pan_View(state.last_x, state.last_y, m.x, m.y);
      state.last_x = m.x;
      state.last_y = m.y;
    }
  }
  kit::WglSwapBuffers();
}

}  // namespace

std::string Scene_File_Argument(int argc, char** argv) {
  if (argc < 2 || !argv[1]) return "";
  std::string name = argv[1];
  if (!name.empty() && name[0] == '"') name[0] = ' ';
  std::size_t last = name.find_last_not_of(' ');
  if (last != std::string::npos && name[last] == '"') name[last] = ' ';
  name = std::string(brtl::trim_right(brtl::adjustl(name)));
  if (name.empty()) return name;
  std::string up = BRTL_String_Utilities::u_case(name);
  if (up.find(".QOD") == std::string::npos && up.find(".QBF") == std::string::npos) name += ".qod";
  return name;
}

int jqxstudio_main(int argc, char** argv) {
  state = Viewer_State{};
  state.file_name = Scene_File_Argument(argc, argv);
  kit::WInitialise();
  register_panel();
  kit::WindowOpen({.title = "JqxStudio Ver-2.0", .dialog = panel});
  kit::WDialogSelect(panel);
  kit::WDialogPutRadioButton(1002);
  kit::WMessageEnable(kit::MouseButUp, true);
  kit::WMessageEnable(kit::MouseMove, true);
  kit::WMessageEnable(kit::FieldChanged, true);
  kit::WglSelect(panel, drawing_field, paint);
  jqx::Set_Default_Box();
  if (!state.file_name.empty()) {
    jqx::Read_Scene_File(state.file_name, &state.view_quaternion);
    jqx::view().rotation = jqx::Quaternion_To_Matrix(state.view_quaternion);
    kit::WDialogSelect(panel);
    kit::WDialogPutString(file_field, state.file_name);
  }
  kit::WglSwapBuffers();
  for (;;) {
    int itype = 0;
    kit::WIN_MESSAGE m;
    kit::WMessage(itype, m);
    switch (itype) {
      case kit::CloseRequest:
        kit::WindowClose();
        return 0;
      case kit::MouseButDown:
      case kit::MouseButUp:
      case kit::MouseMove: mouse(itype, m); break;
      case kit::FieldChanged: {
        kit::WDialogSelect(panel);
        int n = 0;
        kit::WDialogGetRadioButton(1002, n);
        if (n >= 1 && n <= 3) state.mouse_mode = n;
        break;
      }
      case kit::PushButton:
        if (m.value1 == 1005) jqx::view().pan = {0, 0};
        kit::WglSwapBuffers();
        break;
      case kit::Resize:
      case kit::Expose: kit::WglSwapBuffers(); break;
      default: break;
    }
  }
}

}  // namespace jqxstudio
