// SPDX-License-Identifier: MIT
#include "tools/capture/CaptureOutputs.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <set>
#include <string_view>

#include "app/StandardOutput.h"
#include "tools/capture/GifWriter.h"
#include "tools/capture/IconSet.h"
#include "tools/capture/MadeDirectory.h"
#include "tools/capture/OutputFile.h"
#include "tools/capture/PathWalk.h"
#include "tools/capture/PngFile.h"
#include "tools/capture/TraceWriter.h"

namespace ringwave::capture {

namespace {

// Each class here writes one kind of output: it takes what it needs from the run through BeatDone,
// HandlerDone or Finish, and Publish puts the result in place as steps of a Publication.
// OpenOutputs builds those the options ask for and compares their claims, so that two outputs
// meeting in one file are refused. Outputs of single files leave the writing and placing to
// OutputFile, while FramesOutput runs a staging folder itself. They share one Leftovers, which has
// to outlive them, as the FramesOutput destructor still calls it.
class PngOutput final : public CaptureOutput {
 public:
  PngOutput(const std::filesystem::path& path, Leftovers& leftovers)
      : path_(path), file_(path, leftovers) {}
  void Finish(const TCanvas& canvas) override {
    WritePng(PictureOf(canvas), file_);
    file_.Flush();
  }
  void Publish(Publication& publication) override { file_.Publish(publication); }
  std::vector<OutputClaim> Claims() const override { return ClaimOf("--png", path_, file_); }

 private:
  std::filesystem::path path_;
  OutputFile file_;
};

// "frame-NNNNNN.png", by the beat, six digits at least.
std::string FrameName(std::int32_t beat) {
  // Beat 42 gives frame-000042.png and beat 1234567 gives frame-1234567.png, six being only the
  // least width. The largest beat has ten digits, 20 characters with the rest, so the buffer has
  // room.
  std::array<char, 32> name{};
  std::snprintf(name.data(), name.size(), "frame-%06d.png", beat);
  return name.data();
}

bool IsFrameName(std::string_view name) {
  constexpr std::string_view Start = "frame-", End = ".png";
  if (!name.starts_with(Start) || !name.ends_with(End)) return false;
  // Start contains no '.', so the two parts cannot overlap: a name that passed both checks has at
  // least ten characters and the subtraction cannot wrap.
  const auto digits = name.substr(Start.size(), name.size() - Start.size() - End.size());
  // FrameName pads to six digits, so frame-42.png is no frame of this tool's pattern and is left
  // alone.
  return digits.size() >= 6 &&
         std::ranges::all_of(digits, [](char c) { return c >= '0' && c <= '9'; });
}

// The names of the frames' own pattern in the folder, with what each is.
std::vector<std::pair<std::string, struct stat>> FramesIn(const Folder& folder,
                                                          const std::filesystem::path& shown) {
  // The folder is held with O_PATH, which allows lookups but no reading, so listing it needs a
  // descriptor of its own.
  auto readable = OpenForReading(folder);
  if (!readable.IsOpen()) throw CannotWrite(shown, std::strerror(errno));
  DIR* entries = fdopendir(readable.Get());
  if (entries == nullptr) throw CannotWrite(shown, std::strerror(errno));
  // The directory stream owns the descriptor now.
  readable.Release();
  std::vector<std::pair<std::string, struct stat>> frames;
  while (const dirent* entry = readdir(entries)) {
    struct stat status {};
    // A name that is gone by the time it is looked up is left out.
    if (IsFrameName(entry->d_name) &&
        fstatat(folder->Get(), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0) {
      frames.emplace_back(entry->d_name, status);
    }
  }
  closedir(entries);
  return frames;
}

// The frames are written into a hidden folder of the run's own inside DIR and put in place with
// the other outputs, at the end: DIR then holds exactly this run's frames. An older frame of the
// same name is replaced and one of a beat this run has not is removed, a link of such a name
// included (the link itself, never what it names); every other name in DIR stays as it was.
class FramesOutput final : public CaptureOutput {
 public:
  FramesOutput(const std::filesystem::path& directory, std::int32_t every, Leftovers& leftovers)
      : directory_(directory, leftovers), every_(every), leftovers_(leftovers) {
    // Older frames are checked before the staging folder is made, so that one that cannot be
    // replaced fails here and not after a whole run.
    for (const auto& [name, status] : FramesIn(directory_.Opened(), directory)) {
      CheckReplaceable(name, status);
    }
    leftovers_.Change([&](Leftovers::Held& held) {
      const auto& folder = directory_.Opened();
      // Only a name already taken leads to another try, with a new name; any other result ends the
      // loop.
      do {
        staging_ = TemporaryName();
      } while (mkdirat(folder->Get(), staging_.c_str(), 0700) != 0 && errno == EEXIST);
      const int staging =
          openat(folder->Get(), staging_.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (staging < 0) throw CannotWrite(directory, std::strerror(errno));
      held.Add({folder, staging_, Leftovers::Kind::Staging, directory / staging_});
      stagingFolder_ = std::make_shared<const Descriptor>(staging);
    });
  }
  // The body runs before the members are destroyed, so directory_ still holds open the folder that
  // staging_ is looked up in.
  ~FramesOutput() override {
    // With the frames it had not put in place, or those they replaced.
    leftovers_.Change([&](Leftovers::Held& held) { held.Remove(directory_.Opened(), staging_); });
  }
  FramesOutput(const FramesOutput&) = delete;
  FramesOutput& operator=(const FramesOutput&) = delete;

  void BeatDone(std::int32_t beat, const TCanvas& canvas) override {
    // Beat 0 is a multiple of any step, so the picture before the first beat is always a frame:
    // with 25 beats and a step of 10, beats 0, 10 and 20 are written. The step is at least 1, so
    // the division is defined.
    if (beat % every_ != 0) return;
    auto name = FrameName(beat);
    Descriptor file;
    // O_EXCL makes an existing name an error, so no frame is written over another in the staging
    // folder.
    leftovers_.Change([&](Leftovers::Held&) {
      file = Descriptor(openat(stagingFolder_->Get(), name.c_str(),
                               O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
    });
    if (!file.IsOpen()) throw Failure(name, errno);
    std::string bytes;
    try {
      bytes = PngBytes(PictureOf(canvas));
    } catch (const std::runtime_error& error) {
      // The encoder's message alone does not say which frame failed, so it is passed on with the
      // path the frame would have had.
      throw CannotWrite(directory_.Path() / name, error.what());
    }
    if (const int error = WriteAll(file.Get(), bytes); error != 0) throw Failure(name, error);
    if (fsync(file.Get()) != 0) throw Failure(name, errno);
    // A name is listed only once its bytes are written and synced, so Publish moves complete
    // frames only.
    written_.push_back(std::move(name));
  }
  // Each frame was completed in its own BeatDone, so nothing is left for the end.
  void Finish(const TCanvas&) override {}
  void Publish(Publication& publication) override {
    const auto& folder = directory_.Opened();
    for (const auto& name : written_) {
      int error = publication.Move(stagingFolder_, name, folder, name);
      // The name is taken by an older frame. It is checked again, since the folder may have
      // changed during the run, and then the two trade places: the new frame gets the name and the
      // older one lands in the staging folder, which the destructor removes.
      if (error == EEXIST) {
        struct stat status {};
        if (fstatat(folder->Get(), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
          throw Failure(name, errno);
        }
        CheckReplaceable(name, status);
        error = publication.Exchange(stagingFolder_, name, folder, name);
      }
      if (error != 0) throw Failure(name, error);
    }
    const std::set<std::string> written(written_.begin(), written_.end());
    // What remains is frames of beats this run did not write: after an earlier run with a step of
    // 1, a run with a step of 2 finds frame-000001.png here. They are moved out rather than
    // deleted. The staging folder can hold only names from written_ and those already moved, so
    // they meet no namesake there.
    for (const auto& [name, status] : FramesIn(folder, directory_.Path())) {
      if (written.contains(name)) continue;
      CheckReplaceable(name, status);
      if (const int error = publication.Move(folder, name, stagingFolder_, name); error != 0) {
        throw Failure(name, error);
      }
    }
    // The directory is kept only once the whole publication commits, not when this output's own
    // moves are done.
    publication.OnCommit([this] { directory_.Keep(); });
  }
  std::vector<OutputClaim> Claims() const override {
    // The last value sets EveryFrameName, so SamePlace matches this claim by folder and name
    // pattern, whether or not the run writes that beat.
    OutputClaim claim{"--frames", directory_.Path(), PlaceOf(directory_.Opened()), true};
    return {claim};
  }

 private:
  WriteError Failure(const std::string& name, int error) const {
    return CannotWrite(directory_.Path() / name, std::strerror(error));
  }
  void CheckReplaceable(const std::string& name, const struct stat& status) const {
    if (S_ISDIR(status.st_mode)) throw CannotWrite(directory_.Path() / name, "it is a directory");
    if (const int error = WhyNotReplaceable(directory_.Opened(), name, status); error != 0) {
      throw Failure(name, error);
    }
  }

  MadeDirectory directory_;
  std::int32_t every_;
  Leftovers& leftovers_;
  std::string staging_;
  Folder stagingFolder_;
  std::vector<std::string> written_;
};

class GifOutput final : public CaptureOutput {
 public:
  GifOutput(const std::filesystem::path& path, std::int32_t beats, const CaptureRun& run,
            Leftovers& leftovers)
      : path_(path),
        file_(path, leftovers),
        beats_(beats),
        writer_(file_, run.Canvas().Width(), run.Canvas().Height(), PaletteOf(run)) {}

  // Every second beat, and the last interval no shorter than two beats: a run of an odd number
  // of beats shows its second-last kept beat for three.
  void BeatDone(std::int32_t beat, const TCanvas& canvas) override {
    // With 7 beats, 0, 2 and 4 are kept; 6 is not, as 6 + 2 passes 7, so beat 4 lasts until the
    // end, three beats. The test for beat 0 gives a run of 0 or 1 beats its one frame. The sum is
    // 64-bit because a beat near 2147483647 plus 2 would overflow.
    const bool kept = beat == 0 || (beat % 2 == 0 && std::int64_t{beat} + 2 <= beats_);
    if (kept) writer_.AddFrame(beat, canvas.Pixels());
  }
  void Finish(const TCanvas&) override {
    // The writer got a beat number with each frame; the total tells it where the last one ends.
    writer_.Finish(beats_);
    file_.Flush();
  }
  void Publish(Publication& publication) override { file_.Publish(publication); }
  std::vector<OutputClaim> Claims() const override { return ClaimOf("--gif", path_, file_); }

 private:
  // All the paint box can show: the window's background before the first press, then the board's
  // black and white.
  static std::array<Pixel, 3> PaletteOf(const CaptureRun& run) {
    return {PixelOf(run.WindowColour()), PixelOf(clBlack), PixelOf(clWhite)};
  }

  std::filesystem::path path_;
  OutputFile file_;
  std::int32_t beats_;
  // Declared after file_, because members are built in this order and the writer's constructor is
  // given file_.
  GifWriter writer_;
};

// Records go to the writer as each handler returns, so Finish has only to flush.
class TraceOutput final : public CaptureOutput {
 public:
  // "-" writes to standard output.
  TraceOutput(const std::filesystem::path& path, Leftovers& leftovers)
      : path_(path), file_(path, leftovers, Dash::IsStandardOutput), writer_(file_) {}

  void HandlerDone(const HandlerRecord& record) override { writer_.Write(record); }
  void Finish(const TCanvas&) override { file_.Flush(); }
  void Publish(Publication& publication) override { file_.Publish(publication); }
  std::vector<OutputClaim> Claims() const override { return ClaimOf("--trace", path_, file_); }

 private:
  std::filesystem::path path_;
  OutputFile file_;
  TraceWriter writer_;
};

class IconOutput final : public CaptureOutput {
 public:
  IconOutput(const std::filesystem::path& directory, Leftovers& leftovers) {
    for (const auto side : IconSides) {
      const auto path = IconPath(directory, side);
      // The directory comes before the file that lies in it. The three lists grow together, so
      // index i means the same icon in each of them and in IconSides.
      directories_.push_back(std::make_unique<MadeDirectory>(path.parent_path(), leftovers));
      files_.push_back(std::make_unique<OutputFile>(path, leftovers));
      paths_.push_back(path);
    }
  }

  void Finish(const TCanvas& canvas) override {
    const auto picture = PictureOf(canvas);
    for (std::size_t i = 0; i < IconSides.size(); ++i) {
      WritePng(IconOf(picture, IconSides[i]), *files_[i]);
      files_[i]->Flush();
    }
  }
  void Publish(Publication& publication) override {
    for (const auto& file : files_) file->Publish(publication);
    publication.OnCommit([this] {
      for (const auto& directory : directories_) directory->Keep();
    });
  }
  std::vector<OutputClaim> Claims() const override {
    std::vector<OutputClaim> claims;
    for (std::size_t i = 0; i < files_.size(); ++i) {
      // ClaimOf gives exactly one claim for a file, so front() is always there.
      claims.push_back(ClaimOf("--icon", paths_[i], *files_[i]).front());
    }
    return claims;
  }

 private:
  // Before the files, which go first.
  std::vector<std::unique_ptr<MadeDirectory>> directories_;
  std::vector<std::unique_ptr<OutputFile>> files_;
  std::vector<std::filesystem::path> paths_;
};

bool SamePlace(const OutputClaim& a, const OutputClaim& b) {
  // Identity is tried first: two different names can lead to one existing file, as hard links do,
  // which comparing names would miss.
  if (a.Place.File && b.Place.File && *a.Place.File == *b.Place.File) return true;
  // A claim with neither a name nor the frame pattern can match by identity only, so the
  // comparison ends here.
  if (a.Place.Name.empty() && !a.EveryFrameName) return false;
  if (b.Place.Name.empty() && !b.EveryFrameName) return false;
  // Equal names clash only within one folder, and device and inode together tell folders apart
  // however their paths were spelled.
  if (a.Place.FolderDevice != b.Place.FolderDevice || a.Place.FolderInode != b.Place.FolderInode) {
    return false;
  }
  // Two sets of frames in one folder always clash. Against a single file, frame-000042.png in that
  // folder clashes and picture.png does not.
  if (a.EveryFrameName) return b.EveryFrameName || IsFrameName(b.Place.Name);
  if (b.EveryFrameName) return IsFrameName(a.Place.Name);
  return a.Place.Name == b.Place.Name;
}

void RefuseSameFiles(const std::vector<std::unique_ptr<CaptureOutput>>& outputs) {
  std::vector<OutputClaim> claims;
  for (const auto& output : outputs) {
    for (auto& claim : output->Claims()) claims.push_back(std::move(claim));
  }
  // Starting j after i compares each pair once and no claim with itself. The first clash found is
  // the one reported.
  for (std::size_t i = 0; i < claims.size(); ++i) {
    for (std::size_t j = i + 1; j < claims.size(); ++j) {
      if (!SamePlace(claims[i], claims[j])) continue;
      throw SameFileError(claims[i].Option + " " + PrintableName(claims[i].Shown) + " and " +
                          claims[j].Option + " " + PrintableName(claims[j].Shown) +
                          " name the same file; each output needs one of its own");
    }
  }
}

}  // namespace

std::vector<std::unique_ptr<CaptureOutput>> OpenOutputs(const CaptureOptions& options,
                                                        const CaptureRun& run,
                                                        Leftovers& leftovers) {
  std::vector<std::unique_ptr<CaptureOutput>> outputs;
  if (options.Png) outputs.push_back(std::make_unique<PngOutput>(*options.Png, leftovers));
  if (options.Gif) {
    outputs.push_back(std::make_unique<GifOutput>(*options.Gif, options.Beats, run, leftovers));
  }
  if (options.Trace) outputs.push_back(std::make_unique<TraceOutput>(*options.Trace, leftovers));
  if (options.Video) {
    outputs.push_back(
        OpenVideoOutput(*options.Video, options.VideoQuality, options.Beats, run, leftovers));
  }
  // Last, the outputs that create directories, so that a file that cannot be written is found
  // before anything is created.
  if (options.FramesDirectory) {
    outputs.push_back(
        std::make_unique<FramesOutput>(*options.FramesDirectory, options.Every, leftovers));
  }
  if (options.IconDirectory) {
    outputs.push_back(std::make_unique<IconOutput>(*options.IconDirectory, leftovers));
  }
  // This needs the outputs open, since their claims come from the opened places. If it throws, the
  // list is destroyed with them, and the frames' staging folder is removed.
  RefuseSameFiles(outputs);
  return outputs;
}

std::vector<OutputClaim> ClaimOf(const std::string& option, const std::filesystem::path& shown,
                                 const OutputFile& file) {
  return {{option, shown, file.Place(), false}};
}

}  // namespace ringwave::capture
