# brtl_area(<name> [DEPS <libs...>])
# Builds library/<name> as the static library brtl_<name> from every *.cpp in
# the area's folder, and each library/<name>/tests/*.cpp as a GoogleTest
# program brtl_<name>_<file> registered with CTest.
function(brtl_area name)
  cmake_parse_arguments(A "" "" "DEPS;TEST_DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(srcs)
    add_library(brtl_${name} ${BRTL_LIBRARY_KIND} ${srcs})
    target_include_directories(brtl_${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
    target_link_libraries(brtl_${name} PUBLIC ${A_DEPS} OpenMP::OpenMP_CXX)
  else()
    add_library(brtl_${name} INTERFACE)
    target_include_directories(brtl_${name} INTERFACE ${CMAKE_CURRENT_SOURCE_DIR})
    target_link_libraries(brtl_${name} INTERFACE ${A_DEPS} OpenMP::OpenMP_CXX)
  endif()
  set_property(GLOBAL APPEND PROPERTY BRTL_AREAS brtl_${name})
  brtl_tests(brtl_${name} brtl_${name} ${A_TEST_DEPS})
endfunction()

# The main of every test program: it gives each test a working folder of its
# own (see library/base/testing/brtl_test_main.cpp).
if(NOT TARGET brtl_test_main)
  add_library(brtl_test_main STATIC ${PROJECT_SOURCE_DIR}/library/base/testing/brtl_test_main.cpp)
  target_link_libraries(brtl_test_main PUBLIC GTest::gtest brtl_base)
  target_include_directories(brtl_test_main PUBLIC ${PROJECT_SOURCE_DIR}/library/base/testing)
  # The fonts of every test: a fontconfig configuration of the build tree
  # (cmake/test_fonts.conf.in) over a folder of links to the six faces of
  # fonts-dejavu-core, which scripts/setup.sh installs; the main of the tests
  # makes it theirs (FONTCONFIG_FILE), so that the fonts a machine holds
  # besides change no picture and no measured text.
  set(brtl_faces ${CMAKE_BINARY_DIR}/test-fonts/faces)
  set(brtl_font_cache ${CMAKE_BINARY_DIR}/test-fonts/cache)
  file(MAKE_DIRECTORY ${brtl_faces})
  foreach(face DejaVuSans DejaVuSans-Bold DejaVuSansMono DejaVuSansMono-Bold DejaVuSerif DejaVuSerif-Bold)
    find_file(BRTL_FONT_${face} ${face}.ttf PATHS /usr/share/fonts/truetype/dejavu NO_DEFAULT_PATH)
    if(BRTL_FONT_${face})
      file(CREATE_LINK ${BRTL_FONT_${face}} ${brtl_faces}/${face}.ttf SYMBOLIC)
    else()
      message(WARNING "${face}.ttf of fonts-dejavu-core is missing (scripts/setup.sh installs it): "
                      "the tests that draw texts will not find their font")
    endif()
  endforeach()
  set(BRTL_TEST_FONTCONFIG ${CMAKE_BINARY_DIR}/test-fonts/fonts.conf)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/test_fonts.conf.in ${BRTL_TEST_FONTCONFIG} @ONLY)
  target_compile_definitions(brtl_test_main PRIVATE BRTL_TEST_FONTCONFIG="${BRTL_TEST_FONTCONFIG}")
  # The guard's machine of more fonts (cmake/test_more_fonts.conf.in).
  set(brtl_more_faces ${CMAKE_BINARY_DIR}/test-fonts/more-faces)
  set(brtl_more_cache ${CMAKE_BINARY_DIR}/test-fonts/more-cache)
  file(MAKE_DIRECTORY ${brtl_more_faces})
  if(BRTL_FONT_DejaVuSerif AND BRTL_FONT_DejaVuSansMono)
    file(CREATE_LINK ${BRTL_FONT_DejaVuSansMono} ${brtl_more_faces}/Arial.ttf SYMBOLIC)
    file(CREATE_LINK ${BRTL_FONT_DejaVuSerif} ${brtl_more_faces}/CourierNew.ttf SYMBOLIC)
  endif()
  set(BRTL_MORE_FONTCONFIG ${CMAKE_BINARY_DIR}/test-fonts/more-fonts.conf)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/test_more_fonts.conf.in ${BRTL_MORE_FONTCONFIG} @ONLY)
endif()

# brtl_discover_tests(<target> <folder>): the GoogleTest cases of <target>
# as CTest tests run in <folder>.  The cases of the suite CorrectRuns (clean
# runs of real data through a program, whose results must stay those of the
# oracles) get the label correct-runs, so that `ctest -L correct-runs` runs
# them alone; a case joins the label by its suite name (also a TEST_P
# suite, as Files/CorrectRuns), wherever it lives.
function(brtl_discover_tests target wd)
  gtest_discover_tests(${target} WORKING_DIRECTORY ${wd} DISCOVERY_MODE PRE_TEST TEST_FILTER "-CorrectRuns.*:*/CorrectRuns.*"
                       PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  gtest_discover_tests(${target} WORKING_DIRECTORY ${wd} DISCOVERY_MODE PRE_TEST TEST_FILTER "CorrectRuns.*:*/CorrectRuns.*"
                       PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" LABELS correct-runs)
endfunction()

# brtl_tests(<prefix> <libs...>): every tests/<name>.cpp of the current folder
# becomes the GoogleTest program <prefix>_<name>, registered with CTest.  The
# tests run below a scratch folder of the build tree, each test in a folder of
# its own, so that files they write never land in the sources and never meet
# the files of a test running beside them.
function(brtl_tests prefix)
  file(GLOB tsrcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
  set(wd ${CMAKE_CURRENT_BINARY_DIR}/testrun)
  file(MAKE_DIRECTORY ${wd})
  foreach(t ${tsrcs})
    get_filename_component(n ${t} NAME_WE)
    set(target ${prefix}_${n})
    add_executable(${target} ${t})
    target_link_libraries(${target} PRIVATE ${ARGN} brtl_test_main GTest::gtest)
    if(TARGET brtl_gui_kit_testing)
      target_link_libraries(${target} PRIVATE brtl_gui_kit_testing)
    endif()
    target_compile_definitions(${target} PRIVATE
      BRTL_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/tests/data"
      BRTL_SOURCE_ROOT="${PROJECT_SOURCE_DIR}")
    # Under the sanitizers the code a test runs is optimised (the top
    # CMakeLists.txt); the test's own file, assertions mostly run once, is
    # built at -O0 in half the time.
    if(BRTL_SANITIZE)
      target_compile_options(${target} PRIVATE -O0)
    endif()
    brtl_discover_tests(${target} ${wd})
  endforeach()
endfunction()

# brtl_xvfb_test(<name> <target> [KIT_TEST] [GL] [FILTER <gtest filter>]
#                [SCREEN <WxH>] [ENV <VAR=value>...]): the
# test program <target> once more as the CTest test <name> under Xvfb with
# the xcb platform, where OpenGL really draws and texts are drawn in the
# fonts and at the resolution of a real display, in a run folder of its own
# (the offscreen run works beside it).  KIT_TEST keeps the GUI kit in its
# test mode there (queued answers, the transcript) on a screen of 24-bit
# colour, 1600x1000 or SCREEN; FILTER runs only the tests it names, ENV
# sets more variables (QT_FONT_DPI=120, a larger font).  GL marks a test
# whose windows draw through the OpenGL driver: under the sanitizers its
# leak check at exit is off, since LeakSanitizer's tracer, stopping every
# thread of the process, was seen to die of a segmentation fault on a loaded
# machine among the driver's worker threads after every test had passed
# (the same drawing code is leak-checked in the offscreen runs, which have no
# driver threads).  Nothing is registered without the target or without
# xvfb-run.
function(brtl_xvfb_test name target)
  cmake_parse_arguments(X "KIT_TEST;GL" "FILTER;SCREEN" "ENV" ${ARGN})
  if(NOT TARGET ${target})
    return()
  endif()
  find_program(XVFB_RUN xvfb-run)
  if(NOT XVFB_RUN)
    return()
  endif()
  set(wd ${CMAKE_CURRENT_BINARY_DIR}/testrun_xvfb/${name})
  file(MAKE_DIRECTORY ${wd})
  set(server)
  set(env QT_QPA_PLATFORM=xcb)
  if(X_KIT_TEST)
    if(NOT X_SCREEN)
      set(X_SCREEN 1600x1000)
    endif()
    set(server -s "-screen 0 ${X_SCREEN}x24")
    list(APPEND env BRTL_KIT_TEST_DISPLAY=1)
  endif()
  if(X_GL AND BRTL_SANITIZE)
    list(APPEND env ASAN_OPTIONS=detect_leaks=0:abort_on_error=1)
  endif()
  list(APPEND env ${X_ENV})
  set(filter)
  if(X_FILTER)
    set(filter --gtest_filter=${X_FILTER})
  endif()
  add_test(NAME ${name} COMMAND ${XVFB_RUN} -a ${server} env ${env} $<TARGET_FILE:${target}> ${filter}
           WORKING_DIRECTORY ${wd})
endfunction()

# brtl_on_more_fonts(<name> <target> [<gtest filter>]): the tests of
# <target> that draw pictures or measure texts (those the filter names, all
# by default) once more, offscreen, as the CTest test <name>, on a machine
# of more fonts than the setup installs (cmake/test_more_fonts.conf.in as
# the FONTCONFIG_FILE the run is given): a guard that a test keeps the
# fonts it chooses (the main of the tests sets its own configuration).  The
# checks of texts on a display below are guarded so on every machine.
function(brtl_on_more_fonts name target)
  if(NOT TARGET ${target})
    return()
  endif()
  set(filter "*")
  if(ARGC GREATER 2)
    set(filter "${ARGV2}")
  endif()
  set(wd ${CMAKE_CURRENT_BINARY_DIR}/testrun_more_fonts/${name})
  file(MAKE_DIRECTORY ${wd})
  add_test(NAME ${name} COMMAND $<TARGET_FILE:${target}> --gtest_filter=${filter} WORKING_DIRECTORY ${wd})
  set_tests_properties(${name} PROPERTIES
                       ENVIRONMENT "QT_QPA_PLATFORM=offscreen;FONTCONFIG_FILE=${BRTL_MORE_FONTCONFIG}")
endfunction()

# brtl_text_fit_on_display(<target> [<gtest filter>]): the tests of
# <target> that check the texts of a program's windows and dialogs (those
# the filter names, "*TextFit*" by default) once more on a real display, as
# the CTest test <target>_text_fit_on_display, and offscreen on more fonts
# as <target>_text_fit_on_more_fonts (brtl_on_more_fonts).
function(brtl_text_fit_on_display target)
  set(filter "*TextFit*")
  if(ARGC GREATER 1)
    set(filter "${ARGV1}")
  endif()
  brtl_xvfb_test(${target}_text_fit_on_display ${target} KIT_TEST FILTER "${filter}")
  brtl_on_more_fonts(${target}_text_fit_on_more_fonts ${target} "${filter}")
endfunction()

# brtl_window_fit_on_display(<target> <gtest filter>): the tests of
# <target> that check a program's windows as they stand on the screen
# (kit::test::window_text_overflows, the dialogs checked when shown) on a
# display of 1024x768, as the CTest test <target>_window_on_1024, there
# with the larger font of QT_FONT_DPI=120, as <target>_window_font_120, on
# one of 800x600, as <target>_window_on_800, and offscreen on more fonts as
# <target>_window_on_more_fonts (brtl_on_more_fonts).
function(brtl_window_fit_on_display target filter)
  brtl_xvfb_test(${target}_window_on_1024 ${target} KIT_TEST FILTER "${filter}" SCREEN 1024x768)
  brtl_xvfb_test(${target}_window_font_120 ${target} KIT_TEST FILTER "${filter}" SCREEN 1024x768 ENV QT_FONT_DPI=120)
  brtl_xvfb_test(${target}_window_on_800 ${target} KIT_TEST FILTER "${filter}" SCREEN 800x600)
  brtl_on_more_fonts(${target}_window_on_more_fonts ${target} "${filter}")
endfunction()

# A console program that is started once per data file pays, at every start,
# for mapping and relocating the shared C++, OpenMP, maths and C libraries,
# and at every exit for taking them down: such a program may be linked
# statically (brtl_program ... STATIC), as a static position-independent
# executable, so that its addresses are still randomised at every start.
# That needs static archives of every run-time library (g++ with libgomp.a;
# clang's libomp usually has none) and is never done under the sanitizers,
# whose run times are shared; elsewhere the program is linked as any other.  OpenMP's shared library is kept out of
# the link line of a target whose BRTL_STATIC property is set: the compiler
# driver brings the archive there (-fopenmp with -static-pie).
if(NOT BRTL_SANITIZE AND NOT DEFINED BRTL_STATIC_CONSOLE)
  include(CheckCXXSourceCompiles)
  set(CMAKE_REQUIRED_FLAGS ${OpenMP_CXX_FLAGS})
  set(CMAKE_REQUIRED_LINK_OPTIONS -static-pie ${OpenMP_CXX_FLAGS})
  check_cxx_source_compiles("#include <omp.h>\n#include <string>\nint main() { return std::to_string(omp_get_max_threads()).empty(); }"
                            BRTL_STATIC_CONSOLE)
  unset(CMAKE_REQUIRED_FLAGS)
  unset(CMAKE_REQUIRED_LINK_OPTIONS)
endif()
# GNU OpenMP is linked from its archive into every executable where the
# compiler has one (its shared library elsewhere, and always with LLVM's run
# time): the run time then starts with the executable's own initialisation,
# after the start code that chooses how its threads wait
# (library/base/start/brtl_thread_start.cpp), instead of before any code of
# the executable runs.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND NOT DEFINED BRTL_OPENMP_ARCHIVE)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libgomp.a
                  OUTPUT_VARIABLE brtl_gomp_archive OUTPUT_STRIP_TRAILING_WHITESPACE)
  set(BRTL_OPENMP_ARCHIVE "")
  if(IS_ABSOLUTE "${brtl_gomp_archive}" AND EXISTS "${brtl_gomp_archive}")
    include(CheckCXXSourceCompiles)
    find_package(Threads REQUIRED)
    set(CMAKE_REQUIRED_FLAGS ${OpenMP_CXX_FLAGS})
    set(CMAKE_REQUIRED_LIBRARIES ${brtl_gomp_archive} Threads::Threads)
    check_cxx_source_compiles("#include <omp.h>\nint main() { return omp_get_max_threads() < 1; }"
                              BRTL_OPENMP_ARCHIVE_LINKS)
    unset(CMAKE_REQUIRED_FLAGS)
    unset(CMAKE_REQUIRED_LIBRARIES)
    if(BRTL_OPENMP_ARCHIVE_LINKS)
      set(BRTL_OPENMP_ARCHIVE ${brtl_gomp_archive})
    endif()
  endif()
  set(BRTL_OPENMP_ARCHIVE "${BRTL_OPENMP_ARCHIVE}" CACHE INTERNAL "GNU OpenMP archive linked into the executables")
endif()
if(BRTL_OPENMP_ARCHIVE)
  get_target_property(brtl_omp_libs OpenMP::OpenMP_CXX INTERFACE_LINK_LIBRARIES)
  list(TRANSFORM brtl_omp_libs REPLACE "^.*/libgomp\\.so$" "${BRTL_OPENMP_ARCHIVE}")
  set_property(TARGET OpenMP::OpenMP_CXX PROPERTY INTERFACE_LINK_LIBRARIES "${brtl_omp_libs}")
endif()
if(BRTL_STATIC_CONSOLE AND NOT BRTL_SANITIZE)
  get_target_property(brtl_omp_libs OpenMP::OpenMP_CXX INTERFACE_LINK_LIBRARIES)
  set(brtl_omp_wrapped)
  foreach(l IN LISTS brtl_omp_libs)
    list(APPEND brtl_omp_wrapped "$<$<NOT:$<BOOL:$<TARGET_PROPERTY:BRTL_STATIC>>>:${l}>")
  endforeach()
  set_property(TARGET OpenMP::OpenMP_CXX PROPERTY INTERFACE_LINK_LIBRARIES "${brtl_omp_wrapped}")
endif()

# brtl_link_into_bin(<exe>): a link build/bin/<exe> to the program, made
# each time it is linked, so that every program of the suite is found in
# one folder (one PATH entry; the folder the windowed front ends start the
# others from when ONDREL names it) while each stays in its own build folder
# (the tests find it there).  The install step puts the program itself in
# <prefix>/bin, the same folder for an installed suite.
function(brtl_link_into_bin exe)
  add_custom_command(TARGET ${exe} POST_BUILD
                     COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/bin
                     COMMAND ${CMAKE_COMMAND} -E create_symlink $<TARGET_FILE:${exe}>
                             ${CMAKE_BINARY_DIR}/bin/$<TARGET_FILE_NAME:${exe}>
                     VERBATIM)
  install(TARGETS ${exe} RUNTIME DESTINATION bin)
endfunction()

# brtl_program(<exe> [NAME <name>] [CORE <core>] [DIRS <subfolders...>]
#              [LIBS <libs...>] [TEST_LIBS <libs...>] [STATIC])
# A program of the suite: every *.cpp of the current folder except main.cpp
# (and of the named subfolders) goes into the static library <core>
# (<name>_core by default), which the program built from main.cpp, the tests
# and the benchmarks link.  <name> is the program's name (the executable's
# by default).  Each tests/<file>.cpp becomes the GoogleTest program
# <name>_<file>; the tests that drive the program as a user does find it
# through the macro <NAME>_EXE (the name in capitals).  STATIC links the
# program statically where the build allows it (above); its core library and
# tests are linked as usual.
function(brtl_program exe)
  cmake_parse_arguments(P "STATIC" "NAME;CORE" "DIRS;LIBS;TEST_LIBS" ${ARGN})
  if(NOT P_NAME)
    set(P_NAME ${exe})
  endif()
  if(NOT P_CORE)
    set(P_CORE ${P_NAME}_core)
  endif()
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(REMOVE_ITEM srcs ${CMAKE_CURRENT_SOURCE_DIR}/main.cpp)
  foreach(d ${P_DIRS})
    file(GLOB more CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${d}/*.cpp)
    list(APPEND srcs ${more})
  endforeach()
  add_library(${P_CORE} ${BRTL_LIBRARY_KIND} ${srcs})
  target_include_directories(${P_CORE} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${P_CORE} PUBLIC ${P_LIBS})
  add_executable(${exe} main.cpp)
  target_link_libraries(${exe} PRIVATE ${P_CORE})
  brtl_link_into_bin(${exe})
  if(P_STATIC AND BRTL_STATIC_CONSOLE AND NOT BRTL_SANITIZE)
    set_property(TARGET ${exe} PROPERTY BRTL_STATIC ON)
    target_link_options(${exe} PRIVATE -static-pie ${OpenMP_CXX_FLAGS})
  endif()
  brtl_tests(${P_NAME} ${P_CORE} ${P_TEST_LIBS})
  string(TOUPPER ${P_NAME} up)
  file(GLOB tsrcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
  foreach(t ${tsrcs})
    get_filename_component(n ${t} NAME_WE)
    target_compile_definitions(${P_NAME}_${n} PRIVATE ${up}_EXE="$<TARGET_FILE:${exe}>")
    add_dependencies(${P_NAME}_${n} ${exe})
  endforeach()
endfunction()

# brtl_test_uses_programs(<test target> <programs...>): a test that runs
# other programs of the suite as a user does (what one writes read by
# another) finds each through the macro <NAME>_EXE (the executable's name in
# capitals without its "-": vireo-2006 gives VIREO2006_EXE), built before it.
function(brtl_test_uses_programs target)
  foreach(exe ${ARGN})
    string(TOUPPER ${exe} up)
    string(REPLACE "-" "" up ${up})
    target_compile_definitions(${target} PRIVATE ${up}_EXE="$<TARGET_FILE:${exe}>")
    add_dependencies(${target} ${exe})
  endforeach()
endfunction()
