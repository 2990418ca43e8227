// SPDX-License-Identifier: MIT
#include "tools/capture/CaptureOptions.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <array>
#include <charconv>
#include <limits>

#include "app/Form1Description.h"
#include "app/Version.h"
#include "platform/ServiceOrder.h"
#include "tools/capture/IconSides.h"
#include "tools/capture/TraceWriter.h"
#include "tools/capture/WriteError.h"

namespace ringwave::capture {

namespace {

// Turns the capture tool's command line into CaptureOptions, or into an EarlyExit that carries an
// exit status and the text to print: 0 for help and version, 2 for a refused command line.
// ParseCommandLine drives it: it registers the options, lets CLI11 parse them and run the
// per-value checks, then tests what depends on several options together. The checks share one
// convention: a helper returns an empty string when the value is acceptable and the complaint
// otherwise, and Hint turns a complaint into the line to print. The help text is a template whose
// marks Footer fills from the same tables the program uses.
constexpr std::string_view ToolName = "ringwave-capture";

// --order takes each order by its name (ServiceOrderNamed), and by the name it had before.
constexpr std::array<ServiceOrderName, 3> EarlierOrderNames{{
    {ServiceOrder::MostRecentlyEnabledFirst, "recent"},
    {ServiceOrder::CreationOrder, "timer1"},
    {ServiceOrder::ReverseCreationOrder, "timer3"},
}};

// The current names are tried before the earlier ones, so a name found in both lists would take
// its current meaning. An unknown name gives nullopt. It is called twice for an order: by the
// validator while parsing, and again once parsing is done to get the value.
std::optional<ServiceOrder> OrderNamed(std::string_view name) {
  if (const auto order = ServiceOrderNamed(name)) return order;
  for (const auto& earlier : EarlierOrderNames) {
    if (earlier.Name == name) return earlier.Order;
  }
  return std::nullopt;
}

// Has the shape CLI11 wants of a validator function: an empty result accepts the value, anything
// else is the error text. The list in the message is built from the current names alone, so the
// earlier names are still accepted but not advertised.
std::string OrderProblem(const std::string& name) {
  if (OrderNamed(name)) return {};
  std::string names;
  for (const auto& entry : ServiceOrderNames) {
    names += (names.empty() ? "" : ", ") + std::string(entry.Name);
  }
  return "'" + PrintableName(name) + "' is no order: " + names;
}

constexpr std::string_view Description =
    "Runs ringwave's own window and board code with no display, on a virtual clock of 64 beats a\n"
    "second, and writes what the paint box shows.";

// The @NAME@ marks in this text are filled in by Footer, which replaces the first occurrence of
// each. A new mark needs a fill call there, and a mark taken out of here needs its fill call
// removed too, or the replacement throws.
constexpr std::string_view Details = R"(
The run starts as the program starts: board variables zero, both timers disabled, the paint box
in the window's background colour. Then it serves N beats. --press B presses Button1 after beat B
has been served and before beat B+1 (--press 0 presses before the first beat); with no --press
there is one press at 0. A press runs the button's own handler, with the same timer rules.

--order picks which of the timers due in a beat is served first: most-recently-enabled-first, the
program's own; creation-order (Timer1, created first, first); reverse-creation-order (Timer3
first). Their earlier names recent, timer1 and timer3 are taken too.

--png writes the paint box after the last beat as a @PAINT_BOX_SIZE@ 8-bit RGB PNG. --frames writes one
such PNG after beat 0 and after every K-th beat, named frame-NNNNNN.png by the beat, six digits
at least, zero-padded; DIR is created if missing, and ends with exactly this run's frames: an older
frame-NNNNNN.png is replaced or, for a beat this run has not, removed (a link of such a name
itself, never what it names), and no file of any other name in DIR is touched.

--gif writes an animated GIF that plays at the program's speed, 64 beats a second, looping
forever. It keeps every second beat, so no frame is shorter than 2 hundredths of a second (browsers
slow down shorter ones); its delays are rounded so that it lasts N/64 seconds, and a frame that
shows the same as the one before merges into its delay.

--trace writes CSV, one row for every handler call in the order they ran, under the one-line header
@TRACE_HEADER@
beat is the beat of a tick (the first beat is 1) or, for a press, the number of beats served
before it; handler is Button1Click, Timer1Timer or Timer3Timer; the board variables are their
values when the handler returns; Timer1 and Timer3 are 1 when enabled after the handler, else 0;
Rectangles is the number of Rectangle calls the handler made.

--icon writes the program icon from the last picture: its top-left 8 x 8 cells, scaled by
nearest neighbour to @ICON_SIDES@ pixels square (whole pixels per cell at every
size), as DIR/NxN/apps/ringwave.png.

--video writes a video through FFmpeg's libraries, one frame for every beat at 64 frames a second,
so that it lasts N/64 seconds: frame K (the first is 0) shows the paint box after beat K, the
picture the window shows from K/64 to (K+1)/64 seconds; the picture after the last beat, which
would start at the video's end, is in no frame. Frames that show the same as the one before stay,
for a constant rate. The file's extension picks the format:
  .mp4   H.264 (libx264) in yuv420p, its index in front so that it plays while it downloads
  .webm  VP9 (libvpx-vp9)
  .mkv   FFV1 in Matroska, lossless
  .apng  animated PNG, lossless, each frame shown for 1/64 s, looping forever
@QUALITY@

Several outputs may be asked for at once. With none, a one-line summary is printed: beats
served, sweeps completed, rectangles drawn. A run that takes over a second shows a progress bar
when standard error is a terminal.

A run is a unit. Every name is looked up before the first beat, and refused then, in one line:
a file the user may not write or replace (as cp refuses it), a folder that is missing or cannot be
written in, a FIFO or a device for .mp4 and .apng (before it is opened), and two outputs that name
the same file, by the same name, another spelling of it or a link (exit 2). Then each output is
written in full without its name, and only at the end are they all put in place, each file synced
and its folder too; when one cannot be, those already in place are put back as they were, so a run
that fails leaves every name as it found it.

What each name gets: a regular file, new or there already, is written into a file in the same
folder that has no name (O_TMPFILE) and gets the name once complete, replacing the old file, which
keeps its mode bits (setgid too) and, where the user may give them, its owner and group. The name
then holds a new file: another hard link to the old one keeps the old contents. A symbolic link is
followed, one at a time, as the kernel follows it: the file it names is what is written, and the
link stays; in a sticky folder that anyone may write in (/tmp), a link is followed only when it
belongs to the user or to the folder's owner, whatever fs.protected_symlinks says. A FIFO, a
device (/dev/null) and an open descriptor (/dev/stdout, /dev/fd/N) are written in place as the run
goes, and never replaced; .mp4 and .apng, which are finished by going back into the file, need a
regular file. For --trace, - is standard output. --frames and --icon make DIR and its parents where
they are missing. Every name the kernel takes works, whatever its bytes and however long its
folder's path; an error shows a byte that is not UTF-8 as \xHH.

SIGTERM, SIGINT and SIGHUP stop a run: it removes what it made, its unfinished files and each
folder it made that is empty then, says in one line where it stopped, what went to a FIFO or a
device and which folder it made stays because others put files in it, and exits with 128 + the
signal's number. A signal the tool does not catch, SIGKILL, SIGQUIT or SIGUSR1 among them, ends it
at once: the unfinished files have no name and leave nothing, but the folders it made for --frames
and --icon stay, and so does the hidden folder .ringwave-capture-PID-N inside the --frames DIR with
the frames written so far; where the file system has no O_TMPFILE, or /proc is not mounted, the
unfinished files are named .ringwave-capture-PID-N while they are written, and stay too.

Exit status: 0 on success, 1 when an output cannot be written (standard output too; quietly when
its reader went away, as under head), 2 for a bad command line or two outputs of one file, 128 + N
when stopped by signal N.)";

// Worded as the tail of a sentence, since both the help footer and the --video error put it after
// "this ringwave-capture was".
constexpr std::string_view NoVideo = "built without FFmpeg's libraries and writes no video";

// A count as the tool takes it: a whole number from 0 to 2147483647, in plain decimal digits.
std::string CountProblem(const std::string& text) {
  // Has to come first: the checks below call front(), which an empty string does not allow.
  if (text.empty()) return "needs a number";
  // Signed and wider than the accepted range, so that "-5" and "2147483648" are both read as
  // numbers and can be refused with their own message instead of as malformed text.
  std::int64_t value = 0;
  const auto* end = text.data() + text.size();
  // from_chars skips no blanks and stops at the first character that does not belong: "12x" stops
  // at the x, and " 12" or "-" does not start at all, so stop differs from end in each case. A
  // number with too many digits is still consumed to its end, and is left to the range check
  // below.
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (stop != end || text.front() == '+') return "'" + text + "' is not a whole number";
  // Goes by the sign, not the value, so "-0" is refused as well, and a negative number too long
  // for 64 bits is called negative rather than too large.
  if (text.front() == '-') return text + " is negative";
  // Both tests are needed. 2147483648 fits the 64-bit value and fails the comparison, while a
  // number of thirty digits leaves value at 0 and shows only in error.
  if (error == std::errc::result_out_of_range || value > std::numeric_limits<std::int32_t>::max()) {
    return text + " is beyond 2147483647";
  }
  return {};
}

// Shared by every option that takes a number. Zero passes here, so an option that cannot take it,
// such as --every, has to refuse it after the parse.
const CLI::Validator Count(CountProblem, "", "Count");

// The quality paragraph of the help, from the formats' own ranges.
std::string QualityHelp() {
  std::string text =
      "--video-quality Q is the lossy formats' constant rate factor, lower for a better "
      "picture and a\nlarger file:";
  for (const auto& format : VideoFormats()) {
    // A format without a quality range is lossless and has nothing to list.
    if (!format.Quality) continue;
    text += " " + std::string(format.Extension) + " " + std::to_string(format.Quality->Lowest) +
            " to " + std::to_string(format.Quality->Highest) + " (default " +
            std::to_string(format.Quality->Default) + ");";
  }
  // Each format listed ends in a semicolon, and the last of these becomes the full stop. If no
  // format had a range, the colon of the opening words would be replaced instead.
  text.back() = '.';
  return text;
}

// The trace's header as the help shows it: indented, and wrapped after a comma to keep within the
// help's 99 columns.
std::string TraceHeaderHelp() {
  constexpr std::size_t HelpWidth = 99;
  const std::string indent = "  ";
  std::string text;
  std::string line = indent;
  // Kept in a named string because rest and field are views into it for the whole loop.
  const std::string header = TraceWriter::Header();
  std::string_view rest = header;
  while (!rest.empty()) {
    const auto comma = rest.find(',');
    // A field takes its comma with it, so a wrapped line ends in the comma. The last field has
    // none and runs to the end. No field is ever empty, so each round shortens rest and the loop
    // ends.
    const auto field = rest.substr(0, comma == std::string_view::npos ? rest.size() : comma + 1);
    // A line may reach exactly 99 columns: at 92 columns a field of 7 characters still fits, at 93
    // it starts the next line.
    if (line.size() + field.size() > HelpWidth) {
      text += line + "\n";
      line = indent;
    }
    line += field;
    rest.remove_prefix(field.size());
  }
  // The loop stores a line only when the next field overflows it, so the last line is still
  // waiting here.
  return text + line;
}

// The icon's sides as the help lists them: "16, 32 and 64".
std::string IconSidesHelp() {
  std::string text;
  for (std::size_t i = 0; i < IconSides.size(); ++i) {
    // The separator goes before each side but the first, with "and" before the last one.
    if (i > 0) text += i + 1 == IconSides.size() ? " and " : ", ";
    text += std::to_string(IconSides[i]);
  }
  return text;
}

// ParseCommandLine calls this on every run, before parsing, not just for --help. A mark missing
// from Details therefore stops every run, because find then gives npos and replace throws
// std::out_of_range.
std::string Footer() {
  std::string text(Details);
  const auto fill = [&text](std::string_view mark, const std::string& help) {
    text.replace(text.find(mark), mark.size(), help);
  };
  fill("@PAINT_BOX_SIZE@", std::to_string(PaintBox1Description.Width) + " x " +
                               std::to_string(PaintBox1Description.Height));
  fill("@TRACE_HEADER@", TraceHeaderHelp());
  fill("@ICON_SIDES@", IconSidesHelp());
  // A build without video support still lists the quality ranges, followed by a sentence that says
  // it writes no video.
  fill("@QUALITY@",
       QualityHelp() +
           (WritesVideo() ? "" : "\nThis ringwave-capture was " + std::string(NoVideo) + "."));
  return text;
}

std::string FormatNames() {
  std::string names;
  for (const auto& format : VideoFormats()) {
    names += std::string(names.empty() ? "" : ", ") + std::string(format.Extension);
  }
  return names;
}

// What is wrong with a video's name or quality, or nothing.
std::string VideoProblem(const std::filesystem::path& path, std::optional<std::int32_t> quality,
                         const EncoderLookup& encoders) {
  // The checks run from the general to the particular: whether this build writes video, whether
  // the extension is known, whether the encoder is there, whether the quality fits. Each relies on
  // the ones before it; format, for one, is not dereferenced until it is known not to be null.
  if (!WritesVideo()) return "--video: this ringwave-capture was " + std::string(NoVideo);
  const auto* format = VideoFormatFor(path);
  if (format == nullptr) {
    const auto extension = path.extension().string();
    return "--video: " +
           (extension.empty() ? "a name without an extension"
                              : "'" + PrintableName(extension) + "'") +
           " is no video format of this tool's (" + FormatNames() + ")";
  }
  // The lookup is passed in by the caller of ParseCommandLine, and an empty answer means the
  // encoder is not available.
  if (encoders(*format).empty()) {
    return "--video: this FFmpeg has no " + std::string(format->Encoder) + " encoder, which " +
           std::string(format->Extension) + " needs";
  }
  // With no quality given there is nothing left to test, for lossy and lossless formats alike.
  if (!quality) return {};
  if (!format->Quality) {
    return "--video-quality: " + std::string(format->Extension) + " is lossless and takes none";
  }
  // Both ends of the range are accepted.
  if (*quality < format->Quality->Lowest || *quality > format->Quality->Highest) {
    return "--video-quality: " + std::to_string(*quality) + " is outside " +
           std::string(format->Extension) + "'s range, " + std::to_string(format->Quality->Lowest) +
           " to " + std::to_string(format->Quality->Highest);
  }
  return {};
}

// Frames a complaint as one line. "--every: must be at least 1, not 0" becomes "ringwave-capture:
// --every: must be at least 1, not 0 (see ringwave-capture --help)".
std::string Hint(std::string problem) {
  return std::string(ToolName) + ": " + std::move(problem) + " (see " + std::string(ToolName) +
         " --help)";
}

}  // namespace

// Works in three steps: register the options, parse, then check the combinations and copy the
// results over. The options write into the locals declared here, so those have to outlive
// app.parse. Nothing is printed; the caller gets the text and the status back.
CommandLine ParseCommandLine(int argc, const char* const* argv, const EncoderLookup& encoders) {
  CaptureOptions options;
  // Collected apart from options.Presses, so that the default there survives when no --press is
  // given.
  std::vector<std::int32_t> presses;
  // Starts as the name of the program's own order, so the lookup after the parse works the same
  // with or without --order.
  std::string order(NameOf(Backend::ProgramOrder));
  std::string png, frames, gif, trace, icon, video;
  std::int32_t videoQuality = 0;

  CLI::App app{std::string(Description), std::string(ToolName)};
  app.set_version_flag("--version", std::string(ToolName) + " " + std::string(Version));
  app.footer(Footer());
  app.add_option("--beats", options.Beats,
                 "Beats to serve (default " + std::to_string(BeatsInATurn) + ", one full turn)")
      ->type_name("N")
      ->check(Count);
  app.add_option("--press", presses, "Press Button1 after beat B; may be repeated (default 0)")
      ->type_name("B")
      ->check(Count);
  app.add_option("--order", order,
                 "Which timer a beat serves first: most-recently-enabled-first (default), "
                 "creation-order or reverse-creation-order")
      ->type_name("ORDER")
      ->check(CLI::Validator(OrderProblem, "", "Order"));
  auto* pngOption =
      app.add_option("--png", png, "The paint box after the last beat, as PNG")->type_name("FILE");
  auto* framesOption =
      app.add_option("--frames", frames, "One PNG after beat 0 and every K-th beat, into DIR")
          ->type_name("DIR");
  // needs() makes --every without --frames a parse error, which comes back as exit status 2.
  app.add_option("--every", options.Every, "With --frames: a frame every K beats (default 1)")
      ->type_name("K")
      ->check(Count)
      ->needs(framesOption);
  auto* gifOption = app.add_option("--gif", gif, "An animated GIF of the run, at 64 beats a second")
                        ->type_name("FILE");
  auto* traceOption =
      app.add_option("--trace", trace, "CSV of every handler call, - for standard output")
          ->type_name("FILE|-");
  auto* iconOption =
      app.add_option("--icon", icon, "The program icon from the last picture, into DIR")
          ->type_name("DIR");
  // Registered even in a build that writes no video, so that asking for one gets the reason from
  // VideoProblem instead of an unknown option error.
  auto* videoOption =
      app.add_option("--video", video,
                     WritesVideo() ? "A video, a frame for every beat: .mp4, .webm, .mkv, .apng"
                                   : "A video: not in this build, which has no FFmpeg")
          ->type_name("FILE");
  // Count tests only that this is a whole number. The allowed range depends on the file's
  // extension, so VideoProblem tests it once both values are known.
  auto* videoQualityOption =
      app.add_option("--video-quality", videoQuality,
                     "With --video: the constant rate factor of .mp4 or .webm")
          ->type_name("Q")
          ->check(Count)
          ->needs(videoOption);

  // CLI11 reports help and version requests as exceptions derived from ParseError, so their
  // handlers must stand before the general one, or both would end as errors with status 2.
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    return EarlyExit{0, app.help()};
  } catch (const CLI::CallForVersion& version) {
    return EarlyExit{0, std::string(version.what()) + "\n"};
  } catch (const CLI::ParseError& error) {
    return EarlyExit{2, Hint(error.what())};
  }

  if (options.Every == 0) return EarlyExit{2, Hint("--every: must be at least 1, not 0")};
  // Sorting puts the presses in beat order whatever order they were typed in, and makes back() the
  // latest one. With --beats 4 --press 5 --press 0 the list becomes 0, 5 and the 5 is refused. A
  // press equal to the beat count is allowed, as it comes after the last beat; repeated values are
  // kept.
  std::ranges::sort(presses);
  if (!presses.empty() && presses.back() > options.Beats) {
    return EarlyExit{2, Hint("--press: " + std::to_string(presses.back()) +
                             " is beyond the last beat, " + std::to_string(options.Beats))};
  }
  if (!presses.empty()) options.Presses = std::move(presses);
  // The dereference relies on the Order validator having refused any typed name that OrderNamed
  // does not know.
  options.Order = *OrderNamed(order);
  // An option given with an empty value still counts as given, so without this check an empty path
  // would be stored below as a requested output.
  for (const auto* path :
       {pngOption, framesOption, gifOption, traceOption, iconOption, videoOption}) {
    if (path->count() > 0 && path->as<std::string>().empty()) {
      return EarlyExit{2, Hint(path->get_name() + ": needs a name, not an empty one")};
    }
  }
  // The count decides, not the string: an output that was not asked for stays unset in options.
  if (pngOption->count() > 0) options.Png = png;
  if (framesOption->count() > 0) options.FramesDirectory = frames;
  if (gifOption->count() > 0) options.Gif = gif;
  if (traceOption->count() > 0) options.Trace = trace;
  if (iconOption->count() > 0) options.IconDirectory = icon;
  // Must be stored before the video block, which hands options.VideoQuality to VideoProblem.
  if (videoQualityOption->count() > 0) options.VideoQuality = videoQuality;
  if (videoOption->count() > 0) {
    // A video has one frame for each beat, so a run of 0 beats would have none to write.
    if (options.Beats == 0) return EarlyExit{2, Hint("--video: needs at least 1 beat, not 0")};
    if (auto problem = VideoProblem(video, options.VideoQuality, encoders); !problem.empty()) {
      return EarlyExit{2, Hint(std::move(problem))};
    }
    options.Video = video;
  }
  return options;
}

}  // namespace ringwave::capture
