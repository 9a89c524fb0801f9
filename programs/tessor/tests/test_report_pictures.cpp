// The pictures of the report's title block, with a stand-in converter.
#include <filesystem>

#include <gtest/gtest.h>

#include "report_files.h"
#include "report_pictures.h"
#include "tessor_state.h"
#include "tessor_test_util.h"

namespace {

using namespace tessor;
using tessor_test::read_file;
using tessor_test::write_file;
namespace fs = std::filesystem;

// Small shell scripts take the place of the image converter. Each one writes its arguments to a
// file named after it, so a test can check what the converter was given and, when that file is
// missing, that it was not started at all.
struct ReportPictures : tessor_test::OwnFolder {
  ReportPictures() : OwnFolder("report_pictures_") {}
  void SetUp() override {
    OwnFolder::SetUp();
    report_latex = false;
    // Records its arguments and copies the PNG named by its 5th argument
    // (after the "png:" prefix) to the JPEG of its 6th, or fails.
    converter("ok", "cp \"${5#png:}\" \"${6#jpg:}\"");
    // This one ends with an error and writes no picture.
    converter("bad", "exit 3");
    report_image_converter = (fs::current_path() / "ok").string();
  }
  void TearDown() override {
    // The converter's name is a global, so the usual one is put back for the tests that follow.
    report_image_converter = "convert";
    report_latex = false;
    OwnFolder::TearDown();
  }
  // The arguments are appended, one per line, so a second run of the same script would add to the
  // list. The exact comparison in FramePictures holds because just one run comes before it.
  static void converter(const std::string& name, const std::string& action) {
    write_file(name, "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done >> " + name + ".args\n" + action + "\n");
    // The script must be executable to be started as a program.
    fs::permissions(name, fs::perms::owner_all);
  }
};

TEST_F(ReportPictures, FramePictures) {
  std::string picture;
  // Starts as true so that the false expected below must come from the call.
  bool found = true;
  get_frame_image("job", "pict", picture, found);
  EXPECT_EQ(picture, "?");
  EXPECT_FALSE(found);

  write_file("job.jpg", "old jpeg");
  // With a JPEG and no PNG there is nothing to convert, and the JPEG is used as it is.
  get_frame_image("job", "pict", picture, found);
  EXPECT_EQ(picture, "job.jpg");
  EXPECT_TRUE(found);
  EXPECT_FALSE(fs::exists("ok.args"));

  // A PNG beside an older JPEG: the bordered copy replaces it.
  write_file("job.png", "png data");
  get_frame_image("job", "pict", picture, found);
  EXPECT_EQ(picture, "job.jpg");
  EXPECT_EQ(read_file("job.jpg"), "png data");
  // The "./" before both names keeps one that begins with "-", like the "-job" below, from being
  // read as an option.
  EXPECT_EQ(read_file("ok.args"), "-bordercolor\nrgb(255,255,255)\n-border\n1\npng:./job.png\njpg:./job.jpg\n");
  // For LaTeX the PNG itself is chosen, even though the JPEG is there too.
  report_latex = true;
  get_frame_image("job", "pict", picture, found);
  EXPECT_EQ(picture, "job.png");

  report_latex = false;
  // The kind "sfrm" adds "_sfrm" to the job's name, while "pict" uses the name alone.
  write_file("-job_sfrm.png", "frame");
  get_frame_image("-job", "sfrm", picture, found);
  EXPECT_EQ(picture, "-job_sfrm.jpg");
  EXPECT_EQ(read_file("-job_sfrm.jpg"), "frame");
}

TEST_F(ReportPictures, ConverterThatFailsOrIsMissing) {
  write_file("job.png", "png data");
  std::string picture;
  bool found = false;
  // A converter that ends with an error and one that cannot be started must give the same result:
  // the PNG is used, a message is shown and no JPEG is left behind.
  for (const std::string conv : {(fs::current_path() / "bad").string(), std::string("no-such-converter-here")}) {
    tessor_test::Screen screen;
    report_image_converter = conv;
    get_frame_image("job", "pict", picture, found);
    EXPECT_EQ(picture, "job.png") << conv;
    EXPECT_TRUE(found);
    EXPECT_FALSE(screen.text().empty()) << conv;
  }
  EXPECT_FALSE(fs::exists("job.jpg"));
}

TEST_F(ReportPictures, NamesOutsideTheFolderAreRefused) {
  fs::create_directory("sub");
  // The picture exists, so the refusal is due to the folder in the name and not to a missing file.
  write_file("sub/x.png", "png");
  std::string picture;
  bool found = true;
  get_frame_image("sub/x", "pict", picture, found);
  EXPECT_EQ(picture, "?");
  EXPECT_FALSE(found);
  EXPECT_FALSE(fs::exists("ok.args"));
}

TEST_F(ReportPictures, OrtepNamesInOrder) {
  std::string picture;
  bool found = true;
  CIF_parameter.DIFFRN_ambient_temperature = "150(2)";
  get_ortep_image("job1", picture, found);
  EXPECT_FALSE(found);
  // A name is returned even when no picture is found, so callers have to go by the flag.
  EXPECT_EQ(picture, "platon_Ite.gif");
  // The files are added from the least to the most preferred, and each new one must win over those
  // already there. The name with the temperature comes first; "150(2)" loses its uncertainty and
  // gives "150K", just as "150" does.
  write_file("ortep.gif", "g");
  get_ortep_image("job1", picture, found);
  EXPECT_TRUE(found);
  EXPECT_EQ(picture, "ortep.gif");
  write_file("job1_150K_ortep.gif", "g");
  get_ortep_image("job1", picture, found);
  EXPECT_EQ(picture, "job1_150K_ortep.gif");
  CIF_parameter.DIFFRN_ambient_temperature = "150";
  get_ortep_image("job1", picture, found);
  EXPECT_EQ(picture, "job1_150K_ortep.gif");
  // CIF_parameter is global and would carry the temperature into later tests.
  CIF_parameter.DIFFRN_ambient_temperature = "?";
}

}  // namespace
