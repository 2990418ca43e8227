// SPDX-License-Identifier: MIT
#include "tests/e2e/support/SwaySession.h"

#include <unistd.h>

#include <cctype>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "tests/e2e/support/Form1Layout.h"

namespace ringwave::e2e {

namespace {

using namespace std::chrono_literals;

// sway's own account for a run as root: nobody, as setpriv gives it.
constexpr uid_t Nobody = 65534;

// Reads the bytes unchanged. A file that cannot be opened gives an empty string, which ReadPpm
// rejects for its missing "P6".
std::string Text(const std::filesystem::path& file) {
  std::ifstream stream(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

// A directory only its owner may enter, as Wayland runtime directories must be.
std::filesystem::path PrivateDirectory(const std::filesystem::path& path, bool forNobody) {
  std::filesystem::create_directory(path);
  // Set explicitly, as the mode create_directory gives depends on the umask.
  std::filesystem::permissions(path, std::filesystem::perms::owner_all);
  if (forNobody && chown(path.c_str(), Nobody, Nobody) != 0)
    throw std::runtime_error("cannot hand " + path.string() + " to nobody");
  return path;
}

// Finds a socket by the start of its name, since the compositor picks the rest. The lock file
// beside a Wayland socket shares the prefix and is passed over; nullopt means the socket is not
// there yet.
std::optional<std::filesystem::path> Entry(const std::filesystem::path& directory,
                                           const std::string& prefix) {
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with(prefix) && !name.ends_with(".lock") && entry.is_socket())
      return entry.path();
  }
  return std::nullopt;
}

// The number after "key": inside text; nullopt when the key is not there.
std::optional<int> NumberAfter(const std::string& text, const std::string& key) {
  // The quotes make the key match whole: "x" finds "x": 12 and gives 12. The space after the colon
  // is left to stoi, which skips it.
  const std::string field = "\"" + key + "\":";
  const std::size_t at = text.find(field);
  if (at == std::string::npos) return std::nullopt;
  try {
    return std::stoi(text.substr(at + field.size()));
  } catch (const std::logic_error&) {
    // stoi throws invalid_argument for text that is no number and out_of_range for one too large;
    // both derive from logic_error.
    return std::nullopt;
  }
}

// The box in a field of the window tree, such as "rect": { "x": 1, "y": 2, ... }, from the field's
// last appearance before the end.
std::optional<PixelBox> BoxBefore(const std::string& tree, std::size_t end,
                                  const std::string& field) {
  // The opening quote matters: without it a search for rect would also stop at window_rect.
  const std::size_t at = tree.rfind("\"" + field + "\": {", end);
  if (at == std::string::npos) return std::nullopt;
  // The box is a flat object, so the first closing brace ends it and keeps NumberAfter from
  // reading a later field's numbers.
  const std::string box = tree.substr(at, tree.find('}', at) - at);
  const auto x = NumberAfter(box, "x");
  const auto y = NumberAfter(box, "y");
  const auto width = NumberAfter(box, "width");
  const auto height = NumberAfter(box, "height");
  if (!x || !y || !width || !height) return std::nullopt;
  return PixelBox{.X = *x, .Y = *y, .Width = *width, .Height = *height};
}

// Where the window tree names the process, in its "pid" field; npos when it does not.
std::size_t PidField(const std::string& tree, pid_t pid) {
  const std::string field = "\"pid\": " + std::to_string(pid);
  for (std::size_t at = tree.find(field); at != std::string::npos; at = tree.find(field, at + 1)) {
    const std::size_t after = at + field.size();
    // A digit after the match means a longer number: looking for 12 must not stop at 123, so the
    // search goes on behind it.
    if (after == tree.size() || !std::isdigit(static_cast<unsigned char>(tree[after]))) return at;
  }
  return std::string::npos;
}

// grim's PPM: "P6", width, height, 255, then three bytes a pixel.
Image ReadPpm(const std::string& data) {
  std::istringstream header(data);
  std::string magic;
  int width = 0;
  int height = 0;
  int maximum = 0;
  header >> magic >> width >> height >> maximum;
  // Exactly one whitespace byte separates the header from the pixels. Skipping more could swallow
  // pixel bytes that happen to look like spaces. For "P6\n2 1\n255\n" the pixels start at byte 11,
  // and two pixels need 17 bytes in all.
  header.get();
  const auto start = static_cast<std::size_t>(header.tellg());
  const auto count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  // Checked before pixels is allocated, so that a broken header can neither size the vector nor
  // lead the loop past the end of data.
  if (magic != "P6" || maximum != 255 || width <= 0 || height <= 0 ||
      data.size() < start + count * 3)
    throw std::runtime_error("grim gave no picture");
  std::vector<std::uint32_t> pixels(count);
  for (std::size_t i = 0; i < count; ++i) {
    const auto byte = [&](std::size_t k) {
      // Goes through unsigned char because a plain char may be signed: 0xFF would otherwise widen
      // to 0xFFFFFFFF and spill into the other channels.
      return static_cast<std::uint32_t>(static_cast<unsigned char>(data[start + i * 3 + k]));
    };
    // PPM has no alpha, so each pixel is made opaque, in the 0xAARRGGBB layout SwayBackground also
    // has.
    pixels[i] = 0xFF000000U | (byte(0) << 16) | (byte(1) << 8) | byte(2);
  }
  return {width, height, std::move(pixels)};
}

}  // namespace

SwaySession::SwaySession() {
  const bool asRoot = geteuid() == 0;
  // nobody reads the config from here.
  std::filesystem::permissions(scratch_.Path(), std::filesystem::perms::owner_all |
                                                    std::filesystem::perms::group_exec |
                                                    std::filesystem::perms::others_exec);
  runtime_ = PrivateDirectory(scratch_.Path() / "compositor-runtime", asRoot);
  // Stays with the test's own user, who runs the clients; only the compositor's directory is
  // handed to nobody.
  clientRuntime_ = PrivateDirectory(scratch_.Path() / "client-runtime", false);
  const auto config = scratch_.Path() / "sway.config";
  {
    // The inner block closes the stream, so the whole config is on disk before sway starts.
    std::ofstream file(config);
    file << "xwayland disable\n"
            "default_border none\n"
            "default_floating_border none\n"
            "output HEADLESS-1 resolution 2800x1400 position 0 0 bg #336699 solid_color\n"
            "for_window [app_id=\"ringwave\"] floating enable, move absolute position "
         << Form1ClientArea.X << " " << Form1ClientArea.Y << "\n";
  }
  // The file belongs to the user running the test, so nobody needs the read permission for others.
  std::filesystem::permissions(config, std::filesystem::perms::owner_read |
                                           std::filesystem::perms::owner_write |
                                           std::filesystem::perms::others_read);
  std::vector<std::string> command;
  // setpriv drops to nobody's user and group and clears the supplementary groups, then runs the
  // sway command appended below.
  if (asRoot) {
    command = {"setpriv", "--reuid=" + std::to_string(Nobody), "--regid=" + std::to_string(Nobody),
               "--clear-groups"};
  }
  command.insert(command.end(), {"sway", "-c", config.string()});
  // The headless backend and the pixman renderer need neither display nor GPU. The empty values
  // override whatever a surrounding desktop session has set, and HOME keeps sway away from the
  // user's own files.
  compositor_ =
      std::make_unique<ChildProcess>(command,
                                     EnvironmentChanges{{"XDG_RUNTIME_DIR", runtime_.string()},
                                                        {"WLR_BACKENDS", "headless"},
                                                        {"WLR_RENDERER", "pixman"},
                                                        {"WLR_LIBINPUT_NO_DEVICES", "1"},
                                                        {"WAYLAND_DISPLAY", ""},
                                                        {"DISPLAY", ""},
                                                        {"SWAYSOCK", ""},
                                                        {"HOME", scratch_.Path().string()}},
                                     scratch_.Path() / "sway.log");

  const auto deadline = std::chrono::steady_clock::now() + 20s;
  while (std::chrono::steady_clock::now() < deadline) {
    // A zero limit only polls. If sway has already exited, waiting out the 20 seconds is pointless
    // and its output is reported at once.
    if (compositor_->WaitForExit(0ms)) break;
    const auto socket = Entry(runtime_, "wayland-");
    const auto ipc = Entry(runtime_, "sway-ipc.");
    // Both are needed before any client runs: the Wayland socket for windows, screenshots and
    // keys, the IPC socket for swaymsg. They need not appear together.
    if (socket && ipc) {
      socket_ = *socket;
      ipcSocket_ = *ipc;
      return;
    }
    std::this_thread::sleep_for(10ms);
  }
  throw std::runtime_error("headless sway did not come up: " + compositor_->Output());
}

// Members go in reverse order of declaration: the wtype process, then the compositor, and the
// scratch directory that holds their logs and sockets last. Keep scratch_ declared first.
SwaySession::~SwaySession() = default;

EnvironmentChanges SwaySession::ClientEnvironment() const {
  // Must be the full path: a bare socket name would be looked up in XDG_RUNTIME_DIR, which for
  // clients is a different directory from the compositor's.
  return {{"WAYLAND_DISPLAY", socket_.string()},
          {"XDG_RUNTIME_DIR", clientRuntime_.string()},
          {"QT_QPA_PLATFORM", "wayland"},
          {"DISPLAY", ""},
          {"SWAYSOCK", ipcSocket_.string()}};
}

// The name picks the output file in the scratch directory, so tools that run at the same time need
// different names. The arguments must not be empty.
std::string SwaySession::RunClient(const std::vector<std::string>& arguments,
                                   const std::string& name) const {
  const auto output = scratch_.Path() / (name + ".out");
  ChildProcess client(arguments, ClientEnvironment(), output);
  const auto status = client.WaitForExit(10s);
  // A tool still running after 10 seconds has no status and counts as failed, like one with a
  // nonzero exit code.
  if (!status || status->Code != 0)
    throw std::runtime_error(arguments.front() + " failed: " + client.Output());
  return client.Output();
}

// Works back from the process's pid field, relying on sway printing a window's name and boxes
// ahead of its pid: the last ones before it are then that window's own.
std::optional<SwaySession::Window> SwaySession::WindowOf(pid_t pid) const {
  const std::string tree = RunClient({"swaymsg", "-r", "-t", "get_tree"}, "tree");
  const std::size_t end = PidField(tree, pid);
  if (end == std::string::npos) return std::nullopt;
  const auto rect = BoxBefore(tree, end, "rect");
  const auto content = BoxBefore(tree, end, "window_rect");
  const auto geometry = BoxBefore(tree, end, "geometry");
  const std::size_t nameAt = tree.rfind("\"name\": \"", end);
  if (!rect || !content || !geometry || nameAt == std::string::npos) return std::nullopt;
  // 9 is the length of "name": " with its quotes, colon and space, so the title starts right
  // behind it.
  const std::size_t titleStart = nameAt + 9;
  // window_rect is relative to rect, so the two origins add up: a rect at 100, 80 with a
  // window_rect at 2, 3 puts the content at 102, 83.
  return Window{
      .Content = {rect->X + content->X, rect->Y + content->Y, content->Width, content->Height},
      .Geometry = *geometry,
      .Title = tree.substr(titleStart, tree.find('"', titleStart) - titleStart)};
}

Image SwaySession::Screenshot(PixelBox onOutput) const {
  const auto file = scratch_.Path() / "screenshot.ppm";
  // grim takes the area as "X,Y WxH", for instance "10,20 300x200".
  const std::string area = std::to_string(onOutput.X) + "," + std::to_string(onOutput.Y) + " " +
                           std::to_string(onOutput.Width) + "x" + std::to_string(onOutput.Height);
  // Returns only once grim has exited successfully, so the file is complete when it is read. Each
  // screenshot reuses the same file.
  RunClient({"grim", "-t", "ppm", "-g", area, file.string()}, "grim");
  return ReadPpm(Text(file));
}

void SwaySession::StartPressingSpace() {
  // Lets an earlier key press finish before its process object is replaced. One run sleeps 300 ms
  // on each side of the key, so a quick second call blocks for over half a second.
  if (keys_ != nullptr) keys_->WaitForExit(10s);
  keys_ = std::make_unique<ChildProcess>(
      std::vector<std::string>{"wtype", "-s", "300", "-k", "space", "-s", "300"},
      ClientEnvironment(), scratch_.Path() / "wtype.out");
}

void SwaySession::Command(const std::string& command) const {
  RunClient({"swaymsg", command}, "command");
}

}  // namespace ringwave::e2e
