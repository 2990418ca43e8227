// SPDX-License-Identifier: MIT
// A publication's steps on real files: a run that does not commit leaves every name as it found
// it, each step undone, the latest first; a commit keeps them all.
#include <fcntl.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/ScratchDirectory.h"
#include "tools/capture/Publication.h"

namespace ringwave::capture {
namespace {

using ringwave::testing::ScratchDirectory;

Folder FolderAt(const std::filesystem::path& path) {
  return std::make_shared<const Descriptor>(open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
}

void Write(const std::filesystem::path& path, const std::string& text) {
  std::ofstream(path) << text;
}

// Each entry of the folder with what it holds, "name=text", sorted.
std::vector<std::string> Contents(const ScratchDirectory& scratch) {
  std::vector<std::string> contents;
  for (const std::string& name : scratch.Entries()) {
    std::ostringstream text;
    text << std::ifstream(scratch / name).rdbuf();
    contents.push_back(name + "=" + text.str());
  }
  return contents;
}

// A folder before a run: an old file to be replaced, and files the run moves along a chain of
// names, so that undoing the moves in any order but the latest first would lose one.
class PublicationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Write(scratch_ / "board.png", "old board");
    Write(scratch_ / "board.png.new", "new board");
    Write(scratch_ / "first", "moved twice");
    folder_ = FolderAt(scratch_.Path());
    ASSERT_TRUE(folder_->IsOpen());
  }

  // Runs every kind of step once; the new file is linked in from a file with no name.
  void Publish(Publication& publication) {
    ASSERT_EQ(publication.Exchange(folder_, "board.png.new", folder_, "board.png"), 0);
    ASSERT_EQ(publication.Move(folder_, "first", folder_, "second"), 0);
    ASSERT_EQ(publication.Move(folder_, "second", folder_, "third"), 0);
    const Descriptor unnamed(open(scratch_.Path().c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0644));
    ASSERT_TRUE(unnamed.IsOpen());
    ASSERT_EQ(write(unnamed.Get(), "trace", 5), 5);
    ASSERT_EQ(publication.Link(unnamed.Get(), folder_, "trace.csv"), 0);
  }

  ScratchDirectory scratch_;
  Folder folder_;
  const std::vector<std::string> before_{"board.png=old board", "board.png.new=new board",
                                         "first=moved twice"};
};

TEST_F(PublicationTest, WithoutACommitEveryStepIsUndoneTheLatestFirst) {
  {
    Publication publication;
    Publish(publication);
    ASSERT_EQ(Contents(scratch_),
              (std::vector<std::string>{"board.png=new board", "board.png.new=old board",
                                        "third=moved twice", "trace.csv=trace"}));
  }
  EXPECT_EQ(Contents(scratch_), before_);
}

TEST_F(PublicationTest, ACommitKeepsEveryStepAndThenRunsItsActions) {
  bool removedTheOld = false;
  {
    Publication publication;
    Publish(publication);
    publication.OnCommit(
        [&] { removedTheOld = unlink((scratch_ / "board.png.new").c_str()) == 0; });
    ASSERT_EQ(publication.Commit(), 0);
  }
  EXPECT_TRUE(removedTheOld);
  EXPECT_EQ(Contents(scratch_), (std::vector<std::string>{"board.png=new board",
                                                          "third=moved twice", "trace.csv=trace"}));
}

TEST_F(PublicationTest, AStepThatFailsChangesNothingAndTheRunIsStillUndone) {
  {
    Publication publication;
    ASSERT_EQ(publication.Move(folder_, "first", folder_, "second"), 0);
    EXPECT_EQ(publication.Move(folder_, "second", folder_, "board.png"), EEXIST);
    EXPECT_EQ(publication.Exchange(folder_, "missing", folder_, "board.png"), ENOENT);
  }
  EXPECT_EQ(Contents(scratch_), before_);
}

}  // namespace
}  // namespace ringwave::capture
